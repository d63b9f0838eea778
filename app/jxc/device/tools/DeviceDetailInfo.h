#pragma once

#include "device/tools/DevicesStatusReader.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <QAbstractItemModel>

#include <functional>
#include <memory>

class DeviceInfoModel;
class OnlineUserModel;
class QLabel;
class QPushButton;
class RecordStatusDelegate;
class RecordStatusModel;

namespace ZODUD {
class QRWidget;
class TableView;
} // namespace ZODUD

// Details of one device: its hardware facts, the record state of each video channel with the device's
// storage, and the users logged in to it. The device is read behind the busy cover on a worker.
class DeviceDetailInfo : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kErrNullRecord = -1;
    static constexpr int kErrNotDevice = -4;

    explicit DeviceDetailInfo(QWidget* parent = nullptr);
    ~DeviceDetailInfo() override;

    // -1 for null, -4 for a record that is not a device (the held one stays); 0 otherwise.
    int SetDevice(IVMSData* record);
    // Shows the held device and starts reading it; the tables are emptied first.
    void Refresh();

    // Background task of Refresh (busy runner): the reader's detail into the reading.
    static int OnDeviceInfo(DevicesStatusReader* reader, DevicesStatusReading* reading);

    // Told the code of every reading once OnDeviceInfoReturn has shown it.
    using ReadingObserver = std::function<void(int code)>;
    void SetReadingObserver(ReadingObserver observer) { m_readingObserver = std::move(observer); }

    ZODUD::TableView* DeviceInfoTable() const { return m_tableDeviceInfo; }
    ZODUD::TableView* RecordStatusTable() const { return m_tableRecordStatus; }
    ZODUD::TableView* OnlineUserTable() const { return m_tableOnlineUser; }
    QLabel* StorageLabel() const { return m_storageLabel; }

public slots:
    void OnDeviceInfoReturn(int code);
    void OnRefreshBtnClick();
    void OnCancelBtnClick();

private:
    void BuildForm();
    void SetupTable(ZODUD::TableView* table, QAbstractItemModel* model, const QMap<int, int>& widths);
    void FillHiddenGrid();
    void ShowOnlineUsers();
    void ShowStorage();
    void ShowRecordStates();

    RefPtr<IVMSDataDEV> m_device;
    OnlineUserModel* m_onlineUserModel;
    RecordStatusModel* m_recordStatusModel;
    RecordStatusDelegate* m_recordStatusDelegate = nullptr;
    DeviceInfoModel* m_deviceInfoModel;
    // Made on the GUI thread before each reading; the worker fills m_reading, which the GUI thread reads
    // only after the task returned.
    DevicesStatusReading m_reading;

    QWidget* m_widgetDeviceInfo = nullptr;
    // Encodes the cloud ID; kept hidden with the grid.
    ZODUD::QRWidget* m_qrwidget = nullptr;
    QLabel* m_deviceInfoLbl = nullptr;
    QLabel* m_recordStatusLbl = nullptr;
    QLabel* m_storageLabel = nullptr;
    QLabel* m_onlineUserLbl = nullptr;
    ZODUD::TableView* m_tableDeviceInfo = nullptr;
    ZODUD::TableView* m_tableRecordStatus = nullptr;
    ZODUD::TableView* m_tableOnlineUser = nullptr;
    QPushButton* m_refreshBtn = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QMap<QString, QLabel*> m_gridValues;
    ReadingObserver m_readingObserver;
};
