#pragma once
// A test's locale: LC_ALL and LC_MESSAGES unset and LANG en_US.UTF-8 for the
// object's life (a test may set LANG again); the three as they were after.
#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport {

class CLocaleEnv {
public:
    CLocaleEnv()
    {
        for (int i = 0; i < 3; ++i) {
            const char* v = std::getenv(kVars[i]);
            m_saved[i] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        setenv("LANG", "en_US.UTF-8", 1);
    }
    ~CLocaleEnv()
    {
        for (int i = 0; i < 3; ++i) {
            if (m_saved[i])
                setenv(kVars[i], m_saved[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
    }
    CLocaleEnv(const CLocaleEnv&) = delete;
    CLocaleEnv& operator=(const CLocaleEnv&) = delete;

private:
    static constexpr const char* kVars[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> m_saved[3];
};

}  // namespace testsupport
