#pragma once

#include "base/JXCDispatcher.h"

#include "Plimsa/VMSPermWidget.h"

#include <QModelIndex>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class DeviceTreeView;
struct JXCServer;
class EventConfigDelegate;
class EventConfigModel;
class GroupTreeView;
class IVMSData;
class IVMSDataDEV;
class IVMSDataGRP;
class IVMSEventCFG;
class PageEventLinkage;
class VMSTreeView;
class QAbstractItemView;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStandardItem;
class QTableView;

namespace ZODUD {
class HelperContainer;
class TableHeaderView;
} // namespace ZODUD

namespace Ui {
class EventManager;
}

// The event rules page: the rules of one channel (video events, chosen in the group tree) or of one device
// (alarm and device events, chosen in the device tree), switched on and off, given urgency and linkage
// actions, and saved into the device's event record and those of the checked channels or devices.
class EventManager : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    enum EventType { TypeVideo = 0, TypeAlarm = 1, TypeDevice = 2 };
    static constexpr int kRuleRight = 11;
    static constexpr int kDeviceRight = 1;
    static constexpr int kDenied = -5;
    static constexpr int kPartlyDenied = -6;

    explicit EventManager(QWidget* parent = nullptr);
    ~EventManager() override;

    // The application's server unless another is given (tests).
    void SetServer(JXCServer* server);
    JXCServer* GetServer() const;

    int OnDataSyncEvent(VMSAppEvent* event) override { return 0; }
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // For tests and the flow: the widgets as the operator sees them.
    QComboBox* TypeBox() const { return m_ComboxEventType; }
    GroupTreeView* GroupTree() const { return m_GroupTreeView; }
    DeviceTreeView* DeviceTree() const { return m_DevTreeView; }
    QTableView* RuleTable() const { return m_ConfigTable; }
    EventConfigModel* RuleModel() const { return m_model; }
    PageEventLinkage* Linkage() const { return m_linkage; }
    QPushButton* LinkageButton() const { return m_BtnLinkage; }
    QPushButton* SaveButton() const { return m_BtnSave; }
    QPushButton* EnableAllButton() const { return m_BtnEnableAll; }
    QPushButton* DisableAllButton() const { return m_BtnDisableAll; }
    ZODUD::HelperContainer* LinkagePopup() const { return m_container; }

    // Eligible copy of a group: its video items that are neither ONVIF nor RTSP.
    static IVMSDataGRP* CopyEligibleGroup(const IVMSDataGRP* group);

signals:
    void OnSigTableItemChecked(int rowcount);
    // The result of a save, after its notice.
    void SigSaveDone(int result);

protected slots:
    void OnGroupTreeSelected(const QModelIndex& index);
    void OnDeviceTreeSelected(const QModelIndex& index);
    void OnEventTypeSelectChanged(int index);
    void OnEventConfigChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QVector<int>& roles = QVector<int>());
    void OnEnableAll();
    void OnDisableAll();
    void OnConfigLinkage();
    void OnSave();
    void OnHeaderCheckStateChange(bool checkstate);
    void OnTableItemCheckStateChange(QAbstractItemView* table, const QModelIndex& index);
    void OnTableItemChecked(int rowcount);
    void OnEventActConfigChanged();

private:
    // What one save writes: targets (device, channel index) already cleared by the rights check.
    struct SaveJob
    {
        uint32_t category = 0;
        std::vector<std::pair<uint32_t, int>> targets;
        int denied = 0;
        int checked = 0;
        std::vector<IVMSEventCFG*> rows; // one reference each
    };

    void BuildForm();
    void SetupRuleTable();
    void LoadGroupTree();
    void LoadDeviceTree();
    void ShowTreeForType(int type);
    void LoadChannelRules(IVMSData* item);
    // A group or device added, changed or deleted elsewhere: its node alone follows.
    void ApplyGroupChange(int operation, IVMSDataGRP* group);
    void ApplyDeviceChange(int operation, IVMSDataDEV* device);
    void DropNode(VMSTreeView* tree, QStandardItem* node);
    bool SameItems(QStandardItem* node, const IVMSDataGRP* group) const;
    void LoadDeviceRules(IVMSData* device, uint32_t category);
    void SetRows(std::vector<IVMSEventCFG*>& rules);
    void OnFilterTextChanged(const QString& text);
    void EnableAll(bool enabled);
    int SaveRulesTask(void* job);
    int WriteRules(uint32_t category, uint32_t deviceId, int chanIndex,
                   const std::vector<IVMSEventCFG*>& rows);
    void ShowSaveResult(int result);
    std::vector<IVMSEventCFG*> CheckedRules() const;

    std::unique_ptr<Ui::EventManager> m_ui;
    QComboBox* m_ComboxEventType = nullptr;
    QLineEdit* m_GroupFilter = nullptr;
    GroupTreeView* m_GroupTreeView = nullptr;
    DeviceTreeView* m_DevTreeView = nullptr;
    QPushButton* m_BtnLinkage = nullptr;
    QPushButton* m_BtnEnableAll = nullptr;
    QPushButton* m_BtnDisableAll = nullptr;
    QTableView* m_ConfigTable = nullptr;
    QPushButton* m_BtnSave = nullptr;
    ZODUD::TableHeaderView* m_header = nullptr;
    EventConfigModel* m_model = nullptr;
    EventConfigDelegate* m_delegate = nullptr;
    PageEventLinkage* m_linkage = nullptr;
    ZODUD::HelperContainer* m_container = nullptr;
    JXCServer* m_server = nullptr;
    uint32_t m_tableDevice = 0; // the device whose rules the table shows
};
