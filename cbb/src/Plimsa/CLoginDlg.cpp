#include "Plimsa/CLoginDlg.h"

#include "Plimsa/Applicatioin.h"
#include "Plimsa/ClientCfg.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/PlimsaResult.h"
#include "PlimsaLog.h"

#include "DUVIdoror/DUVIdoror.h"
#include "JXBase/RefPtr.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kNameMax = 32;
constexpr int kPasswordMax = 32;
constexpr int kFieldWidth = 260;

// Level 0 shows nothing: the rule stands under the fields already.
const char* const kStrengthKeys[] = {"", "K0057_Weak", "K0058_Middle", "K0059_Strong"};
const QColor kStrengthColors[] = {QColor(170, 170, 170), QColor(255, 0, 0), QColor(144, 144, 8),
                                  QColor(8, 128, 8)};
} // namespace

CLoginDlg::CLoginDlg(QWidget* parent) : FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CLoginDlg"));
    SetTitle(tr("K0000_VMSClient"));
    SetDefaultButton(ConfirmCancel);
    SetDeButtonText(ConfirmButton, tr("K0050_Login"));
    BuildForm();
    const ClientCfg* cfg = ClientCfg::GetInstance();
    m_remember->setChecked(cfg->GetRememberUser() != 0);
    m_auto->setChecked(cfg->GetAutoLogin() != 0);
    m_user->setText(cfg->GetRememberUser() ? cfg->GetUserName() : QString());
    ShowFirstStart(false);
}

CLoginDlg::~CLoginDlg()
{
    ReleaseServer();
}

void CLoginDlg::BuildForm()
{
    QWidget* main = GetMainWidget();
    auto* layout = new QVBoxLayout(main);
    layout->setContentsMargins(32, 16, 32, 8);
    layout->setSpacing(10);
    m_heading = new QLabel(main);
    m_heading->setObjectName(QStringLiteral("lblLoginHeading"));
    layout->addWidget(m_heading);
    auto* form = new QFormLayout();
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(10);
    m_user = new QLineEdit(main);
    m_user->setObjectName(QStringLiteral("editUser"));
    m_user->setMaxLength(kNameMax);
    m_user->setMinimumWidth(kFieldWidth);
    m_password = new QLineEdit(main);
    m_password->setObjectName(QStringLiteral("editPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(kPasswordMax);
    m_confirm = new QLineEdit(main);
    m_confirm->setObjectName(QStringLiteral("editConfirm"));
    m_confirm->setEchoMode(QLineEdit::Password);
    m_confirm->setMaxLength(kPasswordMax);
    m_strength = new QLabel(main);
    m_strength->setObjectName(QStringLiteral("lblStrength"));
    // Its line is kept while empty, so that a level appearing moves nothing.
    m_strength->setWordWrap(true);
    m_strength->setMinimumHeight(m_strength->fontMetrics().height());
    form->addRow(tr("K0045_UserName"), m_user);
    form->addRow(tr("K0046_Password"), m_password);
    form->addRow(tr("K0047_ConfirmPassword"), m_confirm);
    form->addRow(QString(), m_strength);
    layout->addLayout(form);
    m_rule = new QLabel(tr("K0053_PasswordRuleDesc"), main);
    m_rule->setObjectName(QStringLiteral("lblRule"));
    m_rule->setWordWrap(true);
    layout->addWidget(m_rule);
    m_remember = new QCheckBox(tr("K0048_RememberUser"), main);
    m_remember->setObjectName(QStringLiteral("cbxRemember"));
    m_auto = new QCheckBox(tr("K0049_AutoLogin"), main);
    m_auto->setObjectName(QStringLiteral("cbxAutoLogin"));
    auto* boxes = new QHBoxLayout();
    boxes->addWidget(m_remember);
    boxes->addWidget(m_auto);
    boxes->addStretch(1);
    layout->addLayout(boxes);
    m_error = new QLabel(main);
    m_error->setObjectName(QStringLiteral("lblLoginError"));
    m_error->setWordWrap(true);
    layout->addWidget(m_error);
    connect(m_auto, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            m_remember->setChecked(true);
    });
    connect(m_password, &QLineEdit::textEdited, this, &CLoginDlg::OnPasswordEdited);
}

void CLoginDlg::showEvent(QShowEvent* event)
{
    FrameLessDialog::showEvent(event);
    if (!m_widthKept)
        KeepWidth();
}

void CLoginDlg::KeepWidth()
{
    // The width fits the fields and texts shown now and is kept: texts that appear later (strength, errors)
    // wrap instead of widening it.
    m_widthKept = true;
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    adjustSize();
    setFixedWidth(width());
}

void CLoginDlg::ShowFirstStart(bool first)
{
    m_firstStart = first;
    m_heading->setText(first ? tr("K0044_CreateAdministrator") : tr("K0050_Login"));
    m_confirm->setVisible(first);
    m_strength->setVisible(first);
    m_rule->setVisible(first);
    m_remember->setVisible(!first);
    m_auto->setVisible(!first);
    if (QFormLayout* form = GetMainWidget()->findChild<QFormLayout*>()) {
        if (QWidget* label = form->labelForField(m_confirm))
            label->setVisible(first);
    }
    if (first) {
        m_user->setText(QString::fromLatin1(kAdministratorName));
        m_user->setReadOnly(true);
        SetDeButtonText(ConfirmButton, tr("K0007_Add"));
    } else {
        m_user->setReadOnly(false);
        SetDeButtonText(ConfirmButton, tr("K0050_Login"));
    }
    // Learnt once the dialog is up: the first start's longer heading and labels need their width.
    if (m_widthKept)
        KeepWidth();
}

void CLoginDlg::OnPasswordEdited(const QString& text)
{
    if (!m_firstStart)
        return;
    const int level = DAVIrovude::checkPasswordFormat(text);
    m_strength->setText(*kStrengthKeys[level] ? tr(kStrengthKeys[level]) : QString());
    QPalette palette = m_strength->palette();
    palette.setColor(QPalette::WindowText, kStrengthColors[level]);
    m_strength->setPalette(palette);
}

void CLoginDlg::ShowError(const QString& key)
{
    m_error->setText(key.isEmpty() ? QString() : tr(key.toUtf8().constData()));
    m_error->setProperty("errorKey", key);
}

QString CLoginDlg::ErrorText() const
{
    return m_error->property("errorKey").toString();
}

int CLoginDlg::EnsureServer()
{
    if (!m_server) {
        const int result = JXCCreateServer(&m_server);
        if (result != 0) {
            m_server = nullptr;
            PlimsaLog::Warn("CLoginDlg::EnsureServer",
                            QStringLiteral("server not opened, code %1").arg(result));
            return result;
        }
        m_handedOver = false;
    }
    const bool first = JXCGetUserCount(m_server) == 0;
    if (first != m_firstStart)
        ShowFirstStart(first);
    return 0;
}

void CLoginDlg::ReleaseServer()
{
    if (m_server && !m_handedOver)
        JXCDeleteServer(m_server);
    m_server = nullptr;
}

int CLoginDlg::Finish(const QString& name, const QString& password, IVMSData* user)
{
    m_handedOver = true;
    if (m_sink)
        m_sink(m_server);
    else if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->SetServer(m_server);
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->SetLanguage(
            DAVIrovude::LanguageCode(DAVIrovude::GetAppSetting(QStringLiteral("skin/language")).toString()));
    DAVIrovude::SetUserProvider([name]() { return name; });
    ClientCfg* cfg = ClientCfg::GetInstance();
    cfg->SetRememberUser(m_remember->isChecked() || m_auto->isChecked());
    cfg->SetUserName(name);
    cfg->SetAutoLogin(m_auto->isChecked() ? 1 : 0);
    if (m_auto->isChecked())
        cfg->SetSavedSecret(password);
    cfg->OnSave();
    m_login = true;
    m_server = nullptr; // the application owns it now
    return 0;
}

int CLoginDlg::TryLogin()
{
    ShowError(QString());
    if (EnsureServer() != 0) {
        ShowError(QStringLiteral("K0054_ServerUnavailable"));
        return PLIMSA_ERR_NO_SERVER;
    }
    const QString name = m_user->text().trimmed();
    const QString password = m_password->text();
    if (m_firstStart) {
        if (DAVIrovude::checkPasswordFormat(password) == PASSWORD_INVALID) {
            ShowError(QStringLiteral("K0053_PasswordRuleDesc"));
            return PLIMSA_ERR_WEAK_PASSWORD;
        }
        if (password != m_confirm->text()) {
            ShowError(QStringLiteral("K0056_PasswordIsNotMatched"));
            return PLIMSA_ERR_PARAM;
        }
        const int created = JXCCreateAdministrator(m_server, name, password);
        if (created != 0) {
            ShowError(QStringLiteral("K2356_Fail"));
            return created;
        }
        ShowFirstStart(false);
    }
    if (name.isEmpty() || password.isEmpty()) {
        ShowError(QStringLiteral("K0051_LoginFailed"));
        return PLIMSA_ERR_LOGIN;
    }
    RefPtr<IVMSData> user;
    const int result = JXCUserLogin(m_server, name, password, user.out());
    if (result == JXC_ERR_LOGIN_WAIT) {
        // The server counts the failures of each account; it answers this without trying the password.
        ShowError(QStringLiteral("K0055_TooManyAttempts"));
        return PLIMSA_ERR_LOCKED;
    }
    if (result != 0) {
        m_password->clear();
        ShowError(result == JXC_ERR_LOGIN_FAILED ? QStringLiteral("K0051_LoginFailed")
                                                 : QStringLiteral("K2356_Fail"));
        PlimsaLog::Info("CLoginDlg::TryLogin", QStringLiteral("log-in refused, code %1").arg(result));
        return result == JXC_ERR_LOGIN_FAILED ? PLIMSA_ERR_LOGIN : result;
    }
    return Finish(name, password, user.get());
}

bool CLoginDlg::AutoLogin()
{
    ClientCfg* cfg = ClientCfg::GetInstance();
    if (!cfg->GetAutoLogin() || cfg->GetUserName().isEmpty())
        return false;
    const QString secret = cfg->GetSavedSecret();
    if (secret.isEmpty() || EnsureServer() != 0 || m_firstStart)
        return false;
    RefPtr<IVMSData> user;
    const int result = JXCUserLogin(m_server, cfg->GetUserName(), secret, user.out());
    if (result != 0) {
        // A changed password ends automatic log-in; a wait imposed on the account does not.
        if (result != JXC_ERR_LOGIN_WAIT) {
            cfg->SetAutoLogin(0);
            cfg->OnSave();
        }
        return false;
    }
    m_auto->setChecked(true);
    m_remember->setChecked(true);
    return Finish(cfg->GetUserName(), secret, user.get()) == 0;
}

void CLoginDlg::OnDelayLoading()
{
    if (EnsureServer() != 0)
        ShowError(QStringLiteral("K0054_ServerUnavailable"));
}

void CLoginDlg::OnConfirm()
{
    if (TryLogin() == 0)
        FrameLessDialog::OnConfirm();
}

void CLoginDlg::OnCancel()
{
    ReleaseServer();
    FrameLessDialog::OnCancel();
}
