/*
 * Runs the page on which recording schedules are shown, edited, saved and copied for the channel
 * picked in the group tree. The record-server tab works on m_serverRecord and goes through the
 * server calls, while the device tab reads and writes a CJXRecordCfg on the device itself in
 * BusyLoading jobs. Device reads are numbered so that a late answer is dropped, and m_loaded ties
 * a device save to the channel that was read. Data events refill the tree and the server list, and
 * m_online, fed by app events, tells which devices are online.
 */
#include "record/RecordManager.h"

#include "ui_RecordManager.h"

#include "base/DataServer.h"
#include "base/VMSAppEvent.h"
#include "group/JXCGroupTreeView.h"
#include "record/GroupCopyTo.h"
#include "record/GroupTreeFilter.h"
#include "record/RecordSchedule.h"
#include "record/RecordScheduleDev.h"
#include "record/rules/ScheduleSpanRules.h"
#include "record/server/PageRecordServerConfig.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCRecordServer.h"
#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QSet>
#include <QStandardItemModel>

using namespace RecordPageRules;

namespace {
constexpr int kRecordRight = 8;
constexpr int kTabTextWidth = 130;
constexpr int kSplashMs = 50;
constexpr int kLevelSuccess = 0;
constexpr int kLevelFailure = 1;

// The context is the literal "QObject", so the keys resolve to the same entries as QObject::tr and
// not to a context named after this class.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void Notify(const char* titleKey, const QString& text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(titleKey), text, level, QStringLiteral("#"));
}

void NotifyFailure(const char* textKey)
{
    Notify("K4505_Fail", Tr(textKey), kLevelFailure);
}
} // namespace

RecordManager::RecordManager(QWidget* parent)
    : ZODUD::VMSPermWidget(parent),
      JXCDispatcher(QStringLiteral("RecordManager"), {VMS_CAT_GROUP, VMS_CAT_DEVICE, VMS_CAT_RECORD}, Main),
      m_ui(std::make_unique<Ui::RecordManager>()), m_serverRecord(IVMSDataCHNRec::CreateObject()),
      m_deviceRecord(IVMSDataCHNRec::CreateObject())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("RecordManager"));
    InitWidget();
    Retranslate();
}

RecordManager::~RecordManager() = default;

JXCServer* RecordManager::Server() const
{
    return DataServer(m_server);
}

void RecordManager::InitWidget()
{
    Ui::RecordManager& ui = *m_ui;
    ui.m_buttonsave->setFocusPolicy(Qt::NoFocus);
    ui.m_btnCopyTo->setFocusPolicy(Qt::NoFocus);
    ui.m_GroupTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui.m_GroupTreeView->SetCheckVisible(false, Qt::Unchecked);
    connect(ui.m_buttonsave, &QPushButton::clicked, this, &RecordManager::OnRecordSave);
    connect(ui.m_btnCopyTo, &QPushButton::clicked, this, &RecordManager::OnCopyTo);
    connect(ui.m_GroupTreeView, &QAbstractItemView::pressed, this, &RecordManager::OnGroupTreeSelected);
    connect(ui.m_buttonServerSet, &QPushButton::clicked, this, &RecordManager::OnRecordServerRemote);
    connect(ui.m_jxrlist, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &RecordManager::OnRecordServerSelectChanged);
    // tabBarClicked comes from a click on the tab bar and not from setCurrentIndex, so selecting
    // the first tab below loads nothing. A click on the tab already shown arrives too and reads
    // the device again.
    connect(ui.m_tabWidgetSchedule, &QTabWidget::tabBarClicked, this, &RecordManager::OnLoadDevice);
    connect(ui.lineEdit, &QLineEdit::textChanged, this, &RecordManager::FilterGroupTree);
    ui.m_tabWidgetSchedule->setCurrentIndex(RecordServerTab);
    ui.m_buttonServerSet->setIcon(
        QIcon(QStringLiteral(":res/default/image/icons/dev/table/config_normal.png")));
    // The manual and event stream boxes are hidden but still in use: ShowServerRecord puts the
    // loaded values into them and saving reads them back, so these settings survive a save
    // although the operator cannot see them.
    ui.m_lblid_recordm->hide();
    ui.m_lblid_recorda->hide();
    ui.m_streamtypeM->hide();
    ui.m_streamtypeA->hide();
    ui.m_lblid_records->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui.m_lblid_records->setMinimumWidth(ui.m_lblid_jxr->minimumWidth());
}

void RecordManager::Retranslate()
{
    Ui::RecordManager& ui = *m_ui;
    ui.label->setText(Tr("K3768_DeviceGroup"));
    ui.lineEdit->setPlaceholderText(Tr("K0624_Filter"));
    ui.m_lblid_jxr->setText(Tr("K2121_VCLOUD"));
    ui.m_lblid_recordm->setText(Tr("K3731_ManualRecord"));
    ui.m_lblid_recorda->setText(Tr("K3733_EventRecord"));
    ui.m_lblid_records->setText(Tr("K3732_ScheduleRecord"));
    const QFontMetrics metrics(font());
    const QString tabTexts[] = {Tr("K2121_VCLOUD"), Tr("K2122_VJXR")};
    for (int tab = 0; tab < 2; ++tab) {
        // A title wider than kTabTextWidth is cut with an ellipsis, so the tooltip carries the
        // full text.
        ui.m_tabWidgetSchedule->setTabText(tab,
                                           metrics.elidedText(tabTexts[tab], Qt::ElideRight, kTabTextWidth));
        ui.m_tabWidgetSchedule->setTabToolTip(tab, tabTexts[tab]);
    }
    ui.m_btnCopyTo->setText(Tr("K0640_CopyTo"));
    ui.m_buttonsave->setText(Tr("K0009_Save"));
}

// ---- Data -------------------------------------------------------------------------------------------------

int RecordManager::OnAppEvent(VMSAppEvent* event)
{
    // Online states are gathered here. LoadDeviceRecord, SaveFacts and the server checks ask
    // m_online instead of contacting a device to find out.
    m_online.Apply(event);
    return 0;
}

int RecordManager::OnDataInitEvent(VMSAppEvent* event)
{
    LoadRecordServers();
    LoadGroupTree();
    FillStreamTypes();
    if (JXCServer* server = Server())
        JXCQueryDeviceStatus(server, {});
    // The page may be destroyed while the splash message is shown. The guarded pointer notices
    // that, and the function then leaves without touching the object or calling the base class.
    const QPointer<RecordManager> alive(this);
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K0024_RecordManager")),
                               kSplashMs);
    if (!alive)
        return 0;
    return JXCDispatcher::OnDataInitEvent(event);
}

int RecordManager::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    IVMSData* record = event->GetData();
    if (!record)
        return 0;
    // A group that was added or changed is remembered in m_noticedGroups before the tree is
    // rebuilt, because LoadGroupTree filters the zero channels of the remembered groups. A deleted
    // group is forgotten.
    if (record->GetObjectID() == VMS_OBJ_GRP) {
        if (event->GetOperation() == VMS_NOTIFY_DELETE)
            m_noticedGroups.remove(record->GetID());
        else
            m_noticedGroups.insert(record->GetID());
        LoadGroupTree();
    } else if (record->GetObjectID() == VMS_OBJ_DEV) {
        auto* device = dynamic_cast<IVMSDataDEV*>(record);
        // A change to a record server alters the list of servers, so that list is refilled. For
        // another device only an addition matters, and just its own status is queried.
        if (device && device->GetType() == VMS_DEV_RECORD_SERVER)
            LoadRecordServers();
        else if (device && event->GetOperation() == VMS_NOTIFY_ADD && Server())
            JXCQueryDeviceStatus(Server(), {device->GetID()});
    }
    return 0;
}

int RecordManager::OnDataResetEvent(VMSAppEvent* event)
{
    // While the initial load is still pending there is nothing to reset, so neither the tree nor
    // the base class is touched.
    if (IsInitPending())
        return 0;
    m_ui->m_GroupTreeView->clearModel();
    m_noticedGroups.clear();
    return JXCDispatcher::OnDataResetEvent(event);
}

void RecordManager::LoadRecordServers()
{
    QComboBox* list = m_ui->m_jxrlist;
    // Clearing the box signals index -1, which OnRecordServerSelectChanged ignores. Adding the
    // first server to the empty box then selects it and signals 0, so a refill also reloads the
    // current channel's settings for that server.
    list->clear();
    RefPtr<IVMSList> servers(IVMSList::CreateObject());
    JXCQueryDataByObj(Server(), VMS_OBJ_DEV, servers.get(), VMS_OBJ_DEV, VMS_DEV_RECORD_SERVER, false);
    for (int i = 0; i < servers->GetCount(); ++i) {
        const auto* device = dynamic_cast<const IVMSDataDEV*>(servers->At(i));
        if (device)
            list->addItem(device->GetName(), QVariant::fromValue(device->GetID()));
    }
}

void RecordManager::LoadGroupTree()
{
    // a group change rebuilds the tree: the operator's channel and open groups come back as they were,
    // so that Save and the editor keep speaking of the same channel
    GroupTreeView* tree = m_ui->m_GroupTreeView;
    const TreeSpot spot = SpotOf(tree);
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(Server(), groups.get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        // The default group gets its display name before the tree is created, because the rows are
        // built from these objects.
        if (groups->At(i)->GetID() == IVMSDataGRP::kDefaultGroupId)
            JXCGroupTreeView::ApplyDisplayName(groups->At(i));
        auto* group = dynamic_cast<IVMSDataGRP*>(groups->At(i));
        if (group && m_noticedGroups.contains(group->GetID()))
            group->FilterZeroChannel(true);
    }
    tree->CreateCheckedVideo(groups.get(), GroupTreeView::kShowVideo, Qt::UserRole, false);
    tree->SetCheckVisible(false, Qt::Unchecked);
    // The rows are new, so the text still standing in the filter box has to be applied to them
    // again.
    FilterGroupTree(m_ui->lineEdit->text());
    Restore(tree, spot);
}

// Records the selection and the open groups as ids, because model indexes and items do not survive
// the rebuild. A selected channel sets group, type and item id; a selected group sets just the
// group id, and Restore takes an item id of 0 as the sign of that.
RecordManager::TreeSpot RecordManager::SpotOf(GroupTreeView* tree)
{
    TreeSpot spot;
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex group = model->index(row, 0);
        const IVMSData* record = tree->getItemData(group);
        if (record && tree->isExpanded(group))
            spot.expanded.insert(record->GetID());
    }
    const IVMSData* current = tree->getCurrentItemData();
    if (const auto* item = dynamic_cast<const IVMSDataGRPItem*>(current)) {
        spot.groupId = item->GetGroupId();
        spot.itemType = item->GetObjectID();
        spot.itemId = item->GetID();
    } else if (current && current->GetObjectID() == VMS_OBJ_GRP) {
        spot.groupId = current->GetID();
    }
    return spot;
}

// Looks the remembered ids up in the rebuilt tree. Groups or channels that no longer exist simply
// find no match. setCurrentIndex does not raise the pressed signal, so OnGroupTreeSelected does
// not run and edits not yet saved stay in the editors.
void RecordManager::Restore(GroupTreeView* tree, const TreeSpot& spot)
{
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QModelIndex group = model->index(row, 0);
        const IVMSData* record = tree->getItemData(group);
        if (!record)
            continue;
        if (spot.expanded.contains(record->GetID()))
            tree->expand(group);
        if (record->GetID() != spot.groupId)
            continue;
        if (spot.itemId == 0) {
            tree->setCurrentIndex(group);
            continue;
        }
        for (int child = 0; child < model->rowCount(group); ++child) {
            const QModelIndex index = model->index(child, 0, group);
            const IVMSData* item = tree->getItemData(index);
            // The type is compared along with the id, so that an item of another kind with the
            // same id is not selected by mistake.
            if (item && item->GetObjectID() == spot.itemType && item->GetID() == spot.itemId)
                tree->setCurrentIndex(index);
        }
    }
}

void RecordManager::FilterGroupTree(const QString& text)
{
    ::FilterGroupTree(m_ui->m_GroupTreeView, text);
}

void RecordManager::FillStreamTypes()
{
    for (QComboBox* list : {m_ui->m_streamtypeA, m_ui->m_streamtypeM, m_ui->m_streamtypeS}) {
        list->clear();
        // Each item's position equals its data, 0 for main and 1 for sub. ShowServerRecord relies
        // on this when it uses the stored stream number as the index, so a new entry must keep the
        // two equal.
        list->addItem(Tr("K0435_MainStream"), 0);
        list->addItem(Tr("K0436_SubStream"), 1);
    }
}

// ---- Selection
// ----------------------------------------------------------------------------------------------

IVMSDataGRPItem* RecordManager::FirstChannelOf(const QModelIndex& groupIndex) const
{
    GroupTreeView* tree = m_ui->m_GroupTreeView;
    const QAbstractItemModel* model = tree->model();
    // Takes the first video row in model order and does not look at whether the filter hides it. A
    // group without channels gives null.
    for (int row = 0; row < model->rowCount(groupIndex); ++row) {
        const QModelIndex child = model->index(row, 0, groupIndex);
        if (tree->getItemType(child) == VMSTreeView::KindVideo)
            return dynamic_cast<IVMSDataGRPItem*>(tree->getItemData(child));
    }
    return nullptr;
}

// A selected group is represented by its first channel, so a device load or save made on a group
// concerns that one channel. Saving to a record server goes through the group's channels instead.
IVMSDataGRPItem* RecordManager::GetCurrentChannel() const
{
    GroupTreeView* tree = m_ui->m_GroupTreeView;
    const QModelIndex current = tree->currentIndex();
    if (!current.isValid())
        return nullptr;
    if (tree->getItemType(current) == VMSTreeView::KindVideo)
        return dynamic_cast<IVMSDataGRPItem*>(tree->getItemData(current));
    if (tree->getItemType(current) == VMSTreeView::KindGroup)
        return FirstChannelOf(current);
    return nullptr;
}

// A null channel gives an empty pointer, which lets callers test the device alone: a device that
// is present implies a channel.
RefPtr<IVMSDataDEV> RecordManager::GetChannelDevice(const IVMSDataGRPItem* channel) const
{
    if (!channel)
        return {};
    return RefPtr<IVMSDataDEV>(
        dynamic_cast<IVMSDataDEV*>(JXCGetVMSObject(Server(), VMS_OBJ_DEV, channel->GetDevId())));
}

// The channel must not be null. The right is checked for the channel within its group, so both ids
// are passed.
bool RecordManager::HasRight(const IVMSDataGRPItem* channel) const
{
    __AolAct act;
    act.flag = true;
    act.id = static_cast<int>(channel->GetID());
    act.groupId = static_cast<int>(channel->GetGroupId());
    return VerifyUserPermission(kRecordRight, act, nullptr);
}

void RecordManager::OnGroupTreeSelected(QModelIndex index)
{
    GroupTreeView* tree = m_ui->m_GroupTreeView;
    if (!index.isValid() || !tree->getItemData(index))
        return;
    IVMSDataGRPItem* channel = nullptr;
    if (tree->getItemType(index) == VMSTreeView::KindGroup) {
        tree->expand(index);
        channel = FirstChannelOf(index);
    } else if (tree->getItemType(index) == VMSTreeView::KindVideo) {
        channel = dynamic_cast<IVMSDataGRPItem*>(tree->getItemData(index));
    }
    // An empty group ends here, leaving the editors with what they showed before.
    if (!channel)
        return;
    m_ui->m_tabServerRecordSchedule->UnlockAll();
    LoadSelection(channel);
}

void RecordManager::LoadSelection(IVMSDataGRPItem* channel)
{
    if (m_ui->m_tabWidgetSchedule->currentIndex() == DeviceTab)
        LoadDeviceRecord(channel);
    else
        LoadServerRecord(channel);
}

// The clicked index is used rather than currentIndex(), as the signal itself names the tab. Copy
// To is hidden for the device tab because device schedules are not copied.
void RecordManager::OnLoadDevice(int index)
{
    m_ui->m_GroupTreeView->SetCheckVisible(false, Qt::Unchecked);
    m_ui->m_btnCopyTo->setVisible(index != DeviceTab);
    if (index == DeviceTab)
        LoadDeviceRecord(GetCurrentChannel());
}

// ---- Record servers
// -----------------------------------------------------------------------------------------

void RecordManager::ShowServerRecord()
{
    RecordSchedule* editor = m_ui->m_tabServerRecordSchedule;
    // The old lines are removed first, so that the periods of the previously shown channel do not
    // remain beside the new ones.
    editor->ClearAllLines();
    editor->LoadSchedule(m_serverRecord.get());
    const auto showStream = [](QComboBox* list, int stream) {
        // A negative stream number means none is stored, and the box then falls back to the main
        // stream at index 0.
        list->setCurrentIndex(stream < 0 ? 0 : stream);
    };
    showStream(m_ui->m_streamtypeM, m_serverRecord->GetRecSTM(IVMSDataCHNRec::REC_MANUAL));
    showStream(m_ui->m_streamtypeS, m_serverRecord->GetRecSTM(IVMSDataCHNRec::REC_SCHEDULE));
    showStream(m_ui->m_streamtypeA, m_serverRecord->GetRecSTM(IVMSDataCHNRec::REC_EVENT));
}

void RecordManager::LoadServerRecord(IVMSDataGRPItem* channel)
{
    // Clearing first means that a channel without settings on this server shows an empty schedule
    // instead of the last one loaded.
    m_serverRecord->Clear();
    // With no server in the box the data is invalid and toUInt gives 0, which the code takes as no
    // server chosen.
    const uint32_t serverId = m_ui->m_jxrlist->currentData().toUInt();
    if (channel && serverId != 0) {
        RefPtr<IVMSList> settings(IVMSList::CreateObject());
        JXCQueryDataByObj(Server(), VMS_OBJ_CHN_REC, settings.get(), VMS_OBJ_CHN, channel->GetID(), false);
        for (int i = 0; i < settings->GetCount(); ++i) {
            auto* setting = dynamic_cast<IVMSDataCHNRec*>(settings->At(i));
            // A channel can have settings on several record servers, so the query by channel may
            // return more than one. The one whose record server is selected in the box is used.
            if (setting && setting->GetRecID() == serverId) {
                m_serverRecord->Copy(setting, 1);
                break;
            }
        }
    }
    ShowServerRecord();
}

void RecordManager::OnRecordServerSelectChanged(int index)
{
    IVMSDataGRPItem* channel = GetCurrentChannel();
    // The index is -1 while the list is being cleared, and there may be no channel yet; in both
    // cases the editor is left alone.
    if (index < 0 || !channel)
        return;
    LoadServerRecord(channel);
}

void RecordManager::OnRecordServerRemote()
{
    const uint32_t serverId = m_ui->m_jxrlist->currentData().toUInt();
    RefPtr<IVMSList> servers(IVMSList::CreateObject());
    JXCQueryDataByObj(Server(), VMS_OBJ_DEV, servers.get(), VMS_OBJ_DEV, VMS_DEV_RECORD_SERVER, false);
    IVMSDataDEV* device = nullptr;
    for (int i = 0; i < servers->GetCount(); ++i) {
        if (servers->At(i)->GetID() == serverId)
            device = dynamic_cast<IVMSDataDEV*>(servers->At(i));
    }
    // The configuration dialog opens only for a record server that is present and online. In other
    // cases the click has no effect and no notice appears.
    if (!device || !m_online.IsOnline(device->GetID()) || device->GetType() != VMS_DEV_RECORD_SERVER)
        return;
    PageRecordServerConfig dialog(this);
    if (dialog.SetRecordServer(device) != 0)
        return;
    // Connected before LoadPages, so that a signal raised while the pages load is already passed
    // on.
    connect(&dialog, &PageRecordServerConfig::signalDownLoadStar, this, &RecordManager::signalDownLoadStar);
    dialog.LoadPages();
    dialog.exec(ZODUD::ShowModalWindow);
}

// Fails, with a notice, only when the chosen server is in the list and offline. A server id
// missing from the list gives true, as does an empty list, so callers must also look at anyServer.
bool RecordManager::ChosenServerReachable(uint32_t serverId, bool* anyServer) const
{
    RefPtr<IVMSList> servers(IVMSList::CreateObject());
    JXCQueryDataByObj(Server(), VMS_OBJ_DEV, servers.get(), VMS_OBJ_DEV, VMS_DEV_RECORD_SERVER, false);
    *anyServer = servers->GetCount() > 0;
    for (int i = 0; i < servers->GetCount(); ++i) {
        if (servers->At(i)->GetID() == serverId && !m_online.IsOnline(serverId)) {
            NotifyFailure("K6915_RecorderOffline");
            return false;
        }
    }
    return true;
}

// Writes the editor's schedule for the selected channel, or for the channels of the selected
// group. With notify false, as Copy To uses it, the closing messages are left out, but an offline
// server and a missing right are still reported.
void RecordManager::SaveServerRecord(bool notify)
{
    GroupTreeView* tree = m_ui->m_GroupTreeView;
    const QModelIndex current = tree->currentIndex();
    const uint32_t serverId = m_ui->m_jxrlist->currentData().toUInt();
    bool anyServer = false;
    if (!ChosenServerReachable(serverId, &anyServer) || !anyServer)
        return;
    // m_serverRecord takes the editor's state before any channel is saved, because
    // SaveChannelToServer looks at it to tell whether the schedule is empty. Copy To depends on
    // this step as well.
    m_ui->m_tabServerRecordSchedule->SaveSchedule(m_serverRecord.get());
    m_serverRecord->SetRecSTM(IVMSDataCHNRec::REC_SCHEDULE, m_ui->m_streamtypeS->currentData().toInt());
    m_serverRecord->SetRecSTM(IVMSDataCHNRec::REC_MANUAL, m_ui->m_streamtypeM->currentData().toInt());
    m_serverRecord->SetRecSTM(IVMSDataCHNRec::REC_EVENT, m_ui->m_streamtypeA->currentData().toInt());
    if (!current.isValid() || !tree->getItemData(current)) {
        if (notify)
            NotifyFailure("K0649_PleaseSelectChannels");
        return;
    }
    // Starting at -1 makes a group that contains no channels end in the failure notice instead of
    // a success.
    int result = -1;
    // Returns false when a channel may not be saved at all, which ends the whole save without a
    // closing message. A write that fails returns true and leaves its code in result.
    const auto saveOne = [&](IVMSDataGRPItem* channel) {
        const RefPtr<IVMSDataDEV> device = GetChannelDevice(channel);
        if (device && device->IsFromShare()) {
            if (notify)
                NotifyFailure("K8682_SharedDeviceNoSupport");
            return false;
        }
        if (!HasRight(channel)) {
            Notify("K2356_Fail", Tr("K4755_ErrNoPri"), kLevelFailure);
            return false;
        }
        result = SaveChannelToServer(channel, serverId);
        return true;
    };
    if (tree->getItemType(current) == VMSTreeView::KindVideo) {
        if (!saveOne(dynamic_cast<IVMSDataGRPItem*>(tree->getItemData(current))))
            return;
    } else if (tree->getItemType(current) == VMSTreeView::KindGroup) {
        const QAbstractItemModel* model = tree->model();
        // Walks the model's rows, so channels hidden by the filter are saved too.
        for (int row = 0; row < model->rowCount(current); ++row) {
            const QModelIndex child = model->index(row, 0, current);
            if (tree->getItemType(child) != VMSTreeView::KindVideo)
                continue;
            if (!saveOne(dynamic_cast<IVMSDataGRPItem*>(tree->getItemData(child))))
                return;
            // The first failed write stops the loop. Channels written before it keep their new
            // settings, and the later ones are not tried.
            if (result != 0)
                break;
        }
    } else {
        if (notify)
            NotifyFailure("K0645_SaveFailed");
        return;
    }
    if (!notify)
        return;
    if (result == 0)
        Notify("K4503_Success", Tr("K0646_SaveSuccess"), kLevelSuccess);
    else
        NotifyFailure("K0645_SaveFailed");
}

// Fills in what comes from the channel, its device and the editor. The record's own id and its
// record server are left alone, so an update keeps them and BuildChannelRecord has to set them for
// a new record.
void RecordManager::FillChannelRecord(IVMSDataCHNRec* record, IVMSDataGRPItem* channel)
{
    const RefPtr<IVMSDataDEV> device = GetChannelDevice(channel);
    // Without a device the record keeps the access data it already had, while the channel fields
    // below are still written.
    if (device) {
        record->SetKey(device->GetAccessKey());
        record->SetUsername(device->GetUser());
        record->SetPassword(device->GetPwd());
        QString cuid;
        device->GetCUID(cuid, channel->GetChnIndex());
        record->SetCUID(cuid);
    }
    record->SetChnID(channel->GetID());
    record->SetDevID(channel->GetDevId());
    record->SetName(channel->GetName());
    if (const auto* video = dynamic_cast<const IVMSDataGRPVideoItem*>(channel)) {
        // The record's URL slots count from 0 and the channel's raw URLs from 1, so slot 0 takes
        // GetRawURL(1).
        for (int i = 0; i < IVMSDataCHNRec::kUrlCount; ++i)
            record->SetURL(i, video->GetRawURL(i + 1));
    }
    record->SetRecSTM(IVMSDataCHNRec::REC_SCHEDULE, m_ui->m_streamtypeS->currentData().toInt());
    record->SetRecSTM(IVMSDataCHNRec::REC_MANUAL, m_ui->m_streamtypeM->currentData().toInt());
    record->SetRecSTM(IVMSDataCHNRec::REC_EVENT, m_ui->m_streamtypeA->currentData().toInt());
    m_ui->m_tabServerRecordSchedule->SaveSchedule(record);
}

// Makes the server match the editor for one channel and returns 0 on success. Whether to do
// nothing, delete, update or create follows from two facts: whether the schedule in m_serverRecord
// is empty and whether this server already has settings for the channel.
int RecordManager::SaveChannelToServer(IVMSDataGRPItem* channel, uint32_t serverId)
{
    if (!channel)
        return -1;
    RefPtr<IVMSList> settings(IVMSList::CreateObject());
    JXCQueryDataByObj(Server(), VMS_OBJ_CHN_REC, settings.get(), VMS_OBJ_CHN, channel->GetID(), false);
    RefPtr<IVMSDataCHNRec> existing;
    for (int i = 0; i < settings->GetCount(); ++i) {
        auto* setting = dynamic_cast<IVMSDataCHNRec*>(settings->At(i));
        if (setting && setting->GetRecID() == serverId) {
            // A clone is filled and sent, so the object returned by the query is not changed, even
            // if the server refuses the update.
            existing = RefPtr<IVMSDataCHNRec>(static_cast<IVMSDataCHNRec*>(setting->Clone()));
            break;
        }
    }
    switch (DecideServerSave(m_serverRecord->IsScheduleEmpty(), existing.get() != nullptr)) {
    case ServerSaveAction::Nothing:
        return 0;
    case ServerSaveAction::Delete:
        // The delete call signals success with a non-zero value, unlike update and create, so its
        // result is turned round here to fit the convention of 0 for success.
        return JXCRECDeleteChan(Server(), existing->GetID()) != 0 ? 0 : -1;
    case ServerSaveAction::Update:
        FillChannelRecord(existing.get(), channel);
        return JXCRECUpdateChan(Server(), existing.get());
    case ServerSaveAction::Create:
    default:
        return JXCRECCreateChan(Server(), BuildChannelRecord(serverId, channel).get());
    }
}

RefPtr<IVMSDataCHNRec> RecordManager::BuildChannelRecord(uint32_t serverId, IVMSDataGRPItem* channel)
{
    RefPtr<IVMSDataCHNRec> record(IVMSDataCHNRec::CreateObject());
    // The id of 0 marks a record that has not been stored yet, in contrast to the update path,
    // which sends the existing id.
    record->SetID(0);
    record->SetRecID(serverId);
    FillChannelRecord(record.get(), channel);
    return record;
}

// ---- Device schedules ------------------------------------------------------------------------------------

void RecordManager::LoadDeviceRecord(IVMSDataGRPItem* channel)
{
    RecordScheduleDev* editor = m_ui->m_tabDevRecordSchedule;
    editor->ClearAllLines();
    // until this channel's schedule has come, a day button must not open another channel's periods
    editor->DetachAlarmSchedule();
    // Forgetting the loaded channel and its schedule at once blocks a device save until a new read
    // has succeeded, even if the function returns early below.
    m_loaded = {};
    m_guard = nullptr;
    // The counter is raised before the early returns, so choosing an offline device also makes an
    // answer still on its way stale.
    const quint64 request = ++m_deviceRequest;
    const RefPtr<IVMSDataDEV> device = GetChannelDevice(channel);
    if (!device || !m_online.IsOnline(device->GetID()))
        return;
    // The channel cannot be null here, because GetChannelDevice would have given no device. Its
    // index counts from 1, so index 1 becomes device channel 0, and an index of 0 is turned away.
    const int number = channel->GetChnIndex() - 1;
    if (number < 0)
        return;
    // The device answers on a worker; the spinner keeps Save, Copy To and the tabs away until it has.
    const RefPtr<IVMSDataDEV> copy(static_cast<IVMSDataDEV*>(device->Clone()));
    // The configuration is shared between the worker and m_pendingRead, so it stays alive for
    // whichever of them finishes last.
    auto read = std::make_shared<CJXRecordCfg>();
    read->SetRelatedChannel(number);
    // The device id and channel number are stored with the request because the tree selection may
    // have moved on by the time the answer is handled.
    m_pendingRead = {read, request, device->GetID(), number};
    ZODUD::BusyLoading::Start(
        this, this,
        [copy, read]() {
            JXDEVICE handle = copy->Open(nullptr, nullptr);
            // A device that cannot be opened gives -1 and takes the same path as a failed read.
            if (!handle)
                return -1;
            const int result = JXDeviceIoControl(handle, JXDEV_IO_GET_RECORDCFG, nullptr, read.get(),
                                                 kJXDeviceDefaultTimeoutMs);
            JXDeviceClose(handle);
            return result;
        },
        "LoadSelection");
}

void RecordManager::LoadSelectionReturn(int result)
{
    // The pending entry is taken out before it is judged, so that an answer is handled once
    // whether it is used or dropped.
    const PendingRead pending = m_pendingRead;
    m_pendingRead = {};
    // a later choice of channel has made this answer stale
    if (!pending.config || pending.request != m_deviceRequest)
        return;
    CJXRecChannelInfo* info = result == 0 ? pending.config->FindRecChannel(pending.channel) : nullptr;
    // Covers both a failed read and an answer that lacks the channel. The editor then stays empty
    // and m_guard null, so a save is refused rather than overwriting the device's schedule with a
    // blank one.
    if (!info) {
        VMSDBG_Printf_f(0x1, 3, "RecordManager::LoadDeviceRecord", "reading the schedule failed: %d", result);
        return;
    }
    // m_guard points into this configuration. Keeping the shared pointer in m_recordCfg is what
    // holds the schedule in memory after the local copy is gone.
    m_recordCfg = pending.config;
    m_guard = info->GetGuardSchedule();
    m_deviceRecord = RefPtr<IVMSDataCHNRec>(IVMSDataCHNRec::CreateObject());
    ScheduleSpanRules::DeviceScheduleToRecord(*m_guard, *m_deviceRecord);
    m_loaded = {pending.deviceId, pending.channel};
    RecordScheduleDev* shown = m_ui->m_tabDevRecordSchedule;
    // The editor gets both forms: the device's own schedule, which is what SaveDeviceRecord later
    // sends, and the converted record, from which the lines are loaded.
    shown->SetAlarmSchedule(m_guard);
    shown->LoadSchedule(m_deviceRecord.get());
}

// Collects the conditions without judging them; CheckDeviceSave picks the refusal. Both pointers
// may be null, and the facts that depend on them then come out as false, or 0 for the index.
DeviceSaveFacts RecordManager::SaveFacts(const IVMSDataGRPItem* channel, const IVMSDataDEV* device) const
{
    DeviceSaveFacts facts;
    facts.hasChannel = channel != nullptr;
    facts.right = channel && HasRight(channel);
    facts.channelIndex = channel ? channel->GetChnIndex() : 0;
    facts.hasDevice = device != nullptr;
    facts.online = device && m_online.IsOnline(device->GetID());
    facts.shared = device && device->IsFromShare();
    facts.iot = device && device->IsIOTDev();
    return facts;
}

void RecordManager::SaveDeviceRecord()
{
    IVMSDataGRPItem* channel = GetCurrentChannel();
    const RefPtr<IVMSDataDEV> device = GetChannelDevice(channel);
    DeviceSaveFacts facts = SaveFacts(channel, device.get());
    // Only the schedule read from this very channel goes back to it.
    facts.loadedThisChannel = device && m_guard && m_loaded.Matches(device->GetID(), facts.channelIndex - 1);
    const DeviceSaveRefusal refusal = CheckDeviceSave(facts);
    if (refusal != DeviceSaveRefusal::None) {
        Notify(RefusalTitleKey(refusal), Tr(RefusalTextKey(refusal)), kLevelFailure);
        return;
    }
    // From here on the channel and its device are taken to exist, because CheckDeviceSave receives
    // both facts and has raised no refusal.
    const int number = channel->GetChnIndex() - 1;
    // A fresh configuration is built with this one channel in it, and the schedule is assigned
    // from *m_guard. The worker therefore does not read m_guard, which a new selection could reset
    // in the meantime.
    auto record = std::make_shared<CJXRecordCfg>();
    record->SetRelatedChannel(number);
    *record->GetOrAddRecChannel(number)->GetGuardSchedule() = *m_guard;
    const RefPtr<IVMSDataDEV> copy(static_cast<IVMSDataDEV*>(device->Clone()));
    ZODUD::BusyLoading::Start(
        this, this,
        [copy, record]() {
            // The byte arrays are named variables so that the pointers from constData() remain
            // valid during Open. Unlike the read, which passes null for both, the write opens the
            // device with the stored user and password.
            const QByteArray user = copy->GetUser().toUtf8();
            const QByteArray password = copy->GetPwd().toUtf8();
            JXDEVICE handle = copy->Open(user.constData(), password.constData());
            if (!handle)
                return -1;
            const int result = JXDeviceIoControl(handle, JXDEV_IO_SET_RECORDCFG, record.get(), nullptr,
                                                 kJXDeviceDefaultTimeoutMs);
            JXDeviceClose(handle);
            return result;
        },
        "DeviceRecordSave");
}

void RecordManager::DeviceRecordSaveReturn(int result)
{
    // m_guard and m_loaded are left as they are after a refusal, so the operator can press Save
    // again without reading the schedule once more.
    if (result != 0) {
        VMSDBG_Printf_f(0x1, 3, "RecordManager::SaveDeviceRecord", "device refused the schedule: %d", result);
        NotifyFailure("K0645_SaveFailed");
        return;
    }
    Notify("K4503_Success", Tr("K0646_SaveSuccess"), kLevelSuccess);
}

void RecordManager::OnRecordSave()
{
    if (m_ui->m_tabWidgetSchedule->currentIndex() == DeviceTab)
        SaveDeviceRecord();
    else
        SaveServerRecord(true);
}

// ---- Copy To
// -------------------------------------------------------------------------------------------------

void RecordManager::OnCopyTo()
{
    // the device schedule is copied by nobody: the button shows on the record-server tab only
    if (m_ui->m_tabWidgetSchedule->currentIndex() != DeviceTab)
        CopyServerSettings();
}

// Copies the editor's state to the channels ticked in the dialog. The chosen server is checked
// before the dialog opens, so the operator does not tick channels for a server that is offline.
void RecordManager::CopyServerSettings()
{
    const uint32_t serverId = m_ui->m_jxrlist->currentData().toUInt();
    bool anyServer = false;
    if (!ChosenServerReachable(serverId, &anyServer) || !anyServer)
        return;
    IVMSDataGRPItem* source = GetCurrentChannel();
    const RefPtr<IVMSDataDEV> sourceDevice = GetChannelDevice(source);
    if (!source)
        return;
    if (sourceDevice && sourceDevice->IsFromShare()) {
        NotifyFailure("K8682_SharedDeviceNoSupport");
        return;
    }
    GroupCopyTo dialog(this);
    // m_server is passed on unresolved. The dialog puts it through DataServer just as Server()
    // does, so both trees come from the same server.
    dialog.SetServer(m_server);
    dialog.InitGroupTree(source);
    if (dialog.exec(ZODUD::ShowModalWindow) == 0)
        return;
    RefPtr<IVMSList> chosen(IVMSList::CreateObject());
    if (dialog.GetCheckedItems(chosen.get()) != 0 || chosen->GetCount() == 0)
        return;
    // The current selection is saved first, and this also brings m_serverRecord up to date with
    // the editor. Without it SaveChannelToServer would judge by the schedule last loaded and could
    // skip or delete where it should write.
    SaveServerRecord(false);
    CopyToChannels(chosen.get(), [this, serverId](IVMSDataGRPItem* channel) {
        if (SaveChannelToServer(channel, serverId) == 0)
            return true;
        NotifyFailure("K0645_SaveFailed");
        return false;
    });
}

// Goes through the ticked channels and records one result for each that was judged. A shared
// device, a missing right or a failed write affects that channel alone, and the loop carries on
// with the next.
void RecordManager::CopyToChannels(IVMSList* chosen, const std::function<bool(IVMSDataGRPItem*)>& write)
{
    std::vector<CopyResult> results;
    // Keeps the shared-device notice to one per device: two ticked channels of the same shared
    // device give two Shared results but a single message.
    QSet<uint32_t> sharedReported;
    for (int i = 0; i < chosen->GetCount(); ++i) {
        auto* channel = dynamic_cast<IVMSDataGRPItem*>(chosen->At(i));
        if (!channel)
            continue;
        const RefPtr<IVMSDataDEV> device = GetChannelDevice(channel);
        if (device && device->IsFromShare()) {
            results.push_back(CopyResult::Shared);
            if (!sharedReported.contains(device->GetID())) {
                sharedReported.insert(device->GetID());
                Notify("K4505_Fail",
                       QStringLiteral("%1 [%2]").arg(Tr("K8682_SharedDeviceNoSupport"), device->GetName()),
                       kLevelFailure);
            }
            continue;
        }
        if (!HasRight(channel)) {
            results.push_back(CopyResult::Refused);
            continue;
        }
        // Failed writes get no message here, because the callback passed by CopyServerSettings has
        // already shown one.
        results.push_back(write(channel) ? CopyResult::Saved : CopyResult::Failed);
    }
    const CopySummary summary = SummariseCopy(results);
    // When the summary says the channels were all refused, one notice covers it and the function
    // ends. Otherwise a partial refusal and a success can both be shown for the same copy.
    if (summary.allRefused) {
        Notify("K2356_Fail", Tr("K4755_ErrNoPri"), kLevelFailure);
        return;
    }
    if (summary.someRefused)
        Notify("K2356_Fail", Tr("K0215_TheresChannelNoAuth"), kLevelFailure);
    if (summary.anySaved)
        Notify("K4503_Success", Tr("K0646_SaveSuccess"), kLevelSuccess);
}
