/*
 * Builds the cloud log-in form in its add and edit variants and keeps its check boxes consistent.
 * Both constructors load the same form through Build, then connect the handlers, fill the fields
 * and finally apply the two switches. A toggled box passes the state of both boxes to
 * CloudAccountRules and writes the answer into the other box.
 */
#include "cloud/account/AddCloudDlg.h"

#include "ui_AddCloudDlg.h"

#include "cloud/rules/CloudAccountRules.h"

#include "Plimsa/Customization.h"

#include <QCoreApplication>

namespace {
constexpr int kWidth = 380;
constexpr int kHeight = 240;
} // namespace

bool AddCloudDlg::DefaultAutoLoginSwitch()
{
    return ZODUD::Customization().GetCloudAutoLogin();
}

bool AddCloudDlg::DefaultSavePasswordSwitch()
{
    return ZODUD::Customization().GerSavePassword();
}

AddCloudDlg::AddCloudDlg(QWidget* parent, bool autoLoginSwitch, bool savePasswordSwitch)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui::cloudlogin>()),
      m_autoLoginSwitch(autoLoginSwitch), m_savePasswordSwitch(savePasswordSwitch)
{
    Build();
    connect(m_ui->checkBox, &QCheckBox::clicked, this, &AddCloudDlg::OnEnableClicked);
    connect(m_ui->checkBox_AutoLogin, &QCheckBox::toggled, this, &AddCloudDlg::OnAutoLoginToggled);
    connect(m_ui->checkBox_Save, &QCheckBox::toggled, this, &AddCloudDlg::OnSavePasswordToggled);
    ShowAutoLoginBox();
    ShowSavePasswordBox();
}

// The handlers are connected before the boxes are filled, so setting a stored value already runs
// the rule that ties the two boxes together.
AddCloudDlg::AddCloudDlg(const QString& user, const QString& password, bool autoLogin, bool savePassword,
                         QWidget* parent, bool autoLoginSwitch, bool savePasswordSwitch)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui::cloudlogin>()),
      m_autoLoginSwitch(autoLoginSwitch), m_savePasswordSwitch(savePasswordSwitch)
{
    Build();
    connect(m_ui->checkBox_AutoLogin, &QCheckBox::toggled, this, &AddCloudDlg::OnAutoLoginToggled);
    connect(m_ui->checkBox_Save, &QCheckBox::toggled, this, &AddCloudDlg::OnSavePasswordToggled);
    m_ui->checkBox->hide();
    m_ui->edtusr->setEnabled(false);
    m_ui->edtusr->setText(user);
    m_ui->edtpwd->setText(password);
    m_ui->checkBox_AutoLogin->setChecked(autoLogin);
    m_ui->checkBox_Save->setChecked(savePassword);
    // Comes after the stored values are set: a switch that is off hides its box and unticks it,
    // whatever the account had stored.
    ShowAutoLoginBox();
    ShowSavePasswordBox();
}

// Defined here because unique_ptr needs the complete Ui::cloudlogin type to delete it, and the
// header only declares that type.
AddCloudDlg::~AddCloudDlg() = default;

void AddCloudDlg::Build()
{
    setObjectName(QStringLiteral("AddCloudDlg"));
    auto* form = new QWidget(this);
    m_ui->setupUi(form);
    SetMainWidget(form, true);
    resize(kWidth, kHeight);
    SetDefaultButton(ConfirmButton);
}

QString AddCloudDlg::GetUser() const
{
    return m_ui->edtusr->text();
}

QString AddCloudDlg::GetPassword() const
{
    return m_ui->edtpwd->text();
}

bool AddCloudDlg::IsEnableChecked() const
{
    return m_ui->checkBox->isChecked();
}

bool AddCloudDlg::IsAutoLoginChecked() const
{
    return m_ui->checkBox_AutoLogin->isChecked();
}

bool AddCloudDlg::IsSavePasswordChecked() const
{
    return m_ui->checkBox_Save->isChecked();
}

void AddCloudDlg::ShowAutoLoginBox()
{
    m_ui->checkBox_AutoLogin->setText(QCoreApplication::translate("QObject", "K0084_AutoLogin"));
    if (m_autoLoginSwitch) {
        m_ui->checkBox_AutoLogin->show();
    } else {
        m_ui->checkBox_AutoLogin->hide();
        // A hidden box must read as unticked, because the caller asks IsAutoLoginChecked without
        // knowing the switch.
        m_ui->checkBox_AutoLogin->setChecked(false);
    }
}

void AddCloudDlg::ShowSavePasswordBox()
{
    m_ui->checkBox_Save->setText(QCoreApplication::translate("QObject", "K0083_LoginSave"));
    if (m_savePasswordSwitch) {
        m_ui->checkBox_Save->show();
    } else {
        m_ui->checkBox_Save->hide();
        m_ui->checkBox_Save->setChecked(false);
    }
}

void AddCloudDlg::OnEnableClicked(bool checked)
{
    // Connected to clicked, not toggled, so it answers the user's click and not a change made by
    // code. Unticking also empties the password, so none is returned for an account added
    // disabled.
    m_ui->edtpwd->setEnabled(checked);
    if (!checked)
        m_ui->edtpwd->clear();
}

void AddCloudDlg::OnAutoLoginToggled(bool)
{
    CloudAccountRules::Boxes boxes;
    boxes.autoLogin = m_ui->checkBox_AutoLogin->isChecked();
    boxes.savePassword = m_ui->checkBox_Save->isChecked();
    boxes = CloudAccountRules::OnAutoLoginToggled(boxes, m_savePasswordSwitch);
    // setChecked emits toggled only when the value changes, so the two handlers stop calling each
    // other once the boxes hold the answer.
    m_ui->checkBox_Save->setChecked(boxes.savePassword);
}

void AddCloudDlg::OnSavePasswordToggled(bool)
{
    CloudAccountRules::Boxes boxes;
    boxes.autoLogin = m_ui->checkBox_AutoLogin->isChecked();
    boxes.savePassword = m_ui->checkBox_Save->isChecked();
    boxes = CloudAccountRules::OnSavePasswordToggled(boxes, m_savePasswordSwitch);
    m_ui->checkBox_AutoLogin->setChecked(boxes.autoLogin);
}
