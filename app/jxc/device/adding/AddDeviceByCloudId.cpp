/*
 * Adapts the form for devices with an IP address to devices reached by a cloud ID. Init hides the
 * rows that do not apply and offers two methods, verification code or account. The two slots keep
 * the user row, the password label and the method in step with the typed ID, because an ID with
 * the account prefix forces the account method. CollectNewDevices checks the input, builds one
 * device record and picks the cloud configuration from the ID and the method.
 */
#include "device/adding/AddDeviceByCloudId.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSCloudConfig.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/LineEditByLimit.h"
#include "Plimsa/PasswordEdit.h"
#include "Plimsa/autoFitCheckBox.h"
#include "Plimsa/autoFitLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kAddressModeCloudId = 5;
constexpr int kConnModeAccount = 2;
constexpr int kConnModeDirect = 1;
constexpr uint32_t kCloudValueAccount = 20000;
constexpr uint32_t kCloudValueMarker = 30000;
constexpr int kTwoPlatforms = 2;
} // namespace

const QString AddDeviceByCloudId::kCloudMarkerUser = QStringLiteral("prlxddku");

bool AddDeviceByCloudId::IsAccountCloudId(const QString& cloudId)
{
    // Case matters: "um12" matches, "UM12" does not. The size test comes first because at(1) needs
    // two characters.
    return cloudId.size() >= 2 && cloudId.at(0) == QLatin1Char('u') && cloudId.at(1) == QLatin1Char('m');
}

void AddDeviceByCloudId::Init(int mode, IVMSData* data, int reloginForm)
{
    // The base class sets the form up first; the calls below then change its rows and labels.
    AddDeviceByIP::Init(mode, data, reloginForm);
    SetRow(lbldevtype, cbxDeviceType, false);
    lblDevAddress->setText(tr("K4736_CloudDevId"));
    SetRow(lblssl, m_ChkSSL, false);
    SetRow(lblDevPort, m_EdtDevPort, false);
    SetRow(lblDevPro, cbxDevicePro, false);
    SetRow(lblDevUser, m_EdtDevUserName, false);
    SetRow(lblStreamPro, cbxStreamPro, false);
    lblDevPwd->setText(tr("K7046_VerificationCode"));
    m_EdtDevPwd->clear();
    SetRow(lblEventServer, cbxEventServer, true);
    SetRow(lblCloudAddMethod, cbxCloudAddMethod, true);
    lblCloudAddMethod->setText(tr("K9357_Methodtoadd_Methodtoadd"));
    cbxCloudAddMethod->clear();
    // The order of the two items has to match kMethodVerification (0) and kMethodAccount (1), as
    // the code compares the index with them.
    cbxCloudAddMethod->addItem(tr("K9359_Methodtoadd_Verification"));
    cbxCloudAddMethod->addItem(tr("K9358_Methodtoadd_Account"));
    UpdatePortMappingRows(false, false, false, false);
    SetRow(lblBatchAdd, m_ChkBatchAdd, false);
    lblBatchDevAdd->hide();
    // Removed from the highest index down, because taking out 2 first would shift the old 3 and 4
    // to other places.
    for (int index : {4, 3, 2})
        cbxDeviceType->removeItem(index);
    m_ChkAddOffline->setEnabled(false);
    connect(m_EdtDevAddress, &QLineEdit::textChanged, this, &AddDeviceByCloudId::EditChangedSlot,
            Qt::UniqueConnection);
    connect(cbxCloudAddMethod, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &AddDeviceByCloudId::MethodChangedSlot, Qt::UniqueConnection);
    if (auto* device = dynamic_cast<IVMSDataDEV*>(data)) {
        // An existing record brings back its own method. The user row is shown here directly,
        // without relying on the combo box's signal.
        if (device->GetCloudLoginType() == kCloudLoginAccount) {
            SetRow(lblDevUser, m_EdtDevUserName, true);
            lblDevPwd->setText(tr("K0005_Password"));
            cbxCloudAddMethod->setCurrentIndex(kMethodAccount);
        } else {
            cbxCloudAddMethod->setCurrentIndex(kMethodVerification);
        }
    }
}

void AddDeviceByCloudId::MethodChangedSlot(int index)
{
    if (index >= kMethodAccount) {
        SetRow(lblDevUser, m_EdtDevUserName, true);
        lblDevPwd->setText(tr("K0005_Password"));
    } else {
        SetRow(lblDevUser, m_EdtDevUserName, false);
        lblDevPwd->setText(tr("K7046_VerificationCode"));
        // A password typed for an account is not kept as a verification code. An index of -1, when
        // the combo box is emptied, also ends here.
        m_EdtDevPwd->clear();
    }
}

void AddDeviceByCloudId::EditChangedSlot(const QString& text)
{
    // One character cannot decide the prefix, so the form stays as it is until there are two.
    if (text.size() < 2)
        return;
    // The rows are set directly because setCurrentIndex sends no signal when the account method is
    // already chosen. The method is then locked, since the prefix leaves no choice.
    if (IsAccountCloudId(text)) {
        SetRow(lblDevUser, m_EdtDevUserName, true);
        lblDevPwd->setText(tr("K0005_Password"));
        cbxCloudAddMethod->setCurrentIndex(kMethodAccount);
        cbxCloudAddMethod->setEnabled(false);
        return;
    }
    if (m_mode != ADD_MODE_EDIT_CLOUD_ID)
        cbxCloudAddMethod->setEnabled(true);
    // Brings the rows back in line after an account ID was changed to another one. With the
    // verification method this also empties the code field at each such edit of the ID.
    MethodChangedSlot(cbxCloudAddMethod->currentIndex());
}

// Stops at the first input that fails, before anything is added. The list is not emptied, so the
// new device joins what it already holds.
int AddDeviceByCloudId::CollectNewDevices(IVMSArray* out)
{
    if (!out)
        return -1;
    QString name = m_EdtDevName->text();
    // Line breaks inside the name go first and blanks at the edges after them: " Cam\n1 " becomes
    // "Cam1".
    name.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    name = name.trimmed();
    if (name.isEmpty())
        return Fail(m_EdtDevName, "K1001_DevNameEmpty", kAddErrNameEmpty);
    const QString cloudId = m_EdtDevAddress->text().trimmed();
    if (cloudId.isEmpty())
        return Fail(m_EdtDevAddress, "K7065_CloudIdEmpty", -1);
    RefPtr<IVMSDataDEV> device(dynamic_cast<IVMSDataDEV*>(VMSCreateObject(VMS_OBJ_DEV)));
    if (!device)
        return -1;
    const int method = cbxCloudAddMethod->currentIndex();
    device->SetName(name);
    device->SetAddress(QStringLiteral("127.0.0.1"));
    device->SetCloudID(cloudId);
    device->SetUser(m_EdtDevUserName->text().trimmed());
    // The code or password as typed: blanks at the edges can be part of it.
    device->SetPwd(m_EdtDevPwd->text());
    if (method == kMethodVerification)
        device->SetVerifiCodeValue(m_EdtDevPwd->text());
    device->SetSynced(false);
    device->SetGrouped(m_ChkSyncGroup->isChecked());
    // The connection mode follows the prefix of the ID, while the log-in type below follows the
    // chosen method, so the two can differ.
    device->SetConnMode(IsAccountCloudId(cloudId) ? kConnModeAccount : kConnModeDirect);
    if (method == kMethodAccount)
        device->SetCloudLoginType(kCloudLoginAccount);
    device->SetAddressMode(kAddressModeCloudId);
    device->SetType(VMS_DEV_CLOUD);
    device->SetEnabled(true);
    if (cbxEventServer->count() > 0 && cbxEventServer->currentIndex() >= 0)
        device->SetEventSVR(cbxEventServer->currentData().toUInt());

    JXCServer* server = GetServer();
    RefPtr<IVMSList> configs(IVMSList::CreateObject());
    if (server)
        JXCGetVMSObjectAll(server, VMS_OBJ_CLOUD_CONFIG, configs.get());
    // Relies on the order of exactly two configurations; with another number, or no server,
    // neither cloud value nor access URL is set here. "um12" takes the first and 20000. "ab12"
    // takes the second: with an account it keeps the typed user and 20000, with a verification
    // code it gets the marker user and 30000.
    if (configs->GetCount() == kTwoPlatforms) {
        VMSCloudConfig* config = nullptr;
        uint32_t cloud = kCloudValueAccount;
        if (device->GetConnMode() == kConnModeAccount) {
            config = dynamic_cast<VMSCloudConfig*>(configs->At(0));
        } else {
            config = dynamic_cast<VMSCloudConfig*>(configs->At(1));
            if (device->GetCloudLoginType() != kCloudLoginAccount) {
                device->SetUser(kCloudMarkerUser);
                cloud = kCloudValueMarker;
            }
        }
        device->SetCloud(cloud);
        QString url;
        if (config && config->GetCloudidUrl(device.get(), url, kCloudMarkerUser))
            device->SetAccessUrl(url);
    }
    out->Add(device.get());
    // The secret does not stay in the form once the device has been handed over.
    m_EdtDevPwd->clear();
    return 0;
}
