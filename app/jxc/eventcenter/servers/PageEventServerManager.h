/*
 * A page widget that also takes in application events: the event overrides receive them through
 * the dispatcher base, while the public slots receive what the operator does in the two tables,
 * their headers and the buttons. Both routes share the models, widgets and server pointer held as
 * members. The static functions need no page, so table membership and texts can be checked without
 * building one.
 */
#pragma once

#include <memory>

#include "base/JXCDispatcher.h"

#include "Plimsa/VMSPermWidget.h"

#include <QModelIndex>

class DeviceDetailInfo;
class EventDeviceDelegate;
class EventDeviceModel;
class EventServerDelegate;
class EventServerModel;
class IVMSDataDEV;
class IVMSDataEVT;
struct JXCServer;
class PreviewForm;
class QAbstractItemView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class TaskRun;
class VMSPagedFilterModel;

namespace ZODUD {
class TableHeaderView;
} // namespace ZODUD

// The event servers (device records of type 51, the local one at 127.0.0.1:8432 built in and kept) and the
// devices with the event server each sends its events to; servers are added, edited and deleted, and
// checked devices assigned to the picked server or cleared.
namespace Ui {
class PageEventServerManager;
}

// The widget base has to stay first: Qt's meta-object compiler expects the QObject side of a
// multiple inheritance at the front of the base list.
class PageEventServerManager : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kEventServerType = 51;
    static constexpr int kRecordServerType = 50;
    static constexpr uint16_t kBuiltinPort = 8432;
    static constexpr int kDevicePageSize = 2048;
    // Assign refusals of the server.
    static constexpr int kAssignExceedMax = int(0x80010012);
    // These literals exceed the int range, so the cast makes them negative: 0x8001001C becomes
    // -2147418084. Compare them with a plain int result; a code widened to 64 bits without its
    // sign would no longer match.
    static constexpr int kAllocateFailed = int(0x8001001C);
    static constexpr int kShared = int(0x80010019);
    static constexpr int kIot = int(0x8001001A);
    static constexpr int kOffline = int(0x8001000C);
    static constexpr int kNotSupported = int(0x8001000D);

    explicit PageEventServerManager(QWidget* parent = nullptr);
    // Defined out of line because m_ui points to a type only declared here, and unique_ptr needs
    // the complete type to delete it.
    ~PageEventServerManager() override;

    void SetServer(JXCServer* server);
    JXCServer* GetServer() const;

    int OnAppEvent(VMSAppEvent* event) override;
    // Sync events are answered with 0 and the event is not read.
    int OnDataSyncEvent(VMSAppEvent* event) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // Where the device table and server table belong (plain rules, tested as tables).
    static bool BelongsInServerTable(const IVMSDataDEV* device);
    static bool BelongsInDeviceTable(const IVMSDataDEV* device);
    // The filter pattern of a text: its words as ".*w.*" joined by "|".
    static QString FilterPattern(const QString& text);
    static QString DeviceNoticeText(int code);

    // This and the following getters return the stored pointer as it stands, null until the member
    // has been filled.
    QTableView* ServerTable() const { return m_TableEvtServer; }
    QTableView* DeviceTable() const { return m_TableDevice; }
    EventServerModel* ServerModel() const { return m_serverModel; }
    EventDeviceModel* DeviceModel() const { return m_deviceModel; }
    QComboBox* ServerPicker() const { return m_CombEvtServerSel; }
    QPushButton* AssignButton() const { return m_BtnModifyServer; }
    QPushButton* ClearButton() const { return m_BtnClearServer; }
    QPushButton* DeleteButton() const { return m_BtnDel; }
    QLabel* Counter() const { return m_lblSearchSelTotal; }
    QLineEdit* Filter() const { return m_DeviceFilter; }

public slots:
    void OnServerAdd();
    void OnServerDelete();
    void OnModifyEvtServer();
    void OnClearEvtServer();
    // The view comes along because an index knows its model but not the view that shows it.
    void OnRowIconAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnsigItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void DevHeaderCheckChange(bool checked);
    void ServerHeaderCheckChange(bool checked);
    void OnTableDeviceClicked(const QModelIndex& index);
    // A row is a position, not an identity: after a reload the same number can mean another
    // device, so don't keep it.
    void OnDevicePreview(int row);
    void OnDeviceRemote(int row);
    void OnDeviceWeb(int row);
    void OnDeviceStatus(int row);
    void OnEvtServerEdit(int row);
    void OnEvtServerRemote(int row);
    void OnEvtServerDelete(int row);
    void OnRefreshOnlineState();

private:
    void BuildForm();
    void SetupTables();
    void EnsureBuiltinServer();
    void LoadServers();
    void LoadDevices();
    void ApplyStatus(const IVMSDataEVT* status);
    // With the pattern described at FilterPattern, "gate 12" gives ".*gate.*|.*12.*", which
    // matches either word, not only both.
    void OnFilterTextChanged(const QString& text);
    void UpdateCounter();
    void UpdateButtons();
    void FitPickerPopup();
    void ShowDeviceNotice(int code);
    IVMSDataDEV* DeviceRow(int row) const;

    DeviceDetailInfo* m_detail = nullptr;
    // Freed with the page by its smart pointer; the raw pointers around it are not, and depend on
    // a Qt parent or an explicit delete.
    std::unique_ptr<Ui::PageEventServerManager> m_ui;
    QSplitter* m_SptTopBtm = nullptr;
    QPushButton* m_BtnAdd = nullptr;
    QPushButton* m_BtnDel = nullptr;
    QTableView* m_TableEvtServer = nullptr;
    QComboBox* m_CombEvtServerSel = nullptr;
    QPushButton* m_BtnModifyServer = nullptr;
    QPushButton* m_BtnClearServer = nullptr;
    QLabel* m_lblSearchSelTotal = nullptr;
    QLineEdit* m_DeviceFilter = nullptr;
    QTableView* m_TableDevice = nullptr;
    ZODUD::TableHeaderView* m_deviceHeader = nullptr;
    EventDeviceModel* m_deviceModel = nullptr;
    EventDeviceDelegate* m_deviceDelegate = nullptr;
    // Qt indexes belong to the model that made them, so one from here must not be passed to
    // m_deviceModel unconverted.
    VMSPagedFilterModel* m_proxy = nullptr;
    ZODUD::TableHeaderView* m_serverHeader = nullptr;
    EventServerModel* m_serverModel = nullptr;
    EventServerDelegate* m_serverDelegate = nullptr;
    PreviewForm* m_preview = nullptr;
    TaskRun* m_taskRun = nullptr;
    JXCServer* m_server = nullptr;
};
