#pragma once

#include "device/tools/DevicesStatus.h"

#include "Plimsa/FrameLessDialog.h"

#include <QModelIndex>

#include <memory>

class DevicesStatusDelegate;
class DevicesStatusInbox;
class IVMSDataDEV;
class IVMSList;
class QAbstractItemView;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

namespace Ui {
class DevicesStatusDlgClass;
}

// State of several devices at once, each with its video channels: type, address, password strength,
// online state, storage, logged-in users and per channel whether it records. Every device is read by a
// runnable of the readings' pool; results are written into the device's rows as they arrive. Closing waits
// for no reading: one still running ends on its own and its results are dropped.
class DevicesStatusDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    enum Column {
        ColName = 0,
        ColType,
        ColAddress,
        ColSecurity,
        ColNetwork,
        ColRecording,
        ColStorage,
        ColUsers,
        ColRefresh,
        ColumnCount
    };
    static constexpr int kDataRole = Qt::UserRole + 1;
    static constexpr int kMinRefreshSeconds = 10;

    explicit DevicesStatusDlg(QWidget* parent = nullptr);
    ~DevicesStatusDlg() override;

    // Fills the tree and starts reading; the list stays the caller's and must outlive the dialog.
    // Answers the list's count (0 for an empty list).
    int SetDevices(IVMSList* devices);

    QTreeView* TreeView() const { return m_tree; }
    QStandardItemModel* Model() const { return m_model; }
    QCheckBox* RefreshCheck() const { return m_chkRefresh; }
    QSpinBox* SecondsBox() const { return m_edtSec; }
    int TimerId() const { return m_timer; }
    // Waits until every devices status reading of the process has ended (tests, tools).
    static bool WaitForReadings(int ms);

public slots:
    // Takes the record over (deletes it).
    void OnUpdateRowStatus(DevicesStatus* status);
    void OnActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnStateChanged(int state);
    void OnRefreshRow();
    void OnRefresh();
    void OnCancel() override;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void BuildForm();
    void FillDeviceRow(const QList<QStandardItem*>& row, IVMSDataDEV* device);
    void AppendChannelRows(QStandardItem* deviceItem, IVMSDataDEV* device);
    void StartReading(IVMSDataDEV* device);
    QList<QStandardItem*> NewRow();
    int FindDeviceRow(uint32_t deviceId) const;

    std::unique_ptr<Ui::DevicesStatusDlgClass> m_form;
    QStandardItemModel* m_model;
    IVMSList* m_devices = nullptr;
    int m_timer = -1;
    // Where the readings hand their results over; closed as the dialog goes.
    std::shared_ptr<DevicesStatusInbox> m_inbox;

    QTreeView* m_tree = nullptr;
    DevicesStatusDelegate* m_delegate = nullptr;
    QCheckBox* m_chkRefresh = nullptr;
    QSpinBox* m_edtSec = nullptr;
    QLabel* m_lblSec = nullptr;
    QPushButton* m_btnRefresh = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
