#include "Plimsa/CLoginDlg.h"
#include "Plimsa/ClientCfg.h"
#include "Plimsa/CSystemNote.h"
#include "Plimsa/PlimsaResult.h"

#include "DUVIdoror/DUVIdoror.h"
#include "support/TempDataDir.h"

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace
{
class LoginTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { JXCInitialize(); }
    static void TearDownTestSuite() { JXCInvalidate(); }
    void SetUp() override
    {
        ClientCfg::Reset();
        CSystemNote::Reset();
    }
    void TearDown() override
    {
        for (JXCServer* server : m_servers)
            JXCDeleteServer(server);
        ClientCfg::Reset();
        CSystemNote::Reset();
    }
    // A dialog whose successful log-in hands the server to the test.
    std::unique_ptr<CLoginDlg> MakeDialog()
    {
        auto dialog = std::make_unique<CLoginDlg>();
        dialog->SetServerSink([this](JXCServer* server) { m_servers.append(server); });
        dialog->SetClock([this]() { return m_now; });
        return dialog;
    }
    static void Type(CLoginDlg& dialog, const char* field, const QString& text)
    {
        dialog.findChild<QLineEdit*>(QLatin1String(field))->setText(text);
    }

    TempDataDir m_dir;
    QList<JXCServer*> m_servers;
    qint64 m_now = 1000;
};
} // namespace

TEST_F(LoginTest, FirstStartCreatesAdministratorThenLogsIn)
{
    auto dialog = MakeDialog();
    Type(*dialog, "editPassword", QStringLiteral("short"));
    Type(*dialog, "editConfirm", QStringLiteral("short"));
    EXPECT_EQ(dialog->TryLogin(), PLIMSA_ERR_WEAK_PASSWORD);
    EXPECT_TRUE(dialog->IsFirstStart());
    EXPECT_EQ(dialog->ErrorText(), QStringLiteral("K0053_PasswordRuleDesc"));

    Type(*dialog, "editPassword", QStringLiteral("Str0ng!Pass"));
    Type(*dialog, "editConfirm", QStringLiteral("Str0ng!Pas"));
    EXPECT_EQ(dialog->TryLogin(), PLIMSA_ERR_PARAM);

    Type(*dialog, "editConfirm", QStringLiteral("Str0ng!Pass"));
    EXPECT_EQ(dialog->TryLogin(), 0);
    EXPECT_TRUE(dialog->IsLogin());
    ASSERT_EQ(m_servers.size(), 1);
    EXPECT_NE(JXCGetLoginUserID(m_servers.first()), 0u);
    JXCDeleteServer(m_servers.takeFirst());

    // Next start: the ordinary log-in with the chosen password.
    auto again = MakeDialog();
    Type(*again, "editUser", QStringLiteral("admin"));
    Type(*again, "editPassword", QStringLiteral("Str0ng!Pass"));
    EXPECT_EQ(again->TryLogin(), 0);
    EXPECT_FALSE(again->IsFirstStart());
}

TEST_F(LoginTest, WrongNameOrPasswordSameMessageAndSlowsDown)
{
    {
        auto setup = MakeDialog();
        Type(*setup, "editPassword", QStringLiteral("Str0ng!Pass"));
        Type(*setup, "editConfirm", QStringLiteral("Str0ng!Pass"));
        ASSERT_EQ(setup->TryLogin(), 0);
        JXCDeleteServer(m_servers.takeFirst());
    }
    auto dialog = MakeDialog();
    Type(*dialog, "editUser", QStringLiteral("nobody"));
    Type(*dialog, "editPassword", QStringLiteral("Str0ng!Pass"));
    EXPECT_EQ(dialog->TryLogin(), PLIMSA_ERR_LOGIN);
    const QString unknownUser = dialog->ErrorText();
    Type(*dialog, "editUser", QStringLiteral("admin"));
    Type(*dialog, "editPassword", QStringLiteral("wrong-pass1"));
    EXPECT_EQ(dialog->TryLogin(), PLIMSA_ERR_LOGIN);
    EXPECT_EQ(dialog->ErrorText(), unknownUser);
    Type(*dialog, "editPassword", QStringLiteral("wrong-pass2"));
    EXPECT_EQ(dialog->TryLogin(), PLIMSA_ERR_LOGIN);

    // After the free attempts even the right password waits.
    Type(*dialog, "editPassword", QStringLiteral("Str0ng!Pass"));
    EXPECT_EQ(dialog->TryLogin(), PLIMSA_ERR_LOCKED);
    m_now += CLoginDlg::kFirstDelayMs;
    EXPECT_EQ(dialog->TryLogin(), 0);
}

TEST_F(LoginTest, AutomaticLogInUsesProtectedSecret)
{
    auto dialog = MakeDialog();
    Type(*dialog, "editPassword", QStringLiteral("Str0ng!Pass"));
    Type(*dialog, "editConfirm", QStringLiteral("Str0ng!Pass"));
    ASSERT_EQ(dialog->TryLogin(), 0); // creates the administrator, auto log-in off
    JXCDeleteServer(m_servers.takeFirst());
    EXPECT_FALSE(MakeDialog()->AutoLogin());

    auto second = MakeDialog();
    second->findChild<QCheckBox*>(QStringLiteral("cbxAutoLogin"))->setChecked(true);
    Type(*second, "editUser", QStringLiteral("admin"));
    Type(*second, "editPassword", QStringLiteral("Str0ng!Pass"));
    ASSERT_EQ(second->TryLogin(), 0);
    JXCDeleteServer(m_servers.takeFirst());

    ClientCfg::Reset();
    auto third = MakeDialog();
    EXPECT_TRUE(third->AutoLogin());
    EXPECT_TRUE(third->IsLogin());
    EXPECT_EQ(m_servers.size(), 1);
}
