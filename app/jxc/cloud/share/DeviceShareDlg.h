#pragma once

#include "cloud/share/ShareRuleWidgets.h"

#include "Dovrel/IVMSCloudShareDevice.h"
#include "Dovrel/IVMSDataCloud.h"
#include "Dovrel/IVMSDataCloudDev.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <QList>

#include <functional>
#include <memory>
#include <tuple>

class QCheckBox;
class QPushButton;
class QTimeEdit;
class ShareChannelItem;
struct JXCServer;
struct tag_WMKCLOUD_SHARE_DEVICE;

namespace Ui {
class DeviceShareDlgClass;
}

// Gives another cloud account access to devices of the logged-in account: one device whole or by chosen
// channels (SetDevice), several devices whole with one rule (SetDevices), or an existing share sent again
// with changed settings (SetShareRecord). A rule grants rights (preview always) in up to three daily
// periods on chosen weekdays. A successful share closes the dialog; a failed one keeps it as it was.
class DeviceShareDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit DeviceShareDlg(QWidget* parent = nullptr, JXCServer* server = nullptr);
    ~DeviceShareDlg() override;

    void SetDevice(IVMSDataCloud* account, IVMSDataCloudDev* device);
    void SetDevices(IVMSDataCloud* account, IVMSList* devices);
    void SetShareRecord(IVMSDataCloud* account, IVMSCloudShareDevice* record);

    const QList<ShareChannelItem*>& ChannelItems() const { return m_items; }
    const QList<QCheckBox*>& DeviceBoxes() const { return m_deviceBoxes; }
    bool IsWaiting() const { return m_waiting; }
    QPushButton* ConfirmButton() const;
    QPushButton* WeekdayButton(int day) const;
    QCheckBox* PeriodBox(int period) const;
    QTimeEdit* StartEdit(int period) const;
    QTimeEdit* EndEdit(int period) const;
    QCheckBox* RightBox(int power) const;
    QCheckBox* AllChannelsBox() const;
    QCheckBox* AllDevicesBox() const;

    // The dialog's rule written into a (zero-filled) request; all: every period whatever its check.
    void FillPowers(tag_WMKCLOUD_SHARE_DEVICE* request) const;
    void FillWeekdays(tag_WMKCLOUD_SHARE_DEVICE* request) const;
    void FillPeriods(tag_WMKCLOUD_SHARE_DEVICE* request) const;
    void FillAllPeriods(tag_WMKCLOUD_SHARE_DEVICE* request) const;
    QString PowersText() const;
    QString WeekdaysText() const;
    QString PeriodsText(bool all) const;

public slots:
    void OnComfirm();
    void OnCancel() override;
    void OnByDev();
    void OnByChn();
    void OnApllyAll();
    void OnWeekdays();
    void OnAllChnStateChanged(int state);
    void OnAllDevStateChanged(int state);
    void OnChnItemStateChanged(int state);
    void OnDevItemStateChanged(int state);

private:
    void InitForm();
    void Retranslate();
    JXCServer* Server() const;
    void SetupChannels();
    void LoadChannels(const QString& cloudId);
    void BuildChannelItems(const QList<std::tuple<int, QString, QString>>& channels);
    void HideChannelRows(bool shareType);
    void LoadShareRecord();
    bool CheckReceiver(const QString& receiver);
    void ShareDevice();
    void ShareDevices();
    void ModifyShare();
    // Completes a new or changed share of one device (whole, or the checked channels) and sends it; a
    // channel text that does not fit its field is refused, never cut.
    void SendDeviceShare(std::shared_ptr<tag_WMKCLOUD_SHARE_DEVICE> request, const QString& cloudId,
                         bool allowNoAccount);
    // Sends the request(s) on a worker; done gets the result on the GUI thread.
    void Send(std::function<int()> call, bool allowNoAccount);
    void Report(int result, bool allowNoAccount);
    bool ByChannel() const;

    std::unique_ptr<Ui::DeviceShareDlgClass> m_ui;
    ShareRuleWidgets m_rule;
    RefPtr<IVMSDataCloud> m_account;
    RefPtr<IVMSDataCloudDev> m_device;
    RefPtr<IVMSCloudShareDevice> m_record;
    QList<ShareChannelItem*> m_items;
    QList<QCheckBox*> m_deviceBoxes;
    RefPtr<IVMSList> m_devices;
    bool m_waiting = false;
    JXCServer* m_server;
};
