/*
 * Walks through an array of device records, the one at index 0 being on screen. Init takes the
 * array and shows its first record; CollectNewDevices writes the fields back into that record,
 * hands it to the caller and deletes it from the array, and NextDevice then shows whichever record
 * has moved up to index 0. The array belongs to the dialog, and its count is the number of devices
 * still to handle.
 */
#include "device/adding/AddDeviceBySearch.h"

#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/LineEditByLimit.h"
#include "Plimsa/PasswordEdit.h"
#include "Plimsa/autoFitCheckBox.h"
#include "Plimsa/autoFitLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void AddDeviceBySearch::Init(int mode, IVMSData* data, int reloginForm)
{
    AddDeviceByIP::Init(mode, data, 0);
    m_devices = dynamic_cast<IVMSArray*>(data);
    // For null data the cast yields null, so testing m_devices first keeps GetObjectID from being
    // called on a null pointer.
    if (!m_devices || data->GetObjectID() != VMS_OBJ_ARRAY)
        return;
    m_EdtDevAddress->setEnabled(false);
    m_EdtDevPort->setEnabled(false);
    cbxDeviceType->setEnabled(false);
    cbxDevicePro->setEnabled(false);
    cbxStreamPro->setEnabled(false);
    m_ChkAddOffline->setEnabled(false);
    SetRow(lblEventServer, cbxEventServer, false);
    const bool several = m_devices->GetCount() > 1;
    m_EdtDevName->setEnabled(!several);
    SetRow(lblBatchAdd, m_ChkBatchAdd, several);
    if (!several)
        lblBatchDevAdd->hide();
    ShowFirstDevice();
}

int AddDeviceBySearch::GetRemainingCount() const
{
    return m_devices ? m_devices->GetCount() : 0;
}

bool AddDeviceBySearch::IsBatchChecked() const
{
    return m_ChkBatchAdd->isChecked();
}

int AddDeviceBySearch::ShowFirstDevice()
{
    return ShowDevice(true);
}

int AddDeviceBySearch::ShowDevice(bool withTls)
{
    if (!m_devices || m_devices->GetCount() == 0)
        return -1;
    auto* device = dynamic_cast<IVMSDataDEV*>(m_devices->Get(0));
    if (!device)
        return -1;
    // With several records the tick stays as the operator set it and applies to the whole run;
    // NextDevice passes false so that the last record does not change it either.
    if (withTls && m_devices->GetCount() == 1)
        m_ChkSSL->setChecked(device->IsTls());
    m_EdtDevName->setText(device->GetAddress());
    m_EdtDevAddress->setText(device->GetAddress());
    m_EdtDevPort->setText(QString::number(device->GetIPPort()));
    const int type = cbxDeviceType->findData(device->GetType());
    // findData gives -1 for a type the box does not list; the first entry is chosen then.
    cbxDeviceType->setCurrentIndex(type >= 0 ? type : 0);
    ApplyDeviceProtocol(device);
    return 0;
}

int AddDeviceBySearch::NextDevice()
{
    // The result counts the record now shown: with three records and one collected it is 2, and 0
    // means the list is used up.
    if (!m_devices || m_devices->GetCount() == 0)
        return 0;
    if (!m_devices->Get(0))
        return -1;
    ShowDevice(false);
    if (m_devices->GetCount() == 1)
        emit SignalLastItem();
    return m_devices->GetCount();
}

int AddDeviceBySearch::CollectNewDevices(IVMSArray* out)
{
    auto* first = m_devices ? dynamic_cast<IVMSDataDEV*>(m_devices->Get(0)) : nullptr;
    if (!out || !first)
        return -1;
    if (m_EdtDevUserName->text().trimmed().isEmpty())
        return Fail(m_EdtDevUserName, "K1003_DevUserEmpty", kAddErrUserEmpty);
    RefPtr<IVMSDataDEV> device = RefPtr<IVMSDataDEV>::Share(first);
    QString name = m_EdtDevName->text();
    name.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    device->SetName(name);
    device->SetUser(m_EdtDevUserName->text());
    device->SetPwd(m_EdtDevPwd->text());
    device->SetGrouped(m_ChkSyncGroup->isChecked());
    device->SetOffAdd(m_ChkAddOffline->isChecked());
    if (cbxEventServer->count() > 0 && cbxEventServer->currentIndex() >= 0)
        device->SetEventSVR(cbxEventServer->currentData().toUInt());
    device->SetIsTls(m_ChkSSL->isChecked());
    bool ok = false;
    const uint port = m_EdtDevPort->text().trimmed().toUInt(&ok);
    // Text that is no number, or a number such as 70000, leaves the record's own port in place.
    if (ok && port <= 65535)
        device->SetIPPort(static_cast<uint16_t>(port));
    if (!device->GetAccessUrl().isEmpty()) {
        CJXUrl url(device->GetAccessUrl());
        // Has to follow SetIPPort, so that the URL gets the port just set.
        url.SetHost(device->GetAddress().toUtf8().constData());
        url.SetPort(device->GetIPPort());
        device->SetAccessUrl(QString::fromUtf8(url.GetURLFull().c_str()));
    }
    device->UpdateDeviceURL();
    out->Add(device.get());
    // Deleted only at the end: after an early return the record is still at index 0 for another
    // try.
    m_devices->DelAt(0);
    return 0;
}
