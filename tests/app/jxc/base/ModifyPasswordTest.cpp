/*
 * Drives the ModifyPassword dialog against a test server with simulated key and mouse events. The
 * fixture opens the dialog for the logged-in user; a test calls Fill, then Confirm, which clicks
 * and waits until the dialog is no longer busy. The outcome is read from the toasts, from whether
 * the dialog is still visible, and from CanLogIn, which asks the server whether a password holds.
 */
#include "support/AdminServerFixture.h"

#include "base/ModifyPassword.h"
#include "base/ShellText.h"
#include "shell/AppStyleSheet.h"
#include "support/TestPaths.h"

#include "Dovrel/IVMSDataUSR.h"
#include "DUVIdoror/JXCPasswordCheck.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/ToastLabel.h"
#include "Plimsa/VMSTranslator.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <utility>

namespace {
constexpr int kAnswerWaitMs = 30000;

class ModifyPasswordTest : public AdminServerFixture
{
protected:
    void SetUp() override
    {
        AdminServerFixture::SetUp();
        const uint32_t id = JXCGetLoginUserID(m_server);
        // The cast gives null if the object is not a user, and the ASSERT then ends SetUp; the
        // test body is skipped but TearDown still runs, with no dialog.
        m_user.reset(dynamic_cast<IVMSDataUSR*>(JXCGetVMSObject(m_server, VMS_OBJ_USR, id)));
        ASSERT_TRUE(m_user);
        m_dialog = std::make_unique<ModifyPassword>();
        m_dialog->SetDefaultButton(ZODUD::FrameLessDialog::ConfirmCancel);
        m_dialog->SetServerHandle(m_server);
        m_dialog->SetUser(m_user.get());
        // Must be shown, because isVisible is false for a toast whose parent window is hidden.
        m_dialog->show();
    }
    // The dialog was given a bare pointer to the user, so it goes first, and both go before the
    // base fixture is torn down.
    void TearDown() override
    {
        m_dialog.reset();
        m_user.reset();
        AdminServerFixture::TearDown();
    }

    // Types the three fields afresh, as the operator does.
    void Fill(const QString& oldPassword, const QString& password, const QString& confirm)
    {
        for (const auto& field : {std::make_pair(m_dialog->GetOldPasswordEdit(), oldPassword),
                                  std::make_pair(m_dialog->GetPasswordEdit(), password),
                                  std::make_pair(m_dialog->GetConfirmEdit(), confirm)}) {
            field.first->clear();
            QTest::keyClicks(field.first, field.second);
        }
    }
    // Clicks Confirm and waits for the server's answer; answers whether the click came back before it (the
    // server call ran off the GUI thread).
    bool Confirm()
    {
        QPushButton* confirm = m_dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton);
        EXPECT_NE(confirm, nullptr);
        if (!confirm)
            return false;
        QTest::mouseClick(confirm, Qt::LeftButton, Qt::NoModifier, confirm->rect().center());
        // Read before the event loop runs again. A server call made on the GUI thread would have
        // finished inside mouseClick, leaving nothing busy, and a local refusal starts no call:
        // both give false.
        const bool pending = ZODUD::BusyLoading::IsBusy(m_dialog.get());
        EXPECT_TRUE(
            QTest::qWaitFor([this]() { return !ZODUD::BusyLoading::IsBusy(m_dialog.get()); }, kAnswerWaitMs));
        return pending;
    }
    // Whether the toast with that text shows (each text is told at one field of its own).
    bool ToastShown(const char* text) const
    {
        for (auto* toast : m_dialog->findChildren<ZODUD::ToastLabel*>()) {
            if (toast->text() == VMSTranslator::Text(ShellText(text)) && toast->isVisible())
                return true;
        }
        return false;
    }
    // Deletes at once, not through deleteLater, so a toast of an earlier attempt cannot pass for
    // one of the next.
    void ClearToasts() { qDeleteAll(m_dialog->findChildren<ZODUD::ToastLabel*>()); }
    // Any error code gives false, so a wrong password and an account made to wait look the same
    // here.
    bool CanLogIn(const QString& password)
    {
        return JXCUserLogin(m_server, QLatin1String(kAdmin), password) == 0;
    }

    RefPtr<IVMSDataUSR> m_user;
    std::unique_ptr<ModifyPassword> m_dialog;
};
} // namespace

TEST_F(ModifyPasswordTest, AWrongOldPasswordIsRefusedByTheServerAndTheDialogStays)
{
    const QString newPassword = QStringLiteral("Other-Pass-2025");
    Fill(QStringLiteral("Wrong-Pass-2024"), newPassword, newPassword);
    EXPECT_TRUE(Confirm()) << "the server call ran on the GUI thread";
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(ToastShown("K0060_OldPasswordIsWrong"));
    EXPECT_EQ(m_dialog->GetPasswordEdit()->text(), newPassword);
    EXPECT_TRUE(CanLogIn(QLatin1String(kPassword)));
    EXPECT_FALSE(CanLogIn(newPassword));
}

// After repeated wrong guesses the server makes the account wait: even the right old password is then told
// to wait, not that it is wrong, and nothing changes.
TEST_F(ModifyPasswordTest, GuessesTooOftenAreToldToWait)
{
    const QString newPassword = QStringLiteral("Other-Pass-2025");
    for (int i = 0; i < 3; ++i) {
        Fill(QStringLiteral("Guess-Pass-%1").arg(i), newPassword, newPassword);
        Confirm();
    }
    // The guesses may have left their wrong-password toast on show, which would fail the check
    // below that it is absent.
    ClearToasts();
    Fill(QLatin1String(kPassword), newPassword, newPassword);
    Confirm();
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_TRUE(ToastShown("K0055_TooManyAttempts"));
    EXPECT_FALSE(ToastShown("K0060_OldPasswordIsWrong"));
    // Compares the code itself, as CanLogIn would hide whether the refusal came from the wait.
    EXPECT_EQ(JXCVerifyPassword(m_server, QLatin1String(kAdmin), newPassword), JXC_ERR_LOGIN_WAIT);
}

TEST_F(ModifyPasswordTest, TheRightOldPasswordChangesItOnTheServer)
{
    const QString newPassword = QStringLiteral("Other-Pass-2025");
    Fill(QLatin1String(kPassword), newPassword, newPassword);
    EXPECT_TRUE(Confirm()) << "the server call ran on the GUI thread";
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->getErrorCode(), 0);
    EXPECT_TRUE(CanLogIn(newPassword));
    EXPECT_FALSE(CanLogIn(QLatin1String(kPassword)));
}

TEST_F(ModifyPasswordTest, LocalChecksStopBeforeTheServer)
{
    // Each row breaks one rule and keeps the others: "a" is confirmed correctly and fails on the
    // password rule alone, while the third row's passwords differ just in their last digit.
    const struct
    {
        const char* oldPassword;
        const char* password;
        const char* confirm;
        const char* toast;
    } cases[] = {
        {"", "Other-Pass-2025", "Other-Pass-2025", "K0060_OldPasswordIsWrong"},
        {kPassword, "a", "a", "K0053_PasswordRuleDesc"},
        {kPassword, "Other-Pass-2025", "Other-Pass-2026", "K0056_PasswordIsNotMatched"},
        {kPassword, kPassword, kPassword, "K6933_PwdSame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        ClearToasts();
        Fill(QLatin1String(c.oldPassword), QLatin1String(c.password), QLatin1String(c.confirm));
        EXPECT_FALSE(Confirm()) << "a local check asked the server";
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_TRUE(ToastShown(c.toast));
    }
    EXPECT_TRUE(CanLogIn(QLatin1String(kPassword)));
}

TEST_F(ModifyPasswordTest, FieldsLimitsStrengthAndHiddenOldPassword)
{
    // 33 must stay above kMaxPasswordLength: with a limit of 33 nothing would be cut, and with a
    // higher one the sizes would differ.
    QTest::keyClicks(m_dialog->GetPasswordEdit(), QString(33, QLatin1Char('x')));
    EXPECT_EQ(m_dialog->GetPasswordEdit()->text().size(), ModifyPassword::kMaxPasswordLength);
    m_dialog->GetPasswordEdit()->clear();
    QTest::keyClick(m_dialog->GetPasswordEdit(), Qt::Key_A);
    EXPECT_TRUE(m_dialog->GetSafetyLabel()->text().isEmpty());
    EXPECT_EQ(m_dialog->GetSafetyLabel()->palette().color(QPalette::Text), QColor(170, 170, 170));

    ModifyPassword other;
    other.SetVerifyOldPassword(false);
    other.SetUser(nullptr);
    // other is not shown, so isVisible would be false throughout; isVisibleTo tells what would
    // appear along with it. Without a user the old-password label stays, despite
    // SetVerifyOldPassword(false).
    EXPECT_TRUE(other.GetOldPasswordLabel()->isVisibleTo(&other));
    other.SetUser(m_user.get());
    EXPECT_FALSE(other.GetOldPasswordEdit()->isVisibleTo(&other));
    EXPECT_FALSE(other.GetOldPasswordLabel()->isVisibleTo(&other));
}

// The strength is told by its colour too, also under the program's style sheet, which colours every text.
TEST_F(ModifyPasswordTest, TheStrengthShowsInItsColourUnderTheProgramsStyleSheet)
{
    // The style sheet belongs to the whole application, so the previous one is kept and put back
    // right after the grab.
    const QString previous = qApp->styleSheet();
    qApp->setStyleSheet(AppStyleSheet::Build(TestPaths::SourceDir()));
    QTest::keyClicks(m_dialog->GetPasswordEdit(), QStringLiteral("weakpass1"));
    QLabel* safety = m_dialog->GetSafetyLabel();
    ASSERT_FALSE(safety->text().isEmpty());
    // Looks at painted pixels, because a style sheet can override the colour that the label's
    // palette reports.
    const QImage picture = safety->grab().toImage();
    qApp->setStyleSheet(previous);
    bool red = false;
    for (int y = 0; y < picture.height() && !red; ++y) {
        for (int x = 0; x < picture.width() && !red; ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Leaves room for smoothed glyph edges: (220, 40, 40) counts as red, while grey (170,
            // 170, 170) fails on its red part and white on its green.
            red = pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80;
        }
    }
    EXPECT_TRUE(red) << "a weak password reads in red";
}
