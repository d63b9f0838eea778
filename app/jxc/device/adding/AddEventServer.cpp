/*
 * Turns the form for adding a device by address into one for an event server. Init runs the
 * inherited setup, then fixes the type, fills in a port and switches off the rows that do not
 * apply. CollectNewDevices later reads the same widgets, checks them in order and stops at the
 * first bad one, so a record reaches the output array only when every check has passed.
 */
#include "device/adding/AddEventServer.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/LineEditByLimit.h"
#include "Plimsa/PasswordEdit.h"
#include "Plimsa/autoFitCheckBox.h"
#include "Plimsa/autoFitLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kEventServerPort = QStringLiteral("8432");
} // namespace

void AddEventServer::Init(int mode, IVMSData* data, int reloginForm)
{
    // Runs first, because the lines after it override what it sets up; it gets 0 in place of
    // reloginForm.
    AddDeviceByIP::Init(mode, data, 0);
    m_EdtDevAddress->setEnabled(true);
    m_EdtDevPort->setEnabled(true);
    m_EdtDevPort->setText(kEventServerPort);
    // CollectNewDevices takes the type from this entry's data, so reordering the combo means
    // changing kEventServerTypeIndex as well.
    cbxDeviceType->setCurrentIndex(kEventServerTypeIndex);
    cbxDeviceType->setEnabled(false);
    cbxDevicePro->setEnabled(false);
    cbxStreamPro->setEnabled(false);
    cbxEventServer->setEnabled(false);
    SetRow(lblSyncGroup, m_ChkSyncGroup, false);
    SetRow(lblAddOffline, m_ChkAddOffline, false);
    SetRow(lblBatchAdd, m_ChkBatchAdd, false);
    lblBatchDevAdd->hide();
    SetRow(lblDevUser, m_EdtDevUserName, false);
    SetRow(lblDevPwd, m_EdtDevPwd, false);
    SetRow(lblStreamPro, cbxStreamPro, false);
    SetRow(lblEventServer, cbxEventServer, false);
    SetRow(lblssl, m_ChkSSL, false);
    UpdatePortMappingRows(false, false, false, false);
}

int AddEventServer::CollectNewDevices(IVMSArray* out)
{
    if (!out)
        return -1;
    RefPtr<IVMSDataDEV> device(dynamic_cast<IVMSDataDEV*>(VMSCreateObject(VMS_OBJ_DEV)));
    if (!device)
        return -1;
    QString name = m_EdtDevName->text();
    // trimmed() strips only the ends, so line breaks pasted inside the name are taken out here.
    name.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (name.trimmed().isEmpty())
        return Fail(m_EdtDevName, "K1001_DevNameEmpty", kAddErrNameEmpty);
    QString address = m_EdtDevAddress->text();
    address.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    if (address.trimmed().isEmpty())
        return Fail(m_EdtDevAddress, "K1002_DevAddressEmpty", kAddErrAddressEmpty);
    if (m_EdtDevUserName->text().trimmed().isEmpty())
        return Fail(m_EdtDevUserName, "K1003_DevUserEmpty", kAddErrUserEmpty);
    bool ok = false;
    const uint port = m_EdtDevPort->text().trimmed().toUInt(&ok);
    // Text that is no number leaves ok false; 70000 parses but would wrap to 4464 in the uint16_t
    // cast below.
    if (!ok || port == 0 || port > 65535)
        return Fail(m_EdtDevPort, "K8697_PortEmpty", kAddErrPortEmpty);
    const int type = cbxDeviceType->currentData().toInt();
    device->SetType(static_cast<uint16_t>(type));
    device->SetName(name.trimmed());
    device->SetIPPort(static_cast<uint16_t>(port));
    device->SetAddress(address.trimmed());
    device->SetUser(m_EdtDevUserName->text().trimmed());
    device->SetPwd(m_EdtDevPwd->text());
    // A record server gets its own protocol name and no stream protocol; the other types follow
    // the protocol combo.
    if (type == VMS_DEV_RECORD_SERVER) {
        device->SetProtocal(QStringLiteral("vmsr"));
    } else if (ProtocolId() == kProtocolPrivate) {
        device->SetProtocal(QStringLiteral("tovi"));
        device->SetProtocalVS(QStringLiteral("tovi"));
    } else {
        device->SetProtocal(cbxDevicePro->currentText().toLower());
        device->SetProtocalVS(cbxStreamPro->currentText().toLower());
    }
    device->UpdateDeviceURL();
    device->SetGUID(DAVIrovude::GetGUID());
    device->SetAddressMode(1);
    device->SetGrouped(false);
    device->SetOffAdd(false);
    out->Add(device.get());
    return 0;
}
