/*
 * Lets an operator edit the event rules of a channel or a device and copy them to other ticked
 * ones. Pressing a tree node clones its rules from the stored event record into the table;
 * switches, the enable-all buttons and the linkage editor change the table's rules alone. OnSave
 * hands the rows to SaveRulesTask, which runs off the GUI thread and writes them into each
 * target's record, and ShowSaveResult reports the outcome. The header and the model exist only
 * after OnDataInitEvent, so handlers test them for null. Later changes to groups and devices are
 * applied node by node where possible.
 */
#include "eventcenter/rules/EventManager.h"

#include "eventcenter/model/TreeState.h"

#include "ui_EventManager.h"

#include "Plimsa/Applicatioin.h"
#include "base/DataServer.h"
#include "base/FixedColumns.h"
#include "base/TableLook.h"
#include "base/VMSAppEvent.h"
#include "eventcenter/rules/EventConfigDelegate.h"
#include "eventcenter/rules/EventConfigModel.h"
#include "eventcenter/rules/EventRuleWriter.h"
#include "eventcenter/rules/PageEventLinkage.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSEventDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/JXPrintf.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/HelperWidget.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/StatePushButton.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/autoFitPushButton.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStandardItemModel>
#include <QAbstractProxyModel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int kCloudLoginByAccount = 4;
constexpr int kAbilityOneChannel = 14;
constexpr int kSplashMs = 50;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const char* title, const char* text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

JXCServer* TreeServer(void* page)
{
    // The pointer must have been passed as an EventManager*: the class has several bases, and a
    // void* made from one of them could point elsewhere.
    return static_cast<EventManager*>(page)->GetServer();
}

bool PlainProtocol(const QString& protocol)
{
    const QString lower = protocol.toLower();
    return lower != QLatin1String("onvif") && lower != QLatin1String("rtsp");
}

bool EligibleDevice(const IVMSDataDEV* device)
{
    // Two kinds qualify: an XVR, or a device with a cloud setting whose login type is not
    // kCloudLoginByAccount. Either is still refused when its protocol is onvif or rtsp, in upper
    // or lower case.
    const bool kind = IVMSDataDEV::IsXVR(device->GetType()) ||
                      (device->GetCloud() != 0 && device->GetCloudLoginType() != kCloudLoginByAccount);
    return kind && PlainProtocol(device->GetProtocal());
}

RefPtr<IVMSEventDEV> EventRecordOf(JXCServer* server, uint32_t deviceId)
{
    RefPtr<IVMSData> record;
    if (JXCGetVMSObject(server, VMS_OBJ_EVENT_DEV, deviceId, record.out()) != 0 || !record)
        return RefPtr<IVMSEventDEV>();
    return RefPtr<IVMSEventDEV>::Share(dynamic_cast<IVMSEventDEV*>(record.get()));
}
} // namespace

EventManager::EventManager(QWidget* parent)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("EventManager"), {int(VMS_CAT_GROUP), int(VMS_CAT_DEVICE)}, Main)
{
    setObjectName(QStringLiteral("EventManager"));
    BuildForm();
    // The order of the items matters, because the combo box index is later compared with the Type
    // constants directly. The box is connected further down, so filling it raises no
    // OnEventTypeSelectChanged, and the constructor calls ShowTreeForType itself at the end.
    m_ComboxEventType->addItem(Tr("K5002_EventVideo"), TypeVideo);
    m_ComboxEventType->addItem(Tr("K5002_EventAlarm"), TypeAlarm);
    m_ComboxEventType->addItem(Tr("K5001_EventDev"), TypeDevice);
    m_ComboxEventType->setCurrentIndex(0);
    m_linkage = new PageEventLinkage(nullptr);
    m_linkage->setFixedWidth(420);
    m_GroupTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_GroupFilter, &QLineEdit::textChanged, this,
            [this](const QString& text) { OnFilterTextChanged(text); });
    connect(m_GroupTreeView, &QAbstractItemView::pressed, this, &EventManager::OnGroupTreeSelected);
    connect(m_DevTreeView, &QAbstractItemView::pressed, this, &EventManager::OnDeviceTreeSelected);
    connect(m_ComboxEventType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &EventManager::OnEventTypeSelectChanged);
    connect(m_BtnEnableAll, &QPushButton::clicked, this, &EventManager::OnEnableAll);
    connect(m_BtnDisableAll, &QPushButton::clicked, this, &EventManager::OnDisableAll);
    connect(m_BtnLinkage, &QPushButton::clicked, this, &EventManager::OnConfigLinkage);
    connect(m_BtnSave, &QPushButton::clicked, this, &EventManager::OnSave);
    connect(m_linkage, &PageEventLinkage::OnSigEventActConfigChanged, this,
            &EventManager::OnEventActConfigChanged);
    ShowTreeForType(TypeVideo);
}

void EventManager::SetServer(JXCServer* server)
{
    m_server = server;
    m_linkage->SetServer(server);
}

JXCServer* EventManager::GetServer() const
{
    return DataServer(m_server);
}

EventManager::~EventManager()
{
    // Once raised, the pop-up owns the editor.
    if (m_container)
        delete m_container;
    else
        delete m_linkage;
}

void EventManager::BuildForm()
{
    m_ui = std::make_unique<Ui::EventManager>();
    m_ui->setupUi(this);
    m_ComboxEventType = m_ui->m_ComboxEventType;
    m_GroupFilter = m_ui->m_GroupFilter;
    m_GroupTreeView = m_ui->m_GroupTreeView;
    m_DevTreeView = m_ui->m_DevTreeView;
    m_BtnLinkage = m_ui->m_BtnLinkage;
    m_BtnEnableAll = m_ui->m_BtnEnableAll;
    m_BtnDisableAll = m_ui->m_BtnDisableAll;
    m_ConfigTable = m_ui->m_ConfigTable;
    m_BtnSave = m_ui->m_BtnSave;
}

void EventManager::SetupRuleTable()
{
    // The header doubles as the mark that the table is built, so if the init event comes again
    // nothing is created or connected twice.
    if (m_header)
        return;
    m_header = new ZODUD::TableHeaderView(0, Qt::Horizontal, m_ConfigTable);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setFixedHeight(45);
    m_header->setSortableColumns({0}, EventConfigModel::ColumnCount, true);
    m_ConfigTable->setHorizontalHeader(m_header);
    m_model = new EventConfigModel(nullptr, this);
    m_header->setStretchLastSection(true);
    TableLook::ApplyList(m_ConfigTable, 20);
    m_header->show();
    m_delegate = new EventConfigDelegate(m_ConfigTable, this);
    m_ConfigTable->setItemDelegate(m_delegate);
    m_ConfigTable->setAlternatingRowColors(true);
    // The layer's table model cannot sort itself: the proxy sorts the rows by the header's indicator.
    auto* sorted = new QSortFilterProxyModel(this);
    sorted->setSourceModel(m_model);
    // From here the table's own indexes are proxy rows, while m_model is addressed by source rows.
    // With the rows sorted, table row 0 may be model row 4, so a view row must go through
    // mapToSource before it reaches m_model.
    m_ConfigTable->setModel(sorted);
    const int widths[] = {40, 260, 160, 240};
    for (int column = 0; column < 4; ++column)
        m_ConfigTable->setColumnWidth(column, widths[column]);
    FixedColumns::Apply(m_ConfigTable, FixedColumns::Table::EventRules);
    // A section can be given a resize mode only once it exists, so this follows setModel.
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    // Connected to the source model, not the proxy, so OnEventConfigChanged can use the rows it
    // gets with m_model unmapped.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &EventManager::OnEventConfigChanged);
    connect(m_header, &ZODUD::TableHeaderView::checkStausChange, this,
            &EventManager::OnHeaderCheckStateChange);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &EventManager::OnTableItemCheckStateChange);
    connect(this, &EventManager::OnSigTableItemChecked, this, &EventManager::OnTableItemChecked);
}

// Makes a reduced copy for the tree: same id and name, but only the items whose protocol is
// neither onvif nor rtsp, each cloned. The source group is left as it is. The caller receives the
// reference and must release it, which both callers do by putting it in a RefPtr. A null group
// gives null, and a group with no fitting item gives an empty copy.
IVMSDataGRP* EventManager::CopyEligibleGroup(const IVMSDataGRP* group)
{
    if (!group)
        return nullptr;
    IVMSDataGRP* copy = IVMSDataGRP::CreateObject();
    copy->SetID(group->GetID());
    copy->SetName(group->GetName());
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (item && PlainProtocol(item->GetProtocol())) {
            RefPtr<IVMSData> clone(item->Clone());
            if (auto* video = dynamic_cast<IVMSDataGRPVideoItem*>(clone.get()))
                copy->AddItem(video);
        }
    }
    return copy;
}

void EventManager::LoadGroupTree()
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(GetServer(), groups.get(), 0);
    RefPtr<IVMSList> copies(IVMSList::CreateObject());
    for (int i = 0; i < groups->GetCount(); ++i) {
        auto* group = dynamic_cast<IVMSDataGRP*>(groups->At(i));
        if (!group || group->GetVideoItemCount() == 0)
            continue;
        RefPtr<IVMSDataGRP> copy(CopyEligibleGroup(group));
        if (group->GetID() == IVMSDataGRP::kDefaultGroupId)
            copy->SetName(Tr("K6927_DefaultGroup"));
        if (copy->GetVideoItemCount() > 0)
            copies->Add(copy.get());
    }
    m_GroupTreeView->setItemType(GroupTreeView::kShowVideo);
    m_GroupTreeView->hideRtsp(true);
    m_GroupTreeView->setDragEnabled(false);
    m_GroupTreeView->setCheckable(true);
    m_GroupTreeView->setDefaultCheckState(Qt::Unchecked);
    m_GroupTreeView->create(copies.get());
    m_GroupTreeView->setVisible(int(GroupTreeView::kShowVideo));
}

void EventManager::LoadDeviceTree()
{
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    JXCBatchGetDev(GetServer(), devices.get());
    if (devices->GetCount() == 0) {
        m_DevTreeView->hide();
        return;
    }
    // Shows the tree whatever event type is selected, so both callers set its visibility by type
    // afterwards.
    m_DevTreeView->show();
    RefPtr<IVMSList> copies(IVMSList::CreateObject());
    for (int i = 0; i < devices->GetCount(); ++i) {
        const auto* device = dynamic_cast<const IVMSDataDEV*>(devices->At(i));
        if (!device || !EligibleDevice(device))
            continue;
        RefPtr<IVMSDataDEV> copy(IVMSDataDEV::CreateObject());
        copy->Copy(device, 1);
        copies->Add(copy.get());
    }
    m_DevTreeView->setItemType(VMSTreeView::KindDevice);
    m_DevTreeView->setCheckable(true);
    m_DevTreeView->setDefaultCheckState(Qt::Unchecked);
    m_DevTreeView->setServer(TreeServer, this);
    m_DevTreeView->create(copies.get());
    m_DevTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// The video type works on channels and uses the group tree; the alarm and device types work on
// whole devices and share the device tree.
void EventManager::ShowTreeForType(int type)
{
    m_GroupTreeView->setVisible(type == TypeVideo);
    if (type == TypeVideo)
        m_GroupTreeView->setVisible(int(GroupTreeView::kShowVideo));
    m_DevTreeView->setVisible(type != TypeVideo);
}

int EventManager::OnDataInitEvent(VMSAppEvent* event)
{
    LoadGroupTree();
    LoadDeviceTree();
    ShowTreeForType(m_ComboxEventType->currentIndex());
    SetupRuleTable();
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K0025_AlarmManager")),
                               kSplashMs);
    return JXCDispatcher::OnDataInitEvent(event);
}

int EventManager::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    IVMSData* record = event->GetData();
    if (!record)
        return 0;
    VMSDBG_Printf_f(0x7fff, 1, "EventManager::OnDataChangeEvent",
                    "em==========================>id= %d, objid= %d", int(record->GetID()),
                    int(record->GetObjectID()));
    // Only the changed node is touched: the operator's ticks and current item stay where they were.
    if (record->GetObjectID() == VMS_OBJ_GRP)
        ApplyGroupChange(event->GetOperation(), static_cast<IVMSDataGRP*>(record));
    else if (record->GetObjectID() == VMS_OBJ_DEV)
        ApplyDeviceChange(event->GetOperation(), static_cast<IVMSDataDEV*>(record));
    return 0;
}

// Brings one node in line with a changed group. A deleted group and one whose items are all
// filtered out end the same way: the node goes if there is one. Otherwise the node is refreshed in
// place when its items are the same, the tree is rebuilt when they differ, and a group not yet
// shown is added collapsed.
void EventManager::ApplyGroupChange(int operation, IVMSDataGRP* group)
{
    QStandardItem* node = m_GroupTreeView->getItem(group);
    RefPtr<IVMSDataGRP> copy;
    if (operation != VMS_NOTIFY_DELETE) {
        copy.reset(CopyEligibleGroup(group));
        copy->FilterZeroChannel(true);
        if (group->GetID() == IVMSDataGRP::kDefaultGroupId)
            copy->SetName(Tr("K6927_DefaultGroup"));
    }
    if (!copy || copy->GetVideoItemCount() == 0) {
        if (node)
            DropNode(m_GroupTreeView, node);
        return;
    }
    if (node && SameItems(node, copy.get())) {
        m_GroupTreeView->setItemData(node, copy.get());
        return;
    }
    if (node) {
        // its channels changed: the tree is built again with the ticks, open groups and current item kept
        KeepTreeState(m_GroupTreeView, [this] { LoadGroupTree(); });
        return;
    }
    if (QStandardItem* added = m_GroupTreeView->addItem(copy.get()))
        m_GroupTreeView->collapse(added->index());
}

void EventManager::ApplyDeviceChange(int operation, IVMSDataDEV* device)
{
    QStandardItem* node = m_DevTreeView->getItem(device);
    if (operation == VMS_NOTIFY_DELETE || !EligibleDevice(device)) {
        if (node)
            DropNode(m_DevTreeView, node);
        // the rules of a channel of that device go with it
        if (m_tableDevice == device->GetID() && m_model)
            m_model->Clear(true);
        return;
    }
    RefPtr<IVMSDataDEV> copy(IVMSDataDEV::CreateObject());
    copy->Copy(device, 1);
    if (node) {
        m_DevTreeView->setItemData(node, copy.get());
        if (m_DevTreeView->getCurrentItemData() == copy.get())
            OnDeviceTreeSelected(m_DevTreeView->currentIndex());
        return;
    }
    // An empty or missing model means the tree may never have been set up: with no devices
    // LoadDeviceTree returns before it sets the item type, ticking and the server callback. So the
    // first device goes through a full load, not through addItem.
    if (!m_DevTreeView->getModel() || m_DevTreeView->getModel()->rowCount() == 0) {
        LoadDeviceTree();
        m_DevTreeView->setVisible(m_ComboxEventType->currentIndex() != TypeVideo);
        return;
    }
    if (QStandardItem* added = m_DevTreeView->addItem(copy.get()))
        m_DevTreeView->collapse(added->index());
}

// Compares the ids as sets, so order does not count: children 3 and 5 match items 5 and 3, and the
// node is only refreshed. Adding item 8 makes the sets differ and sends ApplyGroupChange to the
// rebuild.
bool EventManager::SameItems(QStandardItem* node, const IVMSDataGRP* group) const
{
    QSet<uint32_t> shown;
    for (int row = 0; row < node->rowCount(); ++row) {
        if (const IVMSData* item = m_GroupTreeView->getItemData(node->child(row)->index()))
            shown.insert(item->GetID());
    }
    QSet<uint32_t> wanted;
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        wanted.insert(group->GetVideoItemByIndex(i)->GetID());
    return shown == wanted;
}

void EventManager::DropNode(VMSTreeView* tree, QStandardItem* node)
{
    // the table shows the rules of the node going, or of one of its channels: it empties first
    const QModelIndex current = tree->currentIndex();
    const bool shown = current.isValid() && (current == node->index() || current.parent() == node->index());
    if (shown && m_model)
        m_model->Clear(true);
    const IVMSData* record = tree->getItemData(node->index());
    if (record)
        tree->deleteItem(record);
}

int EventManager::OnDataResetEvent(VMSAppEvent* event)
{
    // While the initial load is still pending the reset ends here, with the trees untouched and
    // the base handler not called.
    if (!event || IsInitPending())
        return 0;
    m_GroupTreeView->clearModel();
    m_DevTreeView->clearModel();
    return JXCDispatcher::OnDataResetEvent(event);
}

void EventManager::SetRows(std::vector<IVMSEventCFG*>& rules)
{
    if (!m_model)
        return;
    m_model->Clear(true);
    // The clones' references pass to the list: Add takes its own, Release gives up the one from
    // Clone, and the vector is emptied so the caller keeps no pointer it no longer owns.
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    uint32_t row = 0;
    for (IVMSEventCFG* rule : rules) {
        // Rows are found again by id: each clone gets its own (rules in a record have none).
        rule->SetID(++row);
        list->Add(rule);
        rule->Release();
    }
    rules.clear();
    m_model->SetupModelData(list.get());
}

void EventManager::OnEventTypeSelectChanged(int index)
{
    if (index < 0)
        return;
    if (m_model)
        m_model->Clear(true);
    ShowTreeForType(index);
}

// Shows the rules of the pressed channel. For a group it opens the node and takes the item that
// getFirstItems returns; OnSave repeats this choice to find the channel to write to, so the two
// must change together. The table is emptied before loading, so a channel without rules leaves it
// empty.
void EventManager::OnGroupTreeSelected(const QModelIndex& index)
{
    IVMSData* record = m_GroupTreeView->getItemData(index);
    if (!record)
        return;
    if (record->GetObjectID() == VMS_OBJ_GRP) {
        m_GroupTreeView->expand(index);
        record = m_GroupTreeView->getFirstItems(VMS_OBJ_GRP_VIDEO_ITEM);
        if (!record)
            return;
    }
    if (m_model)
        m_model->Clear(true);
    if (record->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM)
        LoadChannelRules(record);
    else
        LoadDeviceRules(record, RULE_CAT_VIDEO);
    if (m_header) {
        // Going through descending makes the second call a real change even when the indicator
        // already stood at ascending by name, so the new rows get sorted.
        m_header->setSortIndicator(EventConfigModel::ColName, Qt::DescendingOrder);
        m_header->setSortIndicator(EventConfigModel::ColName, Qt::AscendingOrder);
    }
}

void EventManager::LoadChannelRules(IVMSData* item)
{
    const auto* video = dynamic_cast<const IVMSDataGRPItem*>(item);
    if (!video)
        return;
    RefPtr<IVMSData> stored;
    if (JXCGetVMSObject(GetServer(), VMS_OBJ_DEV, video->GetDevId(), stored.out()) != 0 || !stored)
        return;
    const auto* device = static_cast<const IVMSDataDEV*>(stored.get());
    // Set before the checks that may end the method, so ApplyDeviceChange knows which device the
    // table belongs to even when no rule is shown.
    m_tableDevice = device->GetID();
    // For an IPC that supports kAbilityOneChannel, rules are loaded for channel 1 alone; its other
    // channels leave the table empty.
    if (device->GetType() == VMS_DEV_IPC && device->IsSupport(kAbilityOneChannel) &&
        video->GetChnIndex() != 1)
        return;
    RefPtr<IVMSEventDEV> record = EventRecordOf(GetServer(), video->GetDevId());
    if (!record || record->GetTable().empty())
        return;
    std::vector<IVMSEventCFG*> rules;
    // The key gives the category and the rule gives its channel; both must fit. Clones are taken
    // so that editing in the table leaves the stored record as it was until WriteRules.
    for (const auto& entry : record->GetTable()) {
        if (IVMSEventCFG::CategoryOf(entry.first) == RULE_CAT_VIDEO &&
            entry.second->GetChanID() == video->GetChnIndex())
            rules.push_back(static_cast<IVMSEventCFG*>(entry.second->Clone()));
    }
    SetRows(rules);
}

void EventManager::OnDeviceTreeSelected(const QModelIndex& index)
{
    IVMSData* record = m_DevTreeView->getItemData(index);
    if (!record || record->GetObjectID() != VMS_OBJ_DEV)
        return;
    if (m_model)
        m_model->Clear(true);
    const int type = m_ComboxEventType->currentIndex();
    if (type == TypeAlarm)
        LoadDeviceRules(record, RULE_CAT_ALARM);
    else if (type == TypeDevice)
        LoadDeviceRules(record, RULE_CAT_DEVICE);
}

void EventManager::LoadDeviceRules(IVMSData* device, uint32_t category)
{
    if (!device || device->GetObjectID() != VMS_OBJ_DEV)
        return;
    m_tableDevice = device->GetID();
    RefPtr<IVMSEventDEV> record = EventRecordOf(GetServer(), device->GetID());
    if (!record || record->GetTable().empty())
        return;
    std::vector<IVMSEventCFG*> rules;
    for (const auto& entry : record->GetTable()) {
        if (IVMSEventCFG::CategoryOf(entry.first) == category)
            rules.push_back(static_cast<IVMSEventCFG*>(entry.second->Clone()));
    }
    SetRows(rules);
}

void EventManager::OnFilterTextChanged(const QString& text)
{
    const QString filter = text.trimmed();
    // Hides rows by a case-sensitive text match. In the group tree a child that is not a video
    // item stays hidden whatever the filter; a top row stays when its own text or a child's
    // matches. With the filter cam, a group Hall holding cam1 and door shows Hall and cam1, while
    // a group cam-east holding door shows the group alone. An empty filter brings back every row
    // except those non-video children.
    auto apply = [&filter](VMSTreeView* tree, bool groups) {
        QStandardItemModel* model = tree->getModel();
        if (!model)
            return;
        for (int row = 0; row < model->rowCount(); ++row) {
            QStandardItem* top = model->item(row);
            bool childMatched = false;
            for (int child = 0; child < top->rowCount(); ++child) {
                const QModelIndex index = top->child(child)->index();
                const bool video = !groups || tree->getItemKind(index) == VMSTreeView::KindVideo;
                bool shown = video;
                if (!filter.isEmpty() && video)
                    shown = top->child(child)->text().contains(filter, Qt::CaseSensitive);
                childMatched = childMatched || (shown && !filter.isEmpty());
                tree->setRowHidden(child, top->index(), !shown);
            }
            const bool shown =
                filter.isEmpty() || top->text().contains(filter, Qt::CaseSensitive) || childMatched;
            tree->setRowHidden(row, QModelIndex(), !shown);
        }
    };
    apply(m_GroupTreeView, true);
    apply(m_DevTreeView, false);
}

void EventManager::OnEventConfigChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                        const QVector<int>&)
{
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const auto* rule = dynamic_cast<const IVMSEventCFG*>(m_model->GetRowData(row));
        if (!rule)
            break;
        JXPrintf("row = %d , enable = %d \n", row, int(rule->IsEnabled()));
    }
}

void EventManager::EnableAll(bool enabled)
{
    if (!m_model)
        return;
    // Goes over all rows, ticked or not. Each rule is cloned, changed and handed to OnUpdate
    // together with the old object; a row that holds no rule is skipped, as the cast gives null.
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        IVMSData* old = m_model->GetRowData(row);
        RefPtr<IVMSEventCFG> clone(dynamic_cast<IVMSEventCFG*>(old ? old->Clone() : nullptr));
        if (!clone)
            continue;
        clone->Enable(enabled);
        m_model->OnUpdate(old, clone.get(), true);
    }
}

void EventManager::OnEnableAll()
{
    EnableAll(true);
}

void EventManager::OnDisableAll()
{
    EnableAll(false);
}

void EventManager::OnHeaderCheckStateChange(bool checkstate)
{
    if (m_model)
        m_model->SetAllItemCheckState(checkstate);
}

// Counts again over the whole model, so which row changed does not matter. The delegate also emits
// this signal while painting, so the method runs on repaints too, and work here that repaints the
// table would start it again. The count then goes on to OnTableItemChecked, which enables the
// linkage button while at least one row is ticked.
void EventManager::OnTableItemCheckStateChange(QAbstractItemView*, const QModelIndex&)
{
    if (!m_model || !m_header)
        return;
    const int checked = m_model->GetDetailCheckedCount();
    m_header->setChecked(ZODUD::TableHeaderView::StateFor(checked, m_model->GetRowCount()));
    emit OnSigTableItemChecked(checked);
}

void EventManager::OnTableItemChecked(int rowcount)
{
    m_BtnLinkage->setEnabled(rowcount != 0);
}

// The pointers are borrowed from the model without a reference, so they hold only while the rows
// stay in it.
std::vector<IVMSEventCFG*> EventManager::CheckedRules() const
{
    std::vector<IVMSEventCFG*> rules;
    if (!m_model)
        return rules;
    // in the order the table shows them: the first is the one the operator sees first
    const auto* shown = qobject_cast<const QAbstractProxyModel*>(m_ConfigTable->model());
    for (int viewRow = 0; viewRow < m_model->GetRowCount(); ++viewRow) {
        // Ticks are kept by model row: when view row 0 shows model row 4, it is row 4 that is
        // tested, and its rule comes first in the result.
        const int row = shown ? shown->mapToSource(shown->index(viewRow, 0)).row() : viewRow;
        if (row < 0 || !m_model->IsRowChecked(row))
            continue;
        if (auto* rule = dynamic_cast<IVMSEventCFG*>(m_model->GetRowData(row)))
            rules.push_back(rule);
    }
    return rules;
}

void EventManager::OnConfigLinkage()
{
    const std::vector<IVMSEventCFG*> checked = CheckedRules();
    if (!checked.empty())
        m_linkage->SetConfig(checked.front(), checked.size() >= 2);
    if (!m_container) {
        m_container = ZODUD::HelperWidget::RaiseHelper(this, m_linkage, true, Qt::WindowCloseButtonHint,
                                                       ZODUD::HelperContainer::DockRight, true);
        m_container->SetCloseHide(true);
        connect(m_linkage, &PageEventLinkage::SignalCancel, m_container, &ZODUD::HelperContainer::Dismiss);
    } else {
        m_container->Ajust2Fit(true);
    }
}

void EventManager::OnEventActConfigChanged()
{
    if (!m_container)
        return;
    m_container->Dismiss();
    // The ticked rules are collected once before the loop, so rows replaced or sorted again by
    // OnUpdate do not change which rules are handled. The edited settings go onto a clone of each
    // rule, and the old object is not used after OnUpdate, which may drop it.
    for (IVMSEventCFG* rule : CheckedRules()) {
        RefPtr<IVMSEventCFG> clone(static_cast<IVMSEventCFG*>(rule->Clone()));
        m_linkage->ApplyTo(clone.get());
        m_model->OnUpdate(rule, clone.get(), true);
    }
}

// Gathers a job on the GUI thread, where the trees and the model can be read, then starts the
// task. The current node is the first target and must be permitted, or nothing is saved; the
// ticked nodes follow. A target is a device id and a channel number, with 0 as the channel for a
// whole device.
void EventManager::OnSave()
{
    const int type = m_ComboxEventType->currentIndex();
    auto job = std::make_unique<SaveJob>();
    if (type == TypeVideo) {
        const QModelIndex current = m_GroupTreeView->currentIndex();
        if (!current.isValid())
            return;
        IVMSData* record = m_GroupTreeView->getItemData(current);
        if (record && record->GetObjectID() == VMS_OBJ_GRP)
            record = m_GroupTreeView->getFirstItems(VMS_OBJ_GRP_VIDEO_ITEM);
        const auto* item = dynamic_cast<const IVMSDataGRPItem*>(record);
        if (!item || record->GetObjectID() != VMS_OBJ_GRP_VIDEO_ITEM) {
            Notify("K4505_Fail", "K0645_SaveFailed", 1);
            return;
        }
        job->category = RULE_CAT_VIDEO;
        if (!VerifyUserPermission(kRuleRight, {true, int(item->GetID()), int(item->GetGroupId()), 0})) {
            ShowSaveResult(kDenied);
            return;
        }
        job->targets.emplace_back(item->GetDevId(), item->GetChnIndex());
        RefPtr<IVMSList> checked(IVMSList::CreateObject());
        m_GroupTreeView->getCheckedItems(checked.get(), false);
        for (int i = 0; i < checked->GetCount(); ++i) {
            const auto* other = dynamic_cast<const IVMSDataGRPItem*>(checked->At(i));
            if (!other || checked->At(i)->GetObjectID() != VMS_OBJ_GRP_VIDEO_ITEM)
                continue;
            ++job->checked;
            // The current channel is already the first target. It is matched by device and
            // channel, not by item id, so its copy ticked in another group is skipped too.
            if (other->GetDevId() == item->GetDevId() && other->GetChnIndex() == item->GetChnIndex())
                continue;
            if (VerifyUserPermission(kRuleRight, {true, int(other->GetID()), int(other->GetGroupId()), 0}))
                job->targets.emplace_back(other->GetDevId(), other->GetChnIndex());
            else
                ++job->denied;
        }
    } else {
        IVMSData* record = m_DevTreeView->getCurrentItemData();
        if (!record || record->GetObjectID() != VMS_OBJ_DEV) {
            Notify("K4505_Fail", "K0645_SaveFailed", 1);
            return;
        }
        if (!VerifyUserPermission(kDeviceRight, {true, int(record->GetID()), 0, 0})) {
            ShowSaveResult(kDenied);
            return;
        }
        job->category = type == TypeAlarm ? RULE_CAT_ALARM : RULE_CAT_DEVICE;
        job->targets.emplace_back(record->GetID(), 0);
        RefPtr<IVMSList> checked(IVMSList::CreateObject());
        m_DevTreeView->getCheckedItems(checked.get(), true);
        for (int i = 0; i < checked->GetCount(); ++i) {
            IVMSData* other = checked->At(i);
            if (other && other->GetObjectID() == VMS_OBJ_DEV && other->GetID() != record->GetID())
                job->targets.emplace_back(other->GetID(), 0);
        }
    }
    // The rows as they are now: the task runs off the GUI thread.
    for (int row = 0; m_model && row < m_model->GetRowCount(); ++row) {
        if (auto* rule = dynamic_cast<IVMSEventCFG*>(m_model->GetRowData(row))) {
            // Each row gets a reference of its own for the task, so the rules outlive a table that
            // is emptied or refilled meanwhile. SaveRulesTask releases them, or the branch below
            // does when the task does not start.
            rule->AddRef();
            job->rows.push_back(rule);
        }
    }
    // The task gets a raw pointer while job still owns the data, so a failed start frees it on
    // return. After a successful start job must not be read, since the task may already have
    // deleted it.
    SaveJob* handed = job.get();
    ZODUD::BusyLoading* busy =
        ZODUD::BusyLoading::animate(this, this, &EventManager::SaveRulesTask, handed, "SaveRulesTask");
    if (!busy) {
        for (IVMSEventCFG* rule : job->rows)
            rule->Release();
        return;
    }
    job.release(); // the task owns it now
    connect(busy, &ZODUD::BusyLoading::returned, this, &EventManager::ShowSaveResult);
}

int EventManager::SaveRulesTask(void* data)
{
    std::unique_ptr<SaveJob> job(static_cast<SaveJob*>(data));
    int result = -1;
    for (const auto& target : job->targets)
        result = WriteRules(job->category, target.first, target.second, job->rows);
    for (IVMSEventCFG* rule : job->rows)
        rule->Release();
    // A refusal outranks the write result: with three ticked channels, one refused gives
    // kPartlyDenied and three refused give kDenied.
    if (job->denied > 0 && job->denied == job->checked)
        return kDenied;
    if (job->denied > 0)
        return kPartlyDenied;
    return result;
}

// Merges the rows into a clone of the target's stored record and sends the whole record. The
// record is read at this point, not when the table was loaded, so what CopyRows leaves alone keeps
// its stored value. A target without a record or with an empty rule table gives -1, and a clone
// that ends up equal to the stored record gives 0 without an update.
int EventManager::WriteRules(uint32_t category, uint32_t deviceId, int chanIndex,
                             const std::vector<IVMSEventCFG*>& rows)
{
    RefPtr<IVMSEventDEV> stored = EventRecordOf(GetServer(), deviceId);
    if (!stored)
        return -1;
    RefPtr<IVMSEventDEV> clone(static_cast<IVMSEventDEV*>(stored->Clone()));
    if (!clone || clone->GetTable().empty())
        return -1;
    EventRuleWriter::CopyRows(clone.get(), category, chanIndex,
                              std::vector<const IVMSEventCFG*>(rows.begin(), rows.end()));
    if (clone->Equals(stored.get()))
        return 0;
    return JXCUpdateData(GetServer(), VMS_CAT_EVENT, clone.get());
}

// Called through BusyLoading's signal when the task ends, and directly by OnSave when the current
// node is refused. Any code other than 0 and the two denial codes is reported as a plain failure,
// and SigSaveDone passes the code on in each case.
void EventManager::ShowSaveResult(int result)
{
    switch (result) {
    case 0:
        Notify("K4503_Success", "K0646_SaveSuccess", 0);
        break;
    case kDenied:
        Notify("K2356_Fail", "K4755_ErrNoPri", 1);
        break;
    case kPartlyDenied:
        Notify("K2356_Fail", "K0215_TheresChannelNoAuth", 1);
        break;
    default:
        Notify("K4505_Fail", "K0645_SaveFailed", 1);
        break;
    }
    emit SigSaveDone(result);
}
