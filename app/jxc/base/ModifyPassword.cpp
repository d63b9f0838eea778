/*
 * Runs the dialog in which a user's password is changed. SetUser supplies the account and resets
 * the fields; OnConfirm checks the input, then hands the server call to a worker, and
 * OnPasswordChanged acts on its result. With m_verifyOld set, the old password is asked for and
 * sent along with the new one; otherwise a copy of the user record is given the new password and
 * saved. The dialog keeps one reference to the user and one to the working copy, and both are
 * released in the destructor.
 */
#include "base/ModifyPassword.h"
#include "ui_ModifyPassword.h"

#include "base/PasswordStrength.h"
#include "base/ShellText.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataUSR.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/ToastLabel.h"

#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {
constexpr int kDialogWidth = 556;
constexpr int kDialogHeight = 315;
constexpr int kToastPointSize = 12;
} // namespace

ModifyPassword::ModifyPassword(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(new Ui::ModifyPassword)
{
    m_ui->setupUi(GetMainWidget());
    SetTitle(ShellText("K0006_ModifyPassword"));
    m_ui->lineEditPassword->setMaxLength(kMaxPasswordLength);
    m_ui->lineEditConfirmPassword->setMaxLength(kMaxPasswordLength);
    resize(kDialogWidth, kDialogHeight);
    connect(m_ui->lineEditPassword, &QLineEdit::textChanged, this,
            &ModifyPassword::on_lineEditPassword_textChanged);
}

ModifyPassword::~ModifyPassword()
{
    ReleaseUsers();
    delete m_ui;
}

QLineEdit* ModifyPassword::GetOldPasswordEdit() const
{
    return m_ui->lineEditOldPassword;
}

QLineEdit* ModifyPassword::GetPasswordEdit() const
{
    return m_ui->lineEditPassword;
}

QLineEdit* ModifyPassword::GetConfirmEdit() const
{
    return m_ui->lineEditConfirmPassword;
}

QLabel* ModifyPassword::GetSafetyLabel() const
{
    return m_ui->labelSafety;
}

QLabel* ModifyPassword::GetOldPasswordLabel() const
{
    return m_ui->labelOldPassword;
}

void ModifyPassword::SetUser(IVMSDataUSR* user)
{
    if (!user)
        return;
    m_ui->lineEditConfirmPassword->clear();
    m_ui->lineEditOldPassword->clear();
    m_ui->lineEditPassword->clear();
    // The new reference is taken before the old one is released, so setting the same user again
    // cannot destroy it in between.
    user->AddRef();
    if (m_user)
        m_user->Release();
    m_user = user;
    m_ui->labelUsernameValue->setText(user->GetName());
    // Emptied after the password field was cleared, since clearing a filled field triggers the
    // strength display, which works on this label.
    m_ui->labelSafety->setText(QString());
    m_ui->labelOldPassword->setVisible(m_verifyOld);
    m_ui->lineEditOldPassword->setVisible(m_verifyOld);
}

// The pointers are set to null, so a second call releases nothing twice.
void ModifyPassword::ReleaseUsers()
{
    if (m_user)
        m_user->Release();
    if (m_workingCopy)
        m_workingCopy->Release();
    m_user = nullptr;
    m_workingCopy = nullptr;
}

void ModifyPassword::on_lineEditPassword_textChanged(const QString& text)
{
    PasswordStrength::Show(m_ui->labelSafety, text);
}

void ModifyPassword::Toast(QWidget* field, const char* key)
{
    ZODUD::ToastLabel::pop(field, ShellText(key), ZODUD::ToastLabel::Below, kToastPointSize,
                           ZODUD::ToastLabel::kDefaultMs);
}

// The checks run in order: old password missing, format, confirmation, same as the old one. The
// first that fails shows its message at a field and returns, which leaves the dialog open for
// another try. Nothing happens before SetUser has supplied a user.
void ModifyPassword::OnConfirm()
{
    if (!m_user)
        return;
    if (m_workingCopy)
        m_workingCopy->Release();
    // Each attempt starts from a fresh copy, so a password set in a failed attempt does not linger
    // and m_user itself stays unchanged.
    m_workingCopy = IVMSDataUSR::CreateObject();
    m_workingCopy->Copy(m_user);

    const QString oldPassword = m_verifyOld ? m_ui->lineEditOldPassword->text() : QString();
    if (m_verifyOld && oldPassword.isEmpty()) {
        Toast(m_ui->lineEditOldPassword, "K0060_OldPasswordIsWrong");
        return;
    }
    const QString password = m_ui->lineEditPassword->text();
    const QString confirm = m_ui->lineEditConfirmPassword->text();
    // Only an invalid password is stopped; any other grade the check returns is accepted.
    if (DAVIrovude::checkPasswordFormat(password) == PASSWORD_INVALID) {
        Toast(m_ui->lineEditPassword, "K0053_PasswordRuleDesc");
        return;
    }
    if (password != confirm) {
        Toast(m_ui->lineEditConfirmPassword, "K0056_PasswordIsNotMatched");
        return;
    }
    // When the old password is not asked for, oldPassword is empty, so this can match only an
    // empty new password.
    if (password == oldPassword) {
        Toast(m_ui->lineEditConfirmPassword, "K6933_PwdSame");
        return;
    }

    JXCServer* server = m_server;
    if (!server && ZODUD::Applicatioin::GetApp())
        server = ZODUD::Applicatioin::GetApp()->GetServer();
    // The server hashes the passwords (a slow hash each): on a worker, the dialog covered meanwhile.
    std::function<int()> change;
    if (m_verifyOld) {
        // Captured by value, so the worker reads neither the widgets nor m_user while the call
        // runs.
        change = [server, name = m_user->GetName(), oldPassword, password]() {
            return JXCModifyPassword(server, name, oldPassword, password);
        };
    } else {
        m_workingCopy->SetPwd(password);
        // The captured RefPtr holds its own reference, so the record outlives a ReleaseUsers or a
        // new working copy while the worker still uses it.
        change = [server, copy = RefPtr<IVMSDataUSR>::Share(m_workingCopy)]() {
            return JXCModifyUser(server, copy.get());
        };
    }
    ZODUD::BusyLoading::Run<int>(this, std::move(change), [this](int result) { OnPasswordChanged(result); });
}

void ModifyPassword::OnPasswordChanged(int result)
{
    // The server checks the old password; a wrong one, or one tried too often, leaves the dialog open as
    // the other checks do.
    if (result == JXC_ERR_LOGIN_FAILED) {
        Toast(m_ui->lineEditOldPassword, "K0060_OldPasswordIsWrong");
        return;
    }
    if (result == JXC_ERR_LOGIN_WAIT) {
        Toast(m_ui->lineEditOldPassword, "K0055_TooManyAttempts");
        return;
    }
    // Stored before the dialog closes. Any result other than the two login errors ends in
    // accept(), failures included, so a caller must look at the error code to learn whether the
    // password was changed.
    setErrorCode(result);
    if (result == 0)
        ZODUD::NotifierManager::instance().notify(
            ShellText("K4602_LbTitle"), ShellText("K6403_OperationSuccess"), 0, QStringLiteral("#"));
    else
        ZODUD::NotifierManager::instance().notify(ShellText("K4602_LbTitle"),
                                                  ShellText("K6404_OperationFail"), 1, QStringLiteral("#"));
    accept();
}

void ModifyPassword::OnCancel()
{
    reject();
}
