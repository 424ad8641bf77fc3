// The system locale identifier from the environment.
#include <cstdlib>
#include <optional>
#include <string>

#include <gmock/gmock.h>

#include "platform/base/Locale.h"

namespace {

// Sets the three variables for a test and puts them back afterwards.
class CLocaleEnv {
public:
    // Copies each value into a string, since the pointer from getenv may not survive a later
    // setenv. A variable that was not set is kept as nullopt, apart from one set to an empty
    // string.
    CLocaleEnv()
    {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kNames[i]);
            m_saved[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
    }
    ~CLocaleEnv()
    {
        for (int i = 0; i < 3; ++i) {
            if (m_saved[i])
                setenv(kNames[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    // A null argument removes the variable, while an empty string sets it to empty; the tests
    // below use both.
    void Set(const char* all, const char* messages, const char* lang)
    {
        const char* values[3] = {all, messages, lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(kNames[i], values[i], 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> m_saved[3];
};

TEST(LocaleTest, NamesGiveTheirIdentifiers)
{
    // The encoding after the dot and the modifier after the @ do not change the result. An empty
    // or unknown name gives 0x0409, as C does, and a bare zh gives the language alone, 0x0004.
    struct {
        const char* name;
        DWORD lcid;
    } rows[] = {
        {"zh_CN", 0x0804},      {"zh_CN.UTF-8", 0x0804}, {"zh_CN.GB18030@x", 0x0804}, {"zh_TW.UTF-8", 0x0404},
        {"zh_HK", 0x0C04},      {"en_US.UTF-8", 0x0409}, {"en_GB", 0x0809},           {"de_DE.UTF-8", 0x0407},
        {"ja_JP.eucJP", 0x0411}, {"C", 0x0409},          {"POSIX", 0x0409},           {"C.UTF-8", 0x0409},
        {"", 0x0409},           {"xx_YY", 0x0409},       {"zh", 0x0004},
    };
    for (const auto& r : rows)
        EXPECT_EQ(LcidFromLocaleName(r.name), r.lcid) << r.name;
}

TEST(LocaleTest, FirstSetVariableDecides)
{
    CLocaleEnv env;
    // The three values differ, so the result shows which variable was used.
    env.Set("zh_CN.UTF-8", "de_DE", "fr_FR");
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0804u);
    env.Set(nullptr, "zh_TW.UTF-8", "zh_CN.UTF-8");
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0404u);
    // Variables set to empty are passed over like unset ones, so LANG decides.
    env.Set("", "", "zh_HK.UTF-8");
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0C04u);
    env.Set(nullptr, nullptr, nullptr);
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0409u);
    env.Set(nullptr, nullptr, "C");
    EXPECT_EQ(GetSystemDefaultLCID(), 0x0409u);
}

}  // namespace
