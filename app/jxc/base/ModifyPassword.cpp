#include "base/ModifyPassword.h"

#include "base/PasswordStrength.h"
#include "base/ShellText.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/ToastLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
constexpr int kDialogWidth = 556;
constexpr int kDialogHeight = 315;
constexpr int kFormMargin = 18;
constexpr int kRowSpacing = 18;
constexpr int kFieldMinWidth = 200;
constexpr int kSafetyMinWidth = 80;
constexpr int kToastPointSize = 12;

QLineEdit* PasswordEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QLabel* Label(QWidget* parent, const char* name, const char* key)
{
    auto* label = new QLabel(key ? ShellText(key) : QString(), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

ModifyPassword::ModifyPassword(QWidget* parent) : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    BuildForm();
    SetTitle(ShellText("K0006_ModifyPassword"));
    m_password->setMaxLength(kMaxPasswordLength);
    m_confirm->setMaxLength(kMaxPasswordLength);
    resize(kDialogWidth, kDialogHeight);
    connect(m_password, &QLineEdit::textChanged, this, &ModifyPassword::on_lineEditPassword_textChanged);
}

ModifyPassword::~ModifyPassword()
{
    ReleaseUsers();
}

void ModifyPassword::BuildForm()
{
    QWidget* form = GetMainWidget();
    form->setObjectName(QStringLiteral("ModifyPassword"));
    auto* outer = new QHBoxLayout(form);
    outer->setContentsMargins(kFormMargin, kFormMargin, kFormMargin, kFormMargin);
    auto* column = new QVBoxLayout();
    auto* grid = new QGridLayout();
    grid->setVerticalSpacing(kRowSpacing);
    m_userName = Label(form, "labelUsernameValue", nullptr);
    m_oldLabel = Label(form, "labelOldPassword", "K0002_OldPassword");
    m_oldPassword = PasswordEdit(form, "lineEditOldPassword");
    m_password = PasswordEdit(form, "lineEditPassword");
    m_confirm = PasswordEdit(form, "lineEditConfirmPassword");
    m_safety = Label(form, "labelSafety", nullptr);
    m_oldPassword->setMinimumWidth(kFieldMinWidth);
    m_password->setMinimumWidth(kFieldMinWidth);
    m_safety->setMinimumWidth(kSafetyMinWidth);
    grid->addWidget(Label(form, "labelUsername", "K0001_Username"), 0, 0);
    grid->addWidget(m_userName, 0, 1);
    grid->addWidget(m_oldLabel, 1, 0);
    grid->addWidget(m_oldPassword, 1, 1);
    grid->addWidget(Label(form, "labelPassword", "K0005_Password"), 2, 0);
    grid->addWidget(m_password, 2, 1);
    grid->addWidget(m_safety, 2, 2);
    grid->addWidget(Label(form, "labelConfirmPassword", "K0003_ConfirmPassword"), 3, 0);
    grid->addWidget(m_confirm, 3, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 1);
    column->addLayout(grid);
    outer->addLayout(column);
    QWidget::setTabOrder(m_oldPassword, m_password);
    QWidget::setTabOrder(m_password, m_confirm);
}

void ModifyPassword::SetUser(IVMSDataUSR* user)
{
    if (!user)
        return;
    m_confirm->clear();
    m_oldPassword->clear();
    m_password->clear();
    user->AddRef();
    if (m_user)
        m_user->Release();
    m_user = user;
    m_userName->setText(user->GetName());
    m_safety->setText(QString());
    m_oldLabel->setVisible(m_verifyOld);
    m_oldPassword->setVisible(m_verifyOld);
}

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
    PasswordStrength::Show(m_safety, text);
}

void ModifyPassword::Toast(QWidget* field, const char* key)
{
    ZODUD::ToastLabel::pop(field, ShellText(key), ZODUD::ToastLabel::Below, kToastPointSize,
                           ZODUD::ToastLabel::kDefaultMs);
}

void ModifyPassword::OnConfirm()
{
    if (!m_user)
        return;
    if (m_workingCopy)
        m_workingCopy->Release();
    m_workingCopy = IVMSDataUSR::CreateObject();
    m_workingCopy->Copy(m_user);

    const QString oldPassword = m_verifyOld ? m_oldPassword->text() : QString();
    if (m_verifyOld && oldPassword.isEmpty()) {
        Toast(m_oldPassword, "K0060_OldPasswordIsWrong");
        return;
    }
    const QString password = m_password->text();
    const QString confirm = m_confirm->text();
    if (DAVIrovude::checkPasswordFormat(password) == PASSWORD_INVALID) {
        Toast(m_password, "K0053_PasswordRuleDesc");
        return;
    }
    if (password != confirm) {
        Toast(m_confirm, "K0056_PasswordIsNotMatched");
        return;
    }
    if (password == oldPassword) {
        Toast(m_confirm, "K6933_PwdSame");
        return;
    }

    JXCServer* server = m_server;
    if (!server && ZODUD::Applicatioin::GetApp())
        server = ZODUD::Applicatioin::GetApp()->GetServer();
    int result = 0;
    if (m_verifyOld) {
        // The server checks the old password; a wrong one leaves the dialog open as the other checks do.
        result = JXCModifyPassword(server, m_user->GetName(), oldPassword, password);
        if (result == JXC_ERR_LOGIN_FAILED) {
            Toast(m_oldPassword, "K0060_OldPasswordIsWrong");
            return;
        }
        if (result == JXC_ERR_LOGIN_WAIT) {
            Toast(m_oldPassword, "K0055_TooManyAttempts");
            return;
        }
    } else {
        m_workingCopy->SetPwd(password);
        result = JXCModifyUser(server, m_workingCopy);
    }
    setErrorCode(result);
    if (result == 0)
        ZODUD::NotifierManager::instance().notify(ShellText("K4602_LbTitle"), ShellText("K6403_OperationSuccess"), 0,
                                                  QStringLiteral("#"));
    else
        ZODUD::NotifierManager::instance().notify(ShellText("K4602_LbTitle"), ShellText("K6404_OperationFail"), 1,
                                                  QStringLiteral("#"));
    accept();
}

void ModifyPassword::OnCancel()
{
    reject();
}
