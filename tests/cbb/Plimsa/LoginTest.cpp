/*
 * Takes the log-in dialog through the first start, the ordinary log-in, the wait after failed
 * attempts and the automatic log-in. The tests fill the fields by object name and call TryLogin or
 * press Enter; a successful log-in passes a JXCServer to the sink, which puts it in m_servers. To
 * play the next start of the client, a test deletes that server and makes another dialog, while
 * the administrator account created before stays stored. ClientCfg and CSystemNote hold state for
 * the whole process and are therefore reset around each test.
 */
#include "Plimsa/CLoginDlg.h"
#include "Plimsa/ClientCfg.h"
#include "Plimsa/CSystemNote.h"
#include "Plimsa/PlimsaResult.h"

#include "DUVIdoror/DUVIdoror.h"
#include "JXBase/JXClock.h"
#include "support/TempDataDir.h"
#include "support/WallClockFrom.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class LoginTest : public ::testing::Test
{
protected:
    // The library is initialized once before the first test of the suite and shut down after the
    // last, not around each test.
    static void SetUpTestSuite() { JXCInitialize(); }
    static void TearDownTestSuite() { JXCInvalidate(); }
    void SetUp() override
    {
        ClientCfg::Reset();
        CSystemNote::Reset();
    }
    void TearDown() override
    {
        // Deletes the servers a test left in the list. A test that deletes one itself takes it out
        // of the list first, so none is deleted twice.
        for (JXCServer* server : m_servers)
            JXCDeleteServer(server);
        ClientCfg::Reset();
        CSystemNote::Reset();
    }
    // A dialog whose successful log-in hands the server to the test.
    std::unique_ptr<CLoginDlg> MakeDialog()
    {
        auto dialog = std::make_unique<CLoginDlg>();
        // The sink captures the fixture, so a dialog must not outlive it; the tests keep their
        // dialogs in local variables.
        dialog->SetServerSink([this](JXCServer* server) { m_servers.append(server); });
        return dialog;
    }
    // The field must be the object name of an existing QLineEdit, because findChild returns null
    // for an unknown name and the result is used unchecked. setText replaces the old content and
    // sends no key events.
    static void Type(CLoginDlg& dialog, const char* field, const QString& text)
    {
        dialog.findChild<QLineEdit*>(QLatin1String(field))->setText(text);
    }

    // As a member it exists before SetUp runs and is removed only after TearDown.
    TempDataDir m_dir;
    // Servers handed over by successful log-ins; the fixture owns them until a test takes one out.
    QList<JXCServer*> m_servers;
};

// The server's wall clock, moved by the tests.
int64_t g_wallNow = 1000;
using FakeWallClock = WallClockFrom<&g_wallNow>;
} // namespace

TEST_F(LoginTest, FirstStartCreatesAdministratorThenLogsIn)
{
    auto dialog = MakeDialog();
    // Both fields agree, so only the password rule can refuse this attempt.
    Type(*dialog, "editPassword", QStringLiteral("short"));
    Type(*dialog, "editConfirm", QStringLiteral("short"));
    EXPECT_EQ(dialog->TryLogin(), PLIMSA_ERR_WEAK_PASSWORD);
    EXPECT_TRUE(dialog->IsFirstStart());
    EXPECT_EQ(dialog->ErrorText(), QStringLiteral("K0053_PasswordRuleDesc"));

    Type(*dialog, "editPassword", QStringLiteral("Str0ng!Pass"));
    // The confirmation lacks the last letter: the password itself is strong enough, and the
    // mismatch alone gives PLIMSA_ERR_PARAM.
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
    // The first start never typed a user name; the account it created is called admin.
    Type(*again, "editUser", QStringLiteral("admin"));
    Type(*again, "editPassword", QStringLiteral("Str0ng!Pass"));
    EXPECT_EQ(again->TryLogin(), 0);
    EXPECT_FALSE(again->IsFirstStart());
}

TEST_F(LoginTest, WrongNameOrPasswordSameMessageAndTheWaitOutlivesTheDialog)
{
    {
        auto setup = MakeDialog();
        Type(*setup, "editPassword", QStringLiteral("Str0ng!Pass"));
        Type(*setup, "editConfirm", QStringLiteral("Str0ng!Pass"));
        ASSERT_EQ(setup->TryLogin(), 0);
        JXCDeleteServer(m_servers.takeFirst());
    }
    // Put in place after the set-up, so that the attempts below are timed by g_wallNow and not by
    // the real clock.
    const FakeWallClock clock;
    auto dialog = MakeDialog();
    Type(*dialog, "editUser", QStringLiteral("nobody"));
    Type(*dialog, "editPassword", QStringLiteral("Str0ng!Pass"));
    EXPECT_EQ(dialog->TryLogin(), PLIMSA_ERR_LOGIN);
    // The text for an unknown name is kept and compared with the one for a wrong password, so the
    // message does not tell whether an account exists.
    const QString unknownUser = dialog->ErrorText();
    Type(*dialog, "editUser", QStringLiteral("admin"));
    for (const char* wrong : {"wrong-pass1", "wrong-pass2", "wrong-pass3"}) {
        Type(*dialog, "editPassword", QLatin1String(wrong));
        EXPECT_EQ(dialog->TryLogin(), PLIMSA_ERR_LOGIN) << wrong;
        EXPECT_EQ(dialog->ErrorText(), unknownUser);
    }

    // After the free attempts even the right password waits, also in a new dialog on a new server (a
    // restart of the client).
    Type(*dialog, "editPassword", QStringLiteral("Str0ng!Pass"));
    EXPECT_EQ(dialog->TryLogin(), PLIMSA_ERR_LOCKED);
    EXPECT_EQ(dialog->ErrorText(), QStringLiteral("K0055_TooManyAttempts"));
    dialog.reset();
    auto again = MakeDialog();
    Type(*again, "editUser", QStringLiteral("admin"));
    Type(*again, "editPassword", QStringLiteral("Str0ng!Pass"));
    EXPECT_EQ(again->TryLogin(), PLIMSA_ERR_LOCKED);
    // Moves the clock from 1000 to 3000, which ends the wait without any sleeping in the test. The
    // log-in then succeeds in the dialog that was refused a moment ago.
    g_wallNow += 2000;
    EXPECT_EQ(again->TryLogin(), 0);
}

TEST_F(LoginTest, AutomaticLogInUsesProtectedSecret)
{
    auto dialog = MakeDialog();
    Type(*dialog, "editPassword", QStringLiteral("Str0ng!Pass"));
    Type(*dialog, "editConfirm", QStringLiteral("Str0ng!Pass"));
    ASSERT_EQ(dialog->TryLogin(), 0); // creates the administrator, auto log-in off
    JXCDeleteServer(m_servers.takeFirst());
    // The box was not ticked at the log-in before, so nothing was stored that an automatic log-in
    // could use.
    EXPECT_FALSE(MakeDialog()->AutoLogin());

    auto second = MakeDialog();
    // Has to be ticked before TryLogin, since it is the successful log-in that stores what
    // AutoLogin uses later.
    second->findChild<QCheckBox*>(QStringLiteral("cbxAutoLogin"))->setChecked(true);
    Type(*second, "editUser", QStringLiteral("admin"));
    Type(*second, "editPassword", QStringLiteral("Str0ng!Pass"));
    ASSERT_EQ(second->TryLogin(), 0);
    JXCDeleteServer(m_servers.takeFirst());

    // Drops the configuration object in use, so the third dialog cannot lean on the one the second
    // dialog worked with.
    ClientCfg::Reset();
    auto third = MakeDialog();
    EXPECT_TRUE(third->AutoLogin());
    EXPECT_TRUE(third->IsLogin());
    EXPECT_EQ(m_servers.size(), 1);
}

TEST_F(LoginTest, CreatingTheAdministratorKeepsTheDialogsWidthAndEnterPressesAdd)
{
    auto dialog = MakeDialog();
    dialog->show();
    // The dialog learns that this is the first start once it is up.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->IsFirstStart(), 5000);
    QCoreApplication::processEvents();
    // Everything the first start shows fits: the heading whole, no field past the dialog's edge.
    auto* heading = dialog->findChild<QLabel*>(QStringLiteral("lblLoginHeading"));
    // A label narrower than its size hint would cut off its text.
    EXPECT_GE(heading->width(), heading->sizeHint().width());
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
        if (field->isVisible()) {
            // The field's right edge is converted to dialog coordinates, because fields may sit in
            // nested containers: a field 200 wide that starts at 50 ends at 250, which must not
            // exceed the dialog's width.
            EXPECT_LE(field->mapTo(dialog.get(), QPoint(field->width(), 0)).x(), dialog->width())
                << field->objectName().toStdString();
        }
    }
    // Measured once the first-start layout has settled; each later size is compared with this one.
    const QSize opened = dialog->size();
    auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("editPassword"));
    auto* confirm = dialog->findChild<QLineEdit*>(QStringLiteral("editConfirm"));
    auto* strength = dialog->findChild<QLabel*>(QStringLiteral("lblStrength"));
    // Below the rule, weak, strong: the strength text comes and goes, the dialog stays as it opened.
    for (const char* typed : {"a", "abcdefgh1", "Str0ng!Pass"}) {
        // keyClicks adds to the present text, so the field is emptied before each sample.
        password->clear();
        QTest::keyClicks(password, QLatin1String(typed));
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->size(), opened) << typed << " strength=[" << strength->text().toStdString() << "]";
    }
    EXPECT_FALSE(strength->text().isEmpty());

    // Enter in the confirmation field presses "Add": the administrator is made and logged in, once.
    QTest::keyClicks(confirm, QStringLiteral("Str0ng!Pass"));
    QTest::keyClick(confirm, Qt::Key_Return);
    EXPECT_TRUE(dialog->IsLogin());
    EXPECT_FALSE(dialog->isVisible());
    // One Enter handled twice would show up as an error text here or as a second server below.
    EXPECT_EQ(dialog->ErrorText(), QString());
    ASSERT_EQ(m_servers.size(), 1);
    JXCDeleteServer(m_servers.takeFirst());

    // The ordinary log-in: Enter in the password field logs in, once.
    auto again = MakeDialog();
    again->show();
    Type(*again, "editUser", QStringLiteral("admin"));
    QTest::keyClicks(again->findChild<QLineEdit*>(QStringLiteral("editPassword")),
                     QStringLiteral("Str0ng!Pass"));
    QTest::keyClick(again->findChild<QLineEdit*>(QStringLiteral("editPassword")), Qt::Key_Return);
    EXPECT_TRUE(again->IsLogin());
    EXPECT_EQ(again->ErrorText(), QString());
    EXPECT_EQ(m_servers.size(), 1);
}
