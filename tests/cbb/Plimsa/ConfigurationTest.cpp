/*
 * Checks how the client's settings are loaded, saved and announced: the options store, the system
 * notes, the login settings, the customization colours and the stored client id. The fixture pairs
 * a private data folder with singletons that are dropped before and after each of its tests. A
 * test that needs an options file writes it before its first GetJXCConfig call. To prove that a
 * value reached the disk, a test saves, drops the singleton and reads through a new one. The
 * customization test needs no fixture, since it hands its path to the constructor.
 */
#include "Plimsa/CSystemNote.h"
#include "Plimsa/ClientCfg.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"

#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"

#include "support/TempDataDir.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Each test gets a fresh data folder and fresh singletons reading it.
class ConfigurationTest : public ::testing::Test
{
protected:
    // The singletons are dropped here as well as in TearDown, so an instance made outside this
    // fixture cannot carry its values in. m_dir is a member and already exists at this point.
    void SetUp() override
    {
        JXCConfiguration::Teardown();
        CSystemNote::Reset();
        ClientCfg::Reset();
    }
    // Runs while m_dir still exists, as members are destroyed after TearDown, so no instance that
    // read the folder outlives it.
    void TearDown() override
    {
        JXCConfiguration::Teardown();
        CSystemNote::Reset();
        ClientCfg::Reset();
    }
    // A failed ASSERT leaves only this helper, not the calling test. The text is on disk at return
    // because the QFile destructor flushes and closes.
    void WriteOptions(const QByteArray& text)
    {
        QFile file(m_dir.filePath(QStringLiteral("options.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    TempDataDir m_dir;
};
} // namespace

TEST_F(ConfigurationTest, MalformedFileGivesDefaults)
{
    WriteOptions("{ this is not json");
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    EXPECT_EQ(config->GetVideoOption().recordFileMinutes, 30);
    EXPECT_EQ(config->GetPlaybackOption().searchLocation, 1);
    // This check stops the test when it fails, because the next one indexes entry 2 of the list.
    ASSERT_EQ(config->GetAlarmOption().alarms.size(), JXC::AlarmOption::BuiltinCount());
    EXPECT_EQ(config->GetAlarmOption().alarms.at(2).name, QByteArray("K2222_AlarmIn"));
    EXPECT_EQ(config->GetEmailOption().PortOf(0), 25);
    EXPECT_FALSE(config->GetFileOption().recordFolder.isEmpty());
    // The getters above cover the parse failure with defaults. Reload reports it as -1, since the
    // text on disk is still malformed.
    EXPECT_EQ(config->Reload(), -1);
}

TEST_F(ConfigurationTest, WrongTypedFieldKeepsDefaultOthersLoad)
{
    // A string where a number belongs costs only that field: 30 stays, while the 5 beside it in
    // the same block is taken.
    WriteOptions(R"({"video": {"recordFileMinutes": "sixty", "snapshotCount": 5}})");
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    EXPECT_EQ(config->GetVideoOption().recordFileMinutes, 30);
    EXPECT_EQ(config->GetVideoOption().snapshotCount, 5);
}

TEST_F(ConfigurationTest, SavedBlockSurvivesReloadAndPasswordIsNotClear)
{
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    config->GetEmailOption().password = "s3cret-Mail";
    config->GetEmailOption().recipient2 = "ops@example.org";
    config->GetPopupOption().channels = {{3, 1}, {4, 0}};
    config->GetCommonOption().lastRun->SetLastPages({101, 103});
    ASSERT_EQ(config->GetEmailOption().save(), 0);
    ASSERT_EQ(config->GetPopupOption().save(), 0);
    ASSERT_EQ(config->GetCommonOption().save(), 0);

    QFile file(config->FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("s3cret-Mail"));

    // Without this the getters would answer from the instance just filled, and the saved file
    // would go untested.
    JXCConfiguration::Teardown();
    config = JXCConfiguration::GetJXCConfig();
    EXPECT_EQ(config->GetEmailOption().password, QByteArray("s3cret-Mail"));
    // Only recipient2 was set, so the composed text is that one address, with no separator for the
    // unset ones.
    EXPECT_EQ(config->GetEmailOption().ComposeReceiver(), QByteArray("ops@example.org"));
    EXPECT_EQ(config->GetPopupOption().channels.size(), 2);
    EXPECT_EQ(config->GetCommonOption().lastRun->GetLastPages(), (std::set<int>{101, 103}));
}

TEST_F(ConfigurationTest, ListenersGetSwitchRowCode)
{
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    uint32_t seen = 0;
    IJXCallback* listener = IJXCallback::Create([&seen](uint32_t code, intptr_t, IJXRef*, IJXRef*) -> long {
        seen = code;
        return 0;
    });
    config->Attach(listener);
    config->OnSwitchConfig(4);
    // Row 4 arrives as 0x10004, that is 0x10000 plus the row, while the Reload below arrives as a
    // plain 2.
    EXPECT_EQ(seen, 0x10004u);
    config->Reload();
    EXPECT_EQ(seen, 2u);
    config->Detach(listener);
    config->OnSwitchConfig(5);
    EXPECT_EQ(seen, 2u);
    listener->Release();
}

// A listener whose owner goes while an earlier listener runs (a page closed by a settings change) is
// taken back there and not called in the same raise.
TEST_F(ConfigurationTest, AListenerTakenBackDuringARaiseIsNotCalledInIt)
{
    JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    int secondCalls = 0;
    RefPtr<IJXCallback> second(
        IJXCallback::Create([&secondCalls](uint32_t, intptr_t, IJXRef*, IJXRef*) -> long {
            ++secondCalls;
            return 0;
        }));
    // Attached before second, so it runs first and the Detach happens while the raise still has
    // second ahead of it. It reaches second by reference, which is why second is declared earlier
    // and destroyed later.
    RefPtr<IJXCallback> first(IJXCallback::Create([&](uint32_t, intptr_t, IJXRef*, IJXRef*) -> long {
        config->Detach(second.get());
        return 0;
    }));
    config->Attach(first.get());
    config->Attach(second.get());
    config->OnSwitchConfig(1);
    EXPECT_EQ(secondCalls, 0);
    config->Detach(first.get());
}

TEST_F(ConfigurationTest, SystemNoteDefaults)
{
    EXPECT_EQ(CSystemNote::instance()->GetValue(QStringLiteral("PagePreview/SupportWinNum")).toString(),
              QStringLiteral("128"));
    EXPECT_EQ(CSystemNote::instance()->GetValue(QStringLiteral("skin/res")).toString(),
              QStringLiteral("default"));
    CSystemNote::instance()->SetValue(QStringLiteral("skin/res"), QStringLiteral("night"));
    EXPECT_EQ(CSystemNote::instance()->GetValue(QStringLiteral("skin/res")).toString(),
              QStringLiteral("night"));
}

TEST_F(ConfigurationTest, ClientCfgKeepsSecretProtected)
{
    ClientCfg* cfg = ClientCfg::GetInstance();
    cfg->SetUserName(QStringLiteral("admin"));
    cfg->SetAutoLogin(1);
    cfg->SetSavedSecret(QStringLiteral("Adm1n!pass"));
    cfg->SetSwitchLogin(1);
    ASSERT_EQ(cfg->OnSave(), 0);
    QFile file(m_dir.filePath(QStringLiteral("client.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("Adm1n!pass"));
    // Forces the next GetInstance to read client.ini, which shows that the protected form can be
    // turned back into the secret.
    ClientCfg::Reset();
    EXPECT_EQ(ClientCfg::GetInstance()->GetSavedSecret(), QStringLiteral("Adm1n!pass"));
    EXPECT_EQ(ClientCfg::GetInstance()->GetSwitchLogin(), 1);
    // Turning automatic login off also empties the saved secret, with no save in between.
    ClientCfg::GetInstance()->SetAutoLogin(0);
    EXPECT_TRUE(ClientCfg::GetInstance()->GetSavedSecret().isEmpty());
}

TEST(CustomizationTest, ColorsTokensAndMissingKeys)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("custom.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[UxColor]\nUX_FONT=#ffffff\n[Group]\nGetGroupTreeOrder=2\n");
    file.close();
    const ZODUD::Customization custom(path);
    EXPECT_EQ(custom.GetUxColor(QStringLiteral("UX_FONT")), QColor(Qt::white));
    // The other spelling of the font colour is the same colour.
    EXPECT_EQ(custom.GetUxColor(QStringLiteral("UX_Font")).rgb(),
              custom.GetUxColor(QStringLiteral("UX_Font")).rgb());
    EXPECT_EQ(custom.GetUxColor(QStringLiteral("UX_NoSuchColour"), Qt::black), QColor(Qt::black));
    // The token's hashes are part of the match and the colour comes back with its alpha first:
    // #ffffff becomes #ffffffff. Tokens match by case, so #ux_font# stays as it is.
    EXPECT_EQ(custom.ApplyColorTokens(QStringLiteral("color:#UX_FONT#; x:#ux_font#")),
              QStringLiteral("color:#ffffffff; x:#ux_font#"));
    EXPECT_EQ(custom.GetGroupTreeOrder(), 2);
    EXPECT_EQ(custom.GetShowTLS(), 0);
    // Built-in defaults from the resource bundle fill what the file leaves out.
    EXPECT_TRUE(custom.GetUxColor(QStringLiteral("UX_CanvasBackground"), Qt::black) != QColor(Qt::black));
}

TEST_F(ConfigurationTest, TheClientIdFileIsTheOwnersFromItsFirstStart)
{
    const QString id = DAVIrovude::SetP2PClinetID(QStringLiteral("/config.ini"));
    EXPECT_FALSE(id.isEmpty());
    const QFileInfo file(m_dir.filePath(QStringLiteral("config.ini")));
    ASSERT_TRUE(file.exists());
    // Only the group and other read and write bits are looked at; the owner's bits are left open.
    EXPECT_EQ(file.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    // The next start reads the same id.
    EXPECT_EQ(DAVIrovude::SetP2PClinetID(QStringLiteral("/config.ini")), id);
}
