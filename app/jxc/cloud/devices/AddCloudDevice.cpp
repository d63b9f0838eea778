/*
 * Adds a cloud device from a typed form, or renames an existing one once SetData has supplied it.
 * An add takes one of two routes: a direct add writes a device record to the data server at once,
 * while the other binds the device at the cloud on a worker and then stores it under the chosen
 * account. Results of an add end in Finish, which reports a failure, closes the dialog or clears
 * it for the next device. m_waiting keeps a second add or rename from starting while a cloud task
 * runs, and m_result keeps the last result.
 */
#include "cloud/devices/AddCloudDevice.h"

#include "ui_AddCloudDevice.h"

#include "base/DataServer.h"
#include "base/CloudServers.h"
#include "cloud/CloudTask.h"
#include "cloud/rules/AddCloudDeviceRules.h"
#include "cloud/rules/CloudAccountRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSCloudAccountWMK.h"
#include "Dovrel/VMSCloudConfig.h"
#include "JXBase/CJXString.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>

namespace {
using namespace AddCloudDeviceRules;
constexpr int kWidth = 400;
constexpr int kHeight = 400;
constexpr int kContinueWidth = 120;
// Item data of the log-in-free entry. Real accounts carry their index in m_accounts, which starts
// at 0, so -1 cannot clash with one.
constexpr int kLoginFreeData = -1;
constexpr int kFailureLevel = 1;
constexpr int kSuccessLevel = 0;
// What the notice of an add that did not happen reads by (the general "add failed").
constexpr int kNotAdded = -1;
const QString kCloudDeviceUser = QStringLiteral("adminapp");
const QString kLoopback = QStringLiteral("127.0.0.1");

// Keys are looked up in the "QObject" context, so a translation filed under the dialog's class
// name would not be found and the key itself would show.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const QString& title, const QString& text, int level)
{
    ZODUD::NotifierManager::instance().notify(title, text, level, QStringLiteral("#"));
}

// Line breaks are removed, not replaced by spaces: "a", a line break and "b" become "ab". Blanks
// at both ends go last, so those next to a removed break at an end are trimmed too.
QString OneLine(const QString& text)
{
    QString line = text;
    line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return line.trimmed();
}
} // namespace

// The dialog starts in its add form; SetData turns it into the edit form. setupUi has to run
// before InitAddForm and SetTexts, since both reach the widgets it creates through m_ui.
AddCloudDevice::AddCloudDevice(QWidget* parent, JXCServer* server)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::AddCloudDeviceClass>()), m_server(server)
{
    setObjectName(QStringLiteral("AddCloudDevice"));
    SetDefaultButton(NoButton);
    auto* form = new QWidget(this);
    m_ui->setupUi(form);
    SetMainWidget(form, true);
    InitAddForm();
    SetTexts();
    resize(kWidth, kHeight);
}

// Defined here, where the generated form class is complete, because destroying m_ui needs its full
// definition.
AddCloudDevice::~AddCloudDevice() = default;

JXCServer* AddCloudDevice::Server() const
{
    return DataServer(m_server);
}

void AddCloudDevice::InitAddForm()
{
    SetTitle(Tr("K0007_Add"));
    m_ui->confirmBtn->hide();
    m_ui->widget8->hide();
    m_ui->addMgrChk->setChecked(true);
    m_ui->addGroupChk->setChecked(true);
    m_ui->continueBtn->setFixedWidth(kContinueWidth);
    // The positions of these items double as method values: other methods compare currentIndex()
    // with kMethodCode and kMethodAccount, so the items must stay in the order of those constants.
    m_ui->methodCbx->clear();
    m_ui->methodCbx->addItem(Tr("K9359_Methodtoadd_Verification"), int(kMethodCode));
    m_ui->methodCbx->addItem(Tr("K9358_Methodtoadd_Account"), int(kMethodAccount));
    connect(m_ui->cloudIdEdt, &QLineEdit::textChanged, this, &AddCloudDevice::OnTextChanged);
    connect(m_ui->methodCbx, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AddCloudDevice::OnMethodIndexChanged);
    connect(m_ui->cloudAccountCbx, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AddCloudDevice::OnAccountIndexChanged);
    connect(m_ui->continueBtn, &QPushButton::clicked, this, &AddCloudDevice::OnContinueClick);
    connect(m_ui->addDeviceBtn, &QPushButton::clicked, this, &AddCloudDevice::OnAddDevice);
    connect(m_ui->confirmBtn, &QPushButton::clicked, this, &AddCloudDevice::OnConfirmClick);
    connect(m_ui->cancelBtn, &QPushButton::clicked, this, &AddCloudDevice::OnCancelClick);
    LoadAccounts();
    // The method items were added before the signal was connected, so no slot has yet seen the
    // initial selection; this call brings the panels in line with it.
    OnMethodIndexChanged(kMethodCode);
}

void AddCloudDevice::SetTexts()
{
    m_ui->devNameLbl->setText(Tr("K0400_DeviceName"));
    m_ui->cloudIdLbl->setText(Tr("K4736_CloudDevId"));
    m_ui->methodLbl->setText(Tr("K9357_Methodtoadd_Methodtoadd"));
    m_ui->codeLbl->setText(Tr("K9359_Methodtoadd_Verification"));
    m_ui->userLbl->setText(Tr("K0001_Username"));
    m_ui->pwdLbl->setText(Tr("K0005_Password"));
    m_ui->cloudAccountLbl->setText(Tr("K0441_CloudAdd"));
    m_ui->addMgrLbl->setText(Tr("K353_AddManage"));
    m_ui->addGroupLbl->setText(Tr("K0444_Add2Group"));
    m_ui->continueBtn->setText(Tr("K0007_Add") + QLatin1Char('/') + Tr("K9571_Password_Countinue"));
    m_ui->addDeviceBtn->setText(Tr("K0007_Add"));
    m_ui->confirmBtn->setText(Tr("K0420_Confirm"));
    m_ui->cancelBtn->setText(Tr("K0421_Cancel"));
}

// Maps the kind of cloud ID to a platform type: 1 for um, 2 for the rest. The result can be empty,
// and LoadAccounts tests for that.
RefPtr<VMSCloudConfig> AddCloudDevice::GetConfigForCloudId(bool um) const
{
    return RefPtr<VMSCloudConfig>(GetCloudConfigByType(um ? 1 : 2, Server()));
}

// Rebuilds the account list and the combo box together, because the item data are indexes into
// m_accounts and would point at wrong records if only one of them were renewed.
void AddCloudDevice::LoadAccounts()
{
    m_accounts.reset(IVMSList::CreateObject());
    // Clearing and filling would otherwise announce index changes while the list is half built.
    const QSignalBlocker block(m_ui->cloudAccountCbx);
    m_ui->cloudAccountCbx->clear();
    m_loginFree = false;
    // Without a platform-2 configuration there is no log-in-free account to offer.
    const RefPtr<VMSCloudConfig> config = GetConfigForCloudId(false);
    if (config && !CloudAccountRules::IsGuest(config->GetAccount())) {
        m_ui->cloudAccountCbx->addItem(Tr("K364_LoginFreeAccount"), kLoginFreeData);
        m_loginFree = true;
    }
    JXCServer* server = Server();
    if (!server)
        return;
    JXCGetVMSObjectAll(server, VMS_OBJ_CLOUD, m_accounts.get());
    for (int i = 0; i < m_accounts->GetCount(); ++i) {
        const auto* account = dynamic_cast<const IVMSDataCloud*>(m_accounts->At(i));
        if (!account || !account->IsEnabled())
            continue;
        // The log-in-free entry stands in for guest accounts; when it is not offered, enabled
        // guest accounts are listed like the others.
        if (m_loginFree && CloudAccountRules::IsGuest(account->GetUser()))
            continue;
        // The item carries the account's index in m_accounts, not its row, since skipped accounts
        // make the two differ. With no log-in-free entry, account 0 disabled and account 1
        // enabled, row 0 carries 1.
        m_ui->cloudAccountCbx->addItem(account->GetUser(), i);
    }
}

// Swaps the input panels of the two methods. Any other index, such as the -1 of an empty combo
// box, leaves them as they are.
void AddCloudDevice::OnMethodIndexChanged(int index)
{
    if (index == kMethodCode) {
        m_ui->widget4->show();
        m_ui->widget5->hide();
        m_ui->widget6->hide();
    } else if (index == kMethodAccount) {
        m_ui->widget4->hide();
        m_ui->widget5->show();
        m_ui->widget6->show();
    }
}

// Nothing has to follow a new choice at once: GetSelectedAccount reads the combo box when an add
// needs it.
void AddCloudDevice::OnAccountIndexChanged(int) {}

// A um ID allows only the account method, so that method is selected and locked. Typing a
// different kind of ID unlocks the box but does not bring back the method chosen earlier. The
// account row is touched only while no fixed account was given through SetData.
void AddCloudDevice::OnTextChanged(const QString& text)
{
    const bool um = IsUm(text, true);
    if (!m_account)
        m_ui->widget7->setVisible(!um);
    if (um) {
        m_ui->methodCbx->setCurrentIndex(kMethodAccount);
        m_ui->methodCbx->setEnabled(false);
    } else {
        m_ui->methodCbx->setEnabled(true);
    }
}

// An account alone fixes the target of an add and hides the choice of accounts. A device as well
// switches to editing, where OnConfirmClick needs both. The account is taken first, because
// filling in the cloud ID runs OnTextChanged, which looks at m_account.
void AddCloudDevice::SetData(IVMSDataCloud* account, IVMSDataCloudDev* device)
{
    if (account) {
        m_account = RefPtr<IVMSDataCloud>::Share(account);
        m_ui->widget7->hide();
        m_ui->widget8->show();
        m_ui->widget9->hide();
    }
    if (!device)
        return;
    SetTitle(Tr("K4528_BtnEditPort"));
    m_device = RefPtr<IVMSDataCloudDev>::Share(device);
    m_ui->devNameEdt->setText(device->GetName());
    m_ui->cloudIdEdt->setText(device->GetCloudId());
    m_ui->codeEdt->setText(device->GetToken());
    m_ui->cloudIdEdt->setEnabled(false);
    // Has to come after the cloud ID is set: OnTextChanged enables this box again for an ID that
    // is not um.
    m_ui->methodCbx->setEnabled(false);
    m_ui->codeEdt->setEnabled(false);
    m_ui->continueBtn->hide();
    m_ui->addDeviceBtn->hide();
    m_ui->confirmBtn->show();
    m_ui->widget3->hide();
    m_ui->widget4->hide();
    m_ui->widget8->hide();
}

// Tells the user what is wrong before returning false, so callers just stop. A device that came
// from a share is flagged to the rules, which get the raw field texts.
bool AddCloudDevice::CheckInput()
{
    const bool shared = m_device && m_device->IsFromShare();
    const int code = AddCloudDeviceRules::CheckInput(m_ui->devNameEdt->text(), m_ui->cloudIdEdt->text(),
                                                     m_ui->methodCbx->currentIndex(), m_ui->codeEdt->text(),
                                                     m_ui->userEdt->text(), shared);
    if (code == 0)
        return true;
    ShowAddError(code);
    return false;
}

// The log-in-free entry is recognised by its translated label, so this key must stay the same as
// the one LoadAccounts adds the entry with.
bool AddCloudDevice::IsDirectAdd() const
{
    return AddCloudDeviceRules::IsDirectAdd(static_cast<bool>(m_account),
                                            m_ui->cloudAccountCbx->currentText(), Tr("K364_LoginFreeAccount"),
                                            m_ui->cloudIdEdt->text());
}

// An account fixed by SetData wins over the combo box. Null means the log-in-free entry or no
// selection. The pointer is borrowed from m_account or m_accounts, so it must not outlive a reload
// of the list unless the caller takes a reference.
IVMSDataCloud* AddCloudDevice::GetSelectedAccount() const
{
    if (m_account)
        return m_account.get();
    const int index = m_ui->cloudAccountCbx->currentData().toInt();
    // The validity test matters because toInt() of an empty variant gives 0, which would pass for
    // the first account.
    if (index == kLoginFreeData || !m_ui->cloudAccountCbx->currentData().isValid() || !m_accounts)
        return nullptr;
    return dynamic_cast<IVMSDataCloud*>(m_accounts->At(index));
}

// Acts for whichever main button is showing: SetData hides the add button and shows the confirm
// button, so the same call adds in one form and renames in the other.
void AddCloudDevice::OnConfirm()
{
    if (m_ui->addDeviceBtn->isVisible())
        OnAddDevice();
    else if (m_ui->confirmBtn->isVisible())
        OnConfirmClick();
}

void AddCloudDevice::OnCancelClick()
{
    OnClose();
}

void AddCloudDevice::OnAddDevice()
{
    Add(false);
}

void AddCloudDevice::OnContinueClick()
{
    Add(true);
}

// A direct add is finished when this returns; a bind through an account normally finishes later,
// in the task's completion, which is why keepOpen is passed along.
void AddCloudDevice::Add(bool keepOpen)
{
    if (m_waiting || !CheckInput())
        return;
    if (IsDirectAdd())
        Finish(AddToDeviceList(), keepOpen);
    else
        BindToAccount(keepOpen);
}

// Builds the record the cloud calls work from. The account's user and password go into separate
// fields from the device's own, which BindToAccount fills in for the account method.
RefPtr<IVMSDataDEV> AddCloudDevice::BindRecord(IVMSDataCloud* account) const
{
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetCloudID(m_ui->cloudIdEdt->text());
    device->SetName(m_ui->devNameEdt->text());
    device->SetConnMode(IsUm(m_ui->cloudIdEdt->text(), true) ? kConnUm : kConnOther);
    device->SetAccount(account->GetUser());
    device->SetAccountPwd(account->GetPwd());
    return device;
}

void AddCloudDevice::BindToAccount(bool keepOpen)
{
    IVMSDataCloud* account = GetSelectedAccount();
    if (!account) {
        // nothing to bind to: nothing was added, whatever an earlier add left in the result, and the typed
        // device stays for another try
        ShowAddError(kNotAdded);
        return;
    }
    const bool um = IsUm(m_ui->cloudIdEdt->text(), true);
    RefPtr<IVMSDataDEV> device = BindRecord(account);
    const RefPtr<VMSCloudConfig> config = GetConfigForCloudId(um);
    const int method = m_ui->methodCbx->currentIndex();
    if (method == kMethodCode) {
        device->SetVerifiCodeValue(m_ui->codeEdt->text());
    } else if (method == kMethodAccount) {
        device->SetUser(m_ui->userEdt->text());
        device->SetPwd(m_ui->pwdEdt->text());
    } else {
        Finish(AddToDeviceList(), keepOpen);
        return;
    }
    // Set before the task starts, so that another click is ignored until the completion clears it,
    // or the code below does when no task could be started.
    m_waiting = true;
    const bool started = CloudTask::Run(
        this,
        [device, config, method]() {
            if (method == kMethodCode) {
                // These four only receive what the call hands back; the result code alone decides
                // what follows.
                CJXString info1;
                CJXString info2;
                int value1 = 0;
                int value2 = 0;
                return VMSCloudAccountWMK::BindDevice(device.get(), config.get(), info1, info2, value1,
                                                      value2);
            }
            tag_WMKCLOUD_BINDINFO check{};
            int result = VMSCloudAccountWMK::DeviceBindCheck(device.get(), config.get(), &check);
            if (result != 0)
                return result;
            // The check can succeed and still say that the device may not be added. That gets its
            // own code, and DeviceAddByID is not called.
            if (check.canAdd != 1)
                return int(kNotAddable);
            tag_WMKCLOUD_DEVINFO info{};
            result = VMSCloudAccountWMK::DeviceAddByID(device.get(), config.get(), &info);
            return result;
        },
        [this, keepOpen](int result) {
            // The device is stored only after the cloud has accepted it. AddToDeviceList shows its
            // own notices about a duplicate or refused record, while Finish works with the cloud's
            // answer.
            m_waiting = false;
            if (result == 0)
                AddToDeviceList();
            Finish(result, keepOpen);
        });
    if (!started)
        m_waiting = false;
}

int AddCloudDevice::AddToDeviceList()
{
    // With the box unticked there is nothing to store, and 0 lets the caller finish as a success.
    if (!m_ui->addMgrChk->isChecked())
        return 0;
    JXCServer* server = Server();
    if (!server)
        return -1;
    const int method = m_ui->methodCbx->currentIndex();
    // A direct add creates a device record of its own on the server. Otherwise the device is added
    // to the selected account's record, and that account is updated.
    if (IsDirectAdd()) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        const QString cloudId = OneLine(m_ui->cloudIdEdt->text());
        device->SetName(OneLine(m_ui->devNameEdt->text()));
        device->SetCloudID(cloudId);
        // The form asks for no network address, so loopback fills the field and the address mode
        // below is set to cloud.
        device->SetAddress(kLoopback);
        device->SetUser(m_ui->userEdt->text().trimmed());
        device->SetPwd(m_ui->pwdEdt->text().trimmed());
        if (method == kMethodCode)
            device->SetVerifiCodeValue(m_ui->codeEdt->text().trimmed());
        device->SetSynced(false);
        device->SetGrouped(m_ui->addGroupChk->isChecked());
        device->SetConnMode(IsUm(cloudId, false) ? kConnUm : kConnOther);
        if (method == kMethodAccount)
            device->SetCloudLoginType(kCloudLoginDeviceAccount);
        device->SetAddressMode(kAddressModeCloud);
        device->SetType(kDeviceTypeCloud);
        device->SetEnabled(true);
        RefPtr<IVMSList> configs(IVMSList::CreateObject());
        JXCGetVMSObjectAll(server, VMS_OBJ_CLOUD_CONFIG, configs.get());
        // The choice reads the connection mode and log-in type back from the record, so both must
        // be set above. A negative index means that no configuration fits, and the typed user then
        // stays.
        const DirectConfig choice =
            ChooseDirectConfig(configs->GetCount(), device->GetConnMode(), device->GetCloudLoginType());
        if (choice.configIndex >= 0) {
            device->SetCloud(choice.cloud);
            // Some choices replace the typed user with the fixed cloud one. This comes before the
            // URL is built from the record.
            if (choice.cloudUser)
                device->SetUser(kCloudDeviceUser);
            QString url;
            if (auto* config = dynamic_cast<VMSCloudConfig*>(configs->At(choice.configIndex)))
                config->GetCloudidUrl(device.get(), url, kCloudDeviceUser);
            device->SetAccessUrl(url);
        }
        // Comes after the configuration's choice on purpose: a selected account's ID replaces the
        // cloud value set there.
        if (IVMSDataCloud* account = GetSelectedAccount())
            device->SetCloud(account->GetID());
        device->UpdateDeviceURL();
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        list->Add(device.get());
        return JXCCreateData(server, VMS_CAT_DEVICE, list.get());
    }
    IVMSDataCloud* account = GetSelectedAccount();
    if (!account)
        return m_result;
    RefPtr<IVMSDataCloudDev> device(IVMSDataCloudDev::CreateObject());
    device->SetCloudId(m_ui->cloudIdEdt->text());
    device->SetName(m_ui->devNameEdt->text());
    device->SetToken(m_ui->codeEdt->text());
    device->SetUser(m_ui->userEdt->text());
    device->SetPwd(m_ui->pwdEdt->text());
    device->SetGrouped(m_ui->addGroupChk->isChecked());
    if (method == kMethodAccount) {
        device->SetRQDevice(kRQNoEditNoShare);
        device->SetShareSwitch(true);
    }
    RefPtr<IVMSArray> devices(IVMSArray::CreateObject());
    devices->Add(device.get());
    // This changes the account record held here first. The server is asked to store it only when
    // the record reports neither a duplicate nor a pending sync.
    const int added = account->AddDevice(devices.get());
    if (added == IVMSDataCloud::kAddNeedsSync) {
        Notify(Tr("K2356_Fail"), Tr("K8714_DeviceExistWaitSync"), kFailureLevel);
    } else if (added == IVMSDataCloud::kAddDuplicate) {
        Notify(Tr("K2356_Fail"), Tr("K0110_CloudDup"), kFailureLevel);
    } else {
        const int stored = JXCUpdateData(server, VMS_CAT_CLOUD, account);
        // A refused device must not come back with the account's next write.
        if (stored != 0)
            account->ClearDevices();
        // The server can find a duplicate that the local record did not know of; the user gets the
        // same notice for both.
        if (stored == JXC_ERR_DEV_EXIST)
            Notify(Tr("K2356_Fail"), Tr("K0110_CloudDup"), kFailureLevel);
        else if (stored != 0)
            Notify(Tr("K2356_Fail"), Tr("K0517_AddFail"), kFailureLevel);
        else
            Notify(Tr("K4712_Success"), Tr("K4712_Success"), kSuccessLevel);
    }
    return m_result;
}

// On failure the dialog stays open with the typed values, ready for another try. On success it
// closes, or with keepOpen empties the text fields for the next device; the selected account and
// the ticked boxes are not reset.
void AddCloudDevice::Finish(int result, bool keepOpen)
{
    m_result = result;
    if (result != 0) {
        ShowAddError(result);
        return;
    }
    if (!keepOpen) {
        accept();
        return;
    }
    m_ui->devNameEdt->clear();
    m_ui->cloudIdEdt->clear();
    m_ui->codeEdt->clear();
    m_ui->userEdt->clear();
    m_ui->pwdEdt->clear();
}

// Renames the device at the cloud first and changes the record in m_device only after that
// succeeds, so a refusal leaves the old name in place and the dialog open.
void AddCloudDevice::OnConfirmClick()
{
    if (m_waiting || !CheckInput() || !m_account || !m_device)
        return;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    device->SetCloudID(m_ui->cloudIdEdt->text());
    device->SetName(m_ui->devNameEdt->text());
    device->SetAccount(m_account->GetUser());
    device->SetAccountPwd(m_account->GetPwd());
    const RefPtr<VMSCloudConfig> config = GetConfigForCloudId(IsUm(m_ui->cloudIdEdt->text(), false));
    // A shared device gets a memo name instead of a new device name. The flag is read once here,
    // so the cloud call and the later change to the record agree.
    const bool shared = m_device->IsFromShare();
    // Copied before the task starts: the completion must store the name that was sent, even if the
    // field is edited meanwhile.
    const QString name = m_ui->devNameEdt->text();
    m_waiting = true;
    const bool started = CloudTask::Run(
        this,
        [device, config, shared]() {
            return shared ? VMSCloudAccountWMK::EditDeviceMemo(device.get(), config.get())
                          : VMSCloudAccountWMK::EditDeviceName(device.get(), config.get());
        },
        [this, shared, name](int result) {
            m_waiting = false;
            m_result = result;
            if (result != 0) {
                ShowAddError(result);
                return;
            }
            // The edited device shows what the cloud now holds, so that its client devices can follow.
            if (shared)
                m_device->SetMemoName(name);
            else
                m_device->SetName(name);
            accept();
        });
    if (!started)
        m_waiting = false;
}

// Input checks, cloud answers and server errors all pass through the same mapping from code to
// text key. The temporary UTF-8 buffer lives until the whole call has ended, so the pointer given
// to Tr stays valid.
void AddCloudDevice::ShowAddError(int code)
{
    Notify(Tr("K2356_Fail"), Tr(ErrorKey(code).toUtf8().constData()), kFailureLevel);
}
