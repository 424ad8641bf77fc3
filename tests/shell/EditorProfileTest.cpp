// A second editor's profile (its own title, settings root and processor
// identity, as every later editor has) runs the whole editor in-process
// against the simulated processor over loopback TCP.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "EditorFixture.h"
#include "editor/EditorProfile.h"
#include "platform/base/SettingsStore.h"
#include "tools/dspsim/SimProcessor.h"
#include "tools/dspsim/SimTcpServerThread.h"

namespace editortest {
namespace {

constexpr const char* kSecondRoot = "Software\\Second_2.exe";
constexpr const char* kLineARoot = "Software\\DSP QE305.exe";

class EditorProfileTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        m_editorName = CSettingsStore::GetEditorName();
        SEditorProfile second;
        second.title = "Second Editor";
        second.settingsRoot = kSecondRoot;
        second.identity.expected = "MPK2-WV2.00";
        InstallEditorProfile(second);
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        InstallEditorProfile(SEditorProfile());
        CSettingsStore::SetEditorName(m_editorName.GetString());
    }
    CString m_editorName;
    static std::vector<std::string> Subkeys(const char* key)
    {
        std::vector<CString> names;
        CSettingsStore::Default().EnumSubkeys(key, names);
        std::vector<std::string> out;
        for (const CString& n : names)
            out.push_back(n.GetString());
        return out;
    }
};

struct SIdentityCase {
    const char* deviceIdentity;
    bool readBack;  // the identity matches: the processor is read back
};

class EditorProfileIdentityTest : public EditorProfileTest, public ::testing::WithParamInterface<SIdentityCase> {};

TEST_P(EditorProfileIdentityTest, TheEditorReadsAndWritesItsOwnRootAndChecksItsOwnIdentity)
{
    const SIdentityCase& c = GetParam();
    CSettingsStore& settings = CSettingsStore::Default();
    // Line A's settings name a port nobody listens on: a connection can only
    // come from the second editor's own.
    const CString lineANetwork = CString(kLineARoot) + "\\Network";
    settings.SetString(lineANetwork.GetString(), "Address", "127.0.0.9");
    settings.SetNumber(lineANetwork.GetString(), "Port", 9);

    dspsim::SSimProfile simProfile;
    simProfile.versionText = c.deviceIdentity;
    ds::CSimProcessor sim(simProfile);
    ds::CSimTcpServerThread server(sim);
    ASSERT_TRUE(server.Start(0));
    const CString network = EditorSettingsKey("Network");
    EXPECT_EQ(network, CString(kSecondRoot) + "\\Network");
    settings.SetString(network.GetString(), "Address", "127.0.0.1");
    settings.SetNumber(network.GetString(), "Port", static_cast<DWORD>(server.Port()));

    Start();
    EXPECT_EQ(CSettingsStore::GetEditorName(), CString("Second Editor"));
    ASSERT_TRUE(PumpUntil([&] { return GotHandshake(sim); }, 20000));
    if (c.readBack) {
        ASSERT_TRUE(PumpUntil([&] { return g_deviceConnected == 1; }, 20000));
        EXPECT_TRUE(boxes.empty());
    } else {
        // The same model with another major version: refused with a message.
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, 20000));
        EXPECT_EQ(g_deviceConnected, 0);
    }
    Stop();
    server.Stop();

    // The editor's own keys are under its root; line A's hold only what the
    // test put there.
    EXPECT_THAT(Subkeys(kSecondRoot), ::testing::IsSupersetOf({"DspMcu", "Network", "PC_File", "USB"}));
    EXPECT_THAT(Subkeys(kLineARoot), ::testing::ElementsAre("Network"));
    CString address;
    DWORD port = 0;
    EXPECT_TRUE(settings.GetString(lineANetwork.GetString(), "Address", address));
    EXPECT_TRUE(settings.GetNumber(lineANetwork.GetString(), "Port", port));
    EXPECT_EQ(address, CString("127.0.0.9"));
    EXPECT_EQ(port, 9u);
}

INSTANTIATE_TEST_SUITE_P(Identities, EditorProfileIdentityTest,
                         ::testing::Values(SIdentityCase{"MPK2-WV2.00", true}, SIdentityCase{"MPK2-WV1.00", false}));

}  // namespace
}  // namespace editortest
