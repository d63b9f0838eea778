// The e-map page's maps: opening a map with its items, adding items by drops and from the hot-zone
// dialog, saving them, adding, modifying and deleting maps, and the map right.
#include "emap/PageEMapCtrlView.h"

#include "emap/AddHotzone.h"
#include "emap/EMapDrawArea.h"
#include "emap/EMapImageCtrl.h"
#include "emap/EMapItem.h"
#include "emap/MapPictureStore.h"
#include "emap/PicEditDlg.h"
#include "group/JXCGroupTreeViewEmap.h"
#include "ui_PageEMapCtrlView.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCError.h"
#include "Dovrel/IVMSDataEMAP.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSObjectType.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/HelperWidget.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PreviewDragDropMSg.h"
#include "Plimsa/VMSTreeModel.h"
#include "device/tools/PreviewForm.h"

#include <QCoreApplication>
#include <QImage>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kHotZoneDialogWidth = 420;
// A member's state when its device is online.
constexpr int kStateOnline = 2;

// Keys are looked up in the "QObject" context, so their translations must sit there. Qt returns
// the key itself when it finds none.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Callers pass translation keys, not finished text, since both strings go through Tr here. Level 1
// is the default and is used for failures; OnSave passes 0 for its success notice.
void Notify(const char* title, const char* text, int level = 1)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), Tr(text), level, QStringLiteral("#"));
}

void NotifyFailure(const char* text)
{
    Notify("K2356_Fail", text);
}
} // namespace

// Callers in these functions pass kind 0 for a video channel and 1 for an alarm input, not the
// EMapKind values.
bool PageEMapCtrlView::hasMemberRight(uint32_t id, uint32_t groupId, int kind) const
{
    __AolAct act;
    act.flag = true;
    act.id = static_cast<int>(id);
    act.groupId = static_cast<int>(groupId);
    act.kind = kind;
    return VerifyUserPermission(kRightEMap, act, nullptr);
}

// One permitted member is enough for the whole group: video channels are tried first, then alarm
// inputs, stopping at the first hit. An id with no group record gives false.
bool PageEMapCtrlView::hasGroupRight(uint32_t groupId) const
{
    RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_GRP, groupId));
    const auto* group = dynamic_cast<const IVMSDataGRP*>(record.get());
    if (!group)
        return false;
    // A group without members has nothing to check, and the loops below would end in a refusal. It
    // is let through here so that a still empty group can be given a map.
    if (group->GetVideoItemCount() == 0 && group->GetAlarmInItemCount() == 0)
        return true;
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        if (hasMemberRight(group->GetVideoItemByIndex(i)->GetID(), groupId, 0))
            return true;
    }
    for (int i = 0; i < group->GetAlarmInItemCount(); ++i) {
        if (hasMemberRight(group->GetAlarmInItemByIndex(i)->GetID(), groupId, 1))
            return true;
    }
    return false;
}

// Id 0 and a failed read both give an empty name, so callers need no check of their own.
QString PageEMapCtrlView::mapNameById(uint32_t mapId) const
{
    RefPtr<IVMSDataEMAP> map(IVMSDataEMAP::CreateObject());
    if (mapId == 0 || JXCGetEMap(Server(), mapId, map.get()) != 0)
        return QString();
    return map->GetName();
}

QString PageEMapCtrlView::groupNameById(uint32_t groupId) const
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (groupId == 0 || JXCGetGroup(Server(), groupId, group.get()) != 0)
        return QString();
    // This must run before GetName, because it works on the record whose name is returned next.
    JXCGroupTreeView::ApplyDisplayName(group.get());
    return group->GetName();
}

// The target comes first and the map holding the zone second, the same order as in addMapItem's
// AddLink. Swapped arguments would address the opposite link.
void PageEMapCtrlView::removeHotZoneLink(uint32_t targetBinder)
{
    m_links.RemoveLink(targetBinder, m_shownBinder);
}

std::vector<uint32_t> PageEMapCtrlView::hotZoneCandidates()
{
    return hotZoneCandidates(m_shownBinder);
}

std::vector<uint32_t> PageEMapCtrlView::hotZoneCandidates(uint32_t binder)
{
    return m_links.Candidates(binder);
}

// ---- Opening --------------------------------------------------------------------------------------------

void PageEMapCtrlView::resetMap()
{
    // The canvas and the shown ids are reset together, so later calls see either a whole map or
    // none. Binder 0 and map 0 stand for no map.
    m_canvas->resetToNoMap();
    m_shownBinder = 0;
    const int group = currentTreeGroupId();
    // The shown group still follows the tree when there is no map. The sign is tested before the
    // cast, since -1 would otherwise become 4294967295.
    m_shownGroup = group > 0 ? static_cast<uint32_t>(group) : 0;
    m_shownMap = 0;
    showEditButtons(false);
    closePreviews();
}

void PageEMapCtrlView::clearPlayStatus()
{
    // This relies on m_shownGroup still naming the old group, so it has to run before placeMap or
    // resetMap changes it.
    const QModelIndex group = m_ui->treeView->IndexOfGroup(m_shownGroup);
    VMSTreeModel* model = m_ui->treeView->GetModel();
    // The validity test matters because an invalid parent means the root in Qt models, and the
    // loop would then touch the top-level nodes instead of a group's members.
    for (int row = 0; group.isValid() && row < model->rowCount(group); ++row) {
        if (IVMSDataHIR* node = model->NodeByIndex(model->index(row, 0, group)))
            node->SetPlayStatus(0);
    }
}

void PageEMapCtrlView::openMap(uint32_t binderId, bool fresh)
{
    // The marks of the outgoing group go first, whichever way the open ends. placeMap sets them
    // again through refreshItemStates once the new items are in place.
    clearPlayStatus();
    showMapView();
    m_canvas->showBackButton(false);
    // The flag is cleared on every open, so a wish for the way back has to be set after this call
    // returns. placeMap reads it when the load arrives.
    m_backWanted = false;
    if (binderId == 0) {
        // A load still under way is dropped, as its result would otherwise fill the canvas that
        // resetMap is about to empty.
        m_mapLoader->Cancel();
        resetMap();
        return;
    }
    // The same binder also takes this path when the canvas holds no picture, for instance while
    // its first load is still running.
    if (binderId != m_shownBinder || !m_canvas->isMapLoaded()) {
        // a new picture: records and picture are read on a worker and the map opens when they come
        // asked again while it loads (a mode change): a fresh start asked before still holds
        const bool again = m_mapLoader->IsLoading() && m_pendingBinder == binderId;
        // Example: binder 12 is requested with fresh true, then again with false while loading;
        // the flag stays true and the history is still cleared. A request for binder 13 in between
        // would take its own flag instead.
        m_pendingFresh = again ? (m_pendingFresh || fresh) : fresh;
        m_pendingBinder = binderId;
        m_mapLoader->Request(Server(), binderId, MapPictureStore::DefaultFolder());
        return;
    }
    m_mapLoader->Cancel();
    // The picture is already on the canvas, so only this branch reads on the calling thread and
    // places the items at once, without going through onMapLoaded.
    MapLoad load = MapLoader::Read(Server(), binderId, QString());
    if (!load.found) {
        resetMap();
        return;
    }
    placeMap(load, fresh);
}

void PageEMapCtrlView::onMapLoaded(const MapLoad& load)
{
    // A missing record and an unreadable picture both end in the empty page. Only the second is
    // logged, because only then is there a map id to report.
    if (!load.found || load.picture.isNull()) {
        if (load.found)
            VMSDBG_Printf_f(kLogMask, 1, "PageEMapCtrlView::openMap", "map %u: picture not readable",
                            load.map->GetID());
        resetMap();
        return;
    }
    // The picture goes in before the items that placeMap lays over it. The fresh flag is the one
    // kept by openMap, since the request itself does not carry it.
    m_canvas->loadImage(load.picture);
    placeMap(load, m_pendingFresh);
}

// Both ways of opening end here, after a worker load and after a direct read. The ids are set
// first because the steps below depend on them.
void PageEMapCtrlView::placeMap(const MapLoad& load, bool fresh)
{
    const uint32_t binderId = load.binderId;
    IVMSDataEMAPBinder* binder = load.binder.get();
    IVMSDataEMAP* map = load.map.get();
    // This has to be set before any item is added: addMapItem refuses cameras and alarm inputs
    // whose group is not m_shownGroup.
    m_shownGroup = binder->GetGroupId();
    m_shownMap = map->GetID();
    // The old binder is saved before it is overwritten, since the comparison below needs both
    // values.
    m_previousBinder = m_shownBinder;
    m_shownBinder = binderId;
    showEditButtons(m_editing);
    // Blinking belongs to the items of one map. Reading the same map again keeps it, so a mode
    // change does not silence a running alarm.
    if (m_shownBinder != m_previousBinder)
        m_blinks.Clear();
    rebuildLinks();
    // Items without the right are skipped one by one, but the flag gathers them into a single
    // notice after the loops, however many there were.
    bool denied = false;
    for (int i = 0; i < binder->GetVideoChnCount(); ++i) {
        const EMapPointItem& point = *binder->FindVideoChnByIndex(i);
        if (hasMemberRight(point.id, point.groupId, 0))
            addMapItem(EMapKindCamera, point, false, true);
        else
            denied = true;
    }
    for (int i = 0; i < binder->GetAlarmPortCount(); ++i) {
        const EMapPointItem& point = *binder->FindAlarmPortByIndex(i);
        if (hasMemberRight(point.id, point.groupId, 1))
            addMapItem(EMapKindAlarmIn, point, false, true);
        else
            denied = true;
    }
    for (int i = 0; i < binder->GetHotZoneCount(); ++i)
        addMapItem(EMapKindHotZone, *binder->FindHotZoneByIndex(i), false, true);
    if (denied)
        NotifyFailure("K0215_TheresChannelNoAuth");
    // A fresh start drops the trail before the new binder is added, so the history then holds just
    // this map.
    if (fresh)
        m_history.clear();
    // The last entry is not repeated when the same map opens again. Example: with 3 in the
    // history, opening 5 gives 3, 5; reopening 5 leaves it so.
    if (m_history.isEmpty() || m_history.last() != binderId)
        m_history.append(binderId);
    // This comes after the items are added, because it looks each group member up on the canvas to
    // decide its mark and icon.
    refreshItemStates();
    m_canvas->updateFovVisibility();
    // a map followed from a hot zone, or gone back to, offers the way back once it shows
    if (m_backWanted)
        m_canvas->showBackButton(m_history.size() > 1);
}

// Returns true only when the canvas took a new item. dropped is handed on to the canvas with the
// position; loading tells stored items from those a user adds.
bool PageEMapCtrlView::addMapItem(int kind, const EMapPointItem& point, bool dropped, bool loading)
{
    // An item is identified by id and kind together, so camera 7 and alarm input 7 can both be
    // shown. Adding camera 7 a second time just moves it, and the result is false.
    if (EMapItem* item = m_canvas->findItem(static_cast<int>(point.id), kind)) {
        m_canvas->placeItem(item, static_cast<int>(point.x), static_cast<int>(point.y), dropped);
        return false;
    }
    QString name;
    RefPtr<IVMSData> record;
    switch (kind) {
    case EMapKindCamera:
    case EMapKindAlarmIn: {
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        if (JXCGetGroup(Server(), point.groupId, group.get()) != 0)
            return false;
        IVMSDataGRPItem* member = kind == EMapKindCamera
                                      ? static_cast<IVMSDataGRPItem*>(group->GetVideoItem(point.id))
                                      : static_cast<IVMSDataGRPItem*>(group->GetAlarmInItem(point.id));
        // A map shows members of its own group only. This holds for stored items and drops alike,
        // so a camera dragged from another group is refused.
        if (!member || member->GetGroupId() != m_shownGroup)
            return false;
        name = member->GetName();
        // The group object is released at the end of this case. The clone gives the canvas a
        // record that does not depend on it.
        record = RefPtr<IVMSData>(member->Clone());
        break;
    }
    case EMapKindHotZone: {
        record = RefPtr<IVMSData>(JXCGetVMSObject(Server(), VMS_OBJ_EMAP_BINDER, point.id));
        if (!record)
            return false;
        // GetMapId is signed, so a negative value is raised to 0 before the cast. mapNameById
        // answers 0 with an empty name.
        name = mapNameById(
            static_cast<uint32_t>(std::max(0, static_cast<IVMSDataEMAPBinder*>(record.get())->GetMapId())));
        // Stored zones skip this check and the AddLink, since placeMap has called rebuildLinks
        // before it loads them. A new zone must still be a candidate: if map A leads to B, a zone
        // from B back to A would close a loop.
        if (!loading) {
            const std::vector<uint32_t> candidates = hotZoneCandidates();
            if (std::find(candidates.begin(), candidates.end(), point.id) == candidates.end())
                return false;
            m_links.AddLink(point.id, m_shownBinder);
        }
        break;
    }
    default:
        return false;
    }
    // the canvas takes the record's reference over
    return m_canvas->addItem(name, kind, point, record.detach(), dropped);
}

void PageEMapCtrlView::OnAddItem(QPoint pos, QString message)
{
    RefPtr<PreviewDragDropMSg> drag(new PreviewDragDropMSg());
    if (drag->LoadJsonString(message.toUtf8()) != 0)
        VMSDBG_Printf_f(kLogMask, 2, "PageEMapCtrlView::OnAddItem", "!OnAddChannel- error data\n");
    // This also guards the first() call below, which needs at least one id. When several ids are
    // dragged, only the first is placed.
    if (drag->GetIDs().isEmpty())
        return;
    const int source = drag->GetSoruceType();
    const uint32_t id = drag->GetIDs().first();
    if (!hasMemberRight(id, drag->GetGroupId(), source == PreviewDragDropMSg::AlarmInItems ? 1 : 0)) {
        NotifyFailure("K4755_ErrNoPri");
        return;
    }
    // The drop carries just an id, a group and a position, so the field of view gets starting
    // values here. OnSave later reads the values from the item on the canvas.
    EMapPointItem point;
    point.id = id;
    point.groupId = drag->GetGroupId();
    point.x = pos.x();
    point.y = pos.y();
    point.endAngle = 120;
    point.radius = 100;
    switch (source) {
    case PreviewDragDropMSg::VideoItems:
        addMapItem(EMapKindCamera, point, true, false);
        // The tree's record is used so the new camera gets its tree mark and its online or offline
        // icon at once, without waiting for a state event.
        refreshItemState(m_ui->treeView->GetRecord(
            m_ui->treeView->IndexOfItem(point.groupId, VMS_OBJ_GRP_VIDEO_ITEM, point.id)));
        break;
    case PreviewDragDropMSg::AlarmInItems:
        addMapItem(EMapKindAlarmIn, point, true, false);
        break;
    case PreviewDragDropMSg::MapBinder:
        addMapItem(EMapKindHotZone, point, true, false);
        break;
    default:
        VMSDBG_Printf_f(kLogMask, 2, "PageEMapCtrlView::OnAddItem", "!OnAddChannel- error data[2]\n");
        return;
    }
    m_canvas->updateFovVisibility();
}

// ---- Item states ----------------------------------------------------------------------------------------

void PageEMapCtrlView::refreshItemState(IVMSData* member)
{
    // Null and records that are not group members end here, so callers can pass the result of a
    // tree lookup as it is.
    auto* item = dynamic_cast<IVMSDataGRPItem*>(member);
    if (!item)
        return;
    const int kind = item->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM ? EMapKindCamera : EMapKindAlarmIn;
    VMSTreeModel* model = m_ui->treeView->GetModel();
    IVMSDataHIR* node = model->NodeByIndex(
        m_ui->treeView->IndexOfItem(item->GetGroupId(), item->GetObjectID(), item->GetID()));
    // The mark is taken off first and set again below only if the map holds the member. A member
    // that has left the map thus loses its mark.
    if (node)
        node->SetPlayStatus(0);
    EMapItem* shown = m_canvas->findItem(static_cast<int>(item->GetID()), kind);
    // findItem knows only id and kind, so the group is compared as well. Otherwise the same
    // channel in another group would be marked as shown and change this icon.
    if (shown && shown->grpid() == static_cast<int>(item->GetGroupId())) {
        // the tree shows which members are on the map
        if (node)
            node->SetPlayStatus(1);
        // Any state other than 2 counts as offline for the icon.
        const bool online = item->GetState() == kStateOnline;
        if (kind == EMapKindCamera && item->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM)
            shown->setIconKind(online ? EMapIconCamera : EMapIconCameraOffline);
        else if (kind == EMapKindAlarmIn)
            shown->setIconKind(online ? EMapIconAlarmIn : EMapIconAlarmInOffline);
    }
    m_ui->treeView->viewport()->update();
}

void PageEMapCtrlView::refreshItemStates(IVMSData* group)
{
    const uint32_t groupId = group ? group->GetID() : m_shownGroup;
    const QModelIndex node = m_ui->treeView->IndexOfGroup(groupId);
    VMSTreeModel* model = m_ui->treeView->GetModel();
    // As in clearPlayStatus, an unknown group must stop the loop, because rowCount of an invalid
    // index counts the top-level rows.
    for (int row = 0; node.isValid() && row < model->rowCount(node); ++row) {
        IVMSData* record = m_ui->treeView->GetRecord(model->index(row, 0, node));
        if (record && (record->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM ||
                       record->GetObjectID() == VMS_OBJ_GRP_ALARMIN_ITEM))
            refreshItemState(record);
    }
    m_ui->treeView->viewport()->update();
}

void PageEMapCtrlView::refreshChannelStates(IVMSData* record)
{
    auto* group = dynamic_cast<IVMSDataGRP*>(record);
    // The lookups below need a filled tree; without a root there are no nodes to update.
    if (!group || !m_ui->treeView->GetModel()->GetRoot())
        return;
    VMSTreeModel* model = m_ui->treeView->GetModel();
    const auto setStatus = [&](const IVMSDataGRPItem* item) {
        const QModelIndex index =
            m_ui->treeView->IndexOfItem(group->GetID(), item->GetObjectID(), item->GetID());
        // The tree's status is one lower than the member's state, so online, state 2, becomes
        // status 1.
        if (IVMSDataHIR* node = model->NodeByIndex(index))
            node->SetChnStatus(item->GetState() - 1);
    };
    for (int i = 0; i < group->GetVideoItemCount(); ++i)
        setStatus(group->GetVideoItemByIndex(i));
    for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
        setStatus(group->GetAlarmInItemByIndex(i));
}

// ---- Saving and maps ------------------------------------------------------------------------------------

void PageEMapCtrlView::OnSave()
{
    // The canvas is the source for the items and the server for the rest: the stored binder is
    // read, its items are replaced by those on the canvas, and the result is sent back whole.
    RefPtr<IVMSDataEMAPBinder> stored(IVMSDataEMAPBinder::CreateObject());
    if (JXCGetEMapBinder(Server(), m_shownBinder, stored.get()) != 0) {
        NotifyFailure("K0645_SaveFailed");
        return;
    }
    // Working on a clone of the stored binder keeps its other fields, such as the map id, which
    // the canvas does not supply.
    RefPtr<IVMSDataEMAPBinder> binder(static_cast<IVMSDataEMAPBinder*>(stored->Clone()));
    // Without this, items removed from the canvas would stay in the binder and the others would be
    // added a second time.
    binder->ClearItems();
    for (int i = 0; i < m_canvas->itemCount(); ++i) {
        EMapItem* item = m_canvas->itemAt(i);
        EMapPointItem point;
        point.id = static_cast<uint32_t>(item->id());
        point.groupId = static_cast<uint32_t>(item->grpid());
        point.x = item->picturePos().x();
        point.y = item->picturePos().y();
        point.z = 0;
        point.startAngle = item->fovArea()->startAngle();
        point.endAngle = item->fovArea()->endAngle();
        // The radius is stored, not the full width: an area 200 wide is saved as 100.
        point.radius = item->fovArea()->width() / 2;
        switch (item->kind()) {
        case EMapKindCamera:
            binder->AddVideoChn(point);
            break;
        case EMapKindAlarmIn:
            binder->AddAlarmPort(point);
            break;
        case EMapKindHotZone:
            binder->AddHotZone(point);
            break;
        default:
            break;
        }
    }
    if (JXCUpdateEMapBinder(Server(), binder.get()) == 0)
        Notify("K4503_Success", "K0646_SaveSuccess", 0);
    else
        NotifyFailure("K0645_SaveFailed");
}

int PageEMapCtrlView::treeGroupWithRight(bool quietWithoutGroup)
{
    const int group = currentTreeGroupId();
    if (group < 1 && quietWithoutGroup)
        return 0;
    // The first test shields the second: a group id below 1 is refused before it is cast to
    // unsigned and looked up.
    if (group < 1 || !hasGroupRight(static_cast<uint32_t>(group))) {
        NotifyFailure("K4755_ErrNoPri");
        return 0;
    }
    return group;
}

bool PageEMapCtrlView::AddPic()
{
    // adding a map changes the group as modifying and deleting do: the same right
    const int group = treeGroupWithRight(true);
    if (group < 1)
        return false;
    PicEditDlg dialog(this);
    dialog.SetAddMode(true);
    if (dialog.exec(ZODUD::ShowModalApp) != 1)
        return false;
    // Names are compared before the import, so a duplicate costs no decoding and leaves no copied
    // picture. CreateMap still handles the server's own duplicate answer, for a name taken in the
    // meantime.
    RefPtr<IVMSList> maps(IVMSList::CreateObject());
    JXCGetEMapList(Server(), maps.get());
    for (int i = 0; i < maps->GetCount(); ++i) {
        const auto* map = dynamic_cast<const IVMSDataEMAP*>(maps->At(i));
        if (map && map->GetName() == dialog.GetName()) {
            NotifyFailure("K6878_MapNameExist");
            return false;
        }
    }
    // the plan is checked, decoded and copied off the GUI thread (a plan of 40 million pixels takes a while)
    const QString path = dialog.GetPicturePath();
    // The dialog is local and gone once this function returns, so its values are copied and
    // captured by value for the later steps.
    const QString name = dialog.GetName();
    const QString description = dialog.GetDescription();
    // True means that the import was started, not that a map exists. Later failures are reported
    // by CreateMap through a notice.
    return ZODUD::BusyLoading::Run<MapPictureStore::Imported>(
               this, [path] { return MapPictureStore(MapPictureStore::DefaultFolder()).Import(path); },
               [this, name, description, group](MapPictureStore::Imported picture) {
                   CreateMap(picture, name, description, group);
               }) != nullptr;
}

// The second half of AddPic, run with the import's result. The group is the one whose right was
// checked before the dialog opened, even if the tree selection has changed since.
void PageEMapCtrlView::CreateMap(const MapPictureStore::Imported& picture, const QString& name,
                                 const QString& description, int group)
{
    if (picture.result != MapPictureStore::Ok) {
        NotifyFailure("K5222_ChooseAValidPicture");
        return;
    }
    RefPtr<IVMSDataEMAP> map(IVMSDataEMAP::CreateObject());
    map->SetName(name);
    map->SetDescription(description);
    map->SetWidth(picture.size.width());
    map->SetHeight(picture.size.height());
    map->InsertGrpids(static_cast<uint32_t>(group));
    map->SetPicture(picture.name);
    const int created = JXCCreateEMap(Server(), map.get());
    if (created != 0) {
        // The import has already put a copy of the picture in the folder. When no map comes to use
        // it, the copy is removed again.
        MapPictureStore(MapPictureStore::DefaultFolder()).Remove(picture.name);
        NotifyFailure(created == JXC_ERR_NAME_EXISTS ? "K6878_MapNameExist" : "K2356_Fail");
    }
}

bool PageEMapCtrlView::EditPic()
{
    if (treeGroupWithRight(true) < 1)
        return false;
    RefPtr<IVMSDataEMAPBinder> binder(IVMSDataEMAPBinder::CreateObject());
    RefPtr<IVMSDataEMAP> map(IVMSDataEMAP::CreateObject());
    // The map is reached through the shown binder. Its signed id is tested before the cast, so 0
    // or a negative id never goes to the server.
    if (JXCGetEMapBinder(Server(), m_shownBinder, binder.get()) != 0 || binder->GetMapId() <= 0 ||
        JXCGetEMap(Server(), static_cast<uint32_t>(binder->GetMapId()), map.get()) != 0)
        return false;
    PicEditDlg dialog(this);
    dialog.SetMap(map.get(), MapPictureStore::DefaultFolder());
    if (dialog.exec(ZODUD::ShowModalApp) != 1)
        return false;
    // The edits go into a clone, so the record that was read, and that the dialog was filled from,
    // stays as it was if the update is refused.
    RefPtr<IVMSDataEMAP> changed(static_cast<IVMSDataEMAP*>(map->Clone()));
    changed->SetName(dialog.GetName());
    changed->SetDescription(dialog.GetDescription());
    const int result = JXCUpdateEMap(Server(), changed.get());
    if (result == JXC_ERR_NAME_EXISTS) {
        NotifyFailure("K6878_MapNameExist");
        return false;
    }
    // While another map is loading, targetBinder names that one, so the edit does not pull the
    // user back to the old map. With fresh false the history is kept.
    openMap(targetBinder(), false);
    return true;
}

// Deletion runs from the outside in: the map and its picture, then a binder that remains, then the
// group's reference to it. The result is that of the last step.
bool PageEMapCtrlView::DeletePic()
{
    if (m_shownBinder < 1)
        return false;
    if (ZODUD::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K5216_ConfirmDelMap"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    if (treeGroupWithRight(false) < 1)
        return false;
    // All steps use this copy, so they stay on one binder even if m_shownBinder changes while the
    // server calls run.
    const uint32_t binderId = m_shownBinder;
    RefPtr<IVMSDataEMAPBinder> binder(IVMSDataEMAPBinder::CreateObject());
    if (JXCGetEMapBinder(Server(), binderId, binder.get()) == 0) {
        if (binder->GetMapId() > 0) {
            RefPtr<IVMSDataEMAP> map(IVMSDataEMAP::CreateObject());
            // The map is read before it is deleted, because its record is the only source here for
            // the picture's name. The file is removed only if both the read and the deletion
            // worked.
            const bool read = JXCGetEMap(Server(), static_cast<uint32_t>(binder->GetMapId()), map.get()) == 0;
            if (JXCDeleteEMap(Server(), static_cast<uint32_t>(binder->GetMapId())) >= 0 && read)
                MapPictureStore(MapPictureStore::DefaultFolder()).Remove(map->GetPicture());
        }
        // the map's binder goes with it; one left without a map is removed here
        if (JXCGetVMSObject(Server(), VMS_OBJ_EMAP_BINDER, binderId))
            JXCDeleteEMapBinder(Server(), binderId);
    }
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    if (JXCGetGroup(Server(), m_shownGroup, group.get()) != 0)
        return false;
    RefPtr<IVMSDataGRP> unbound(static_cast<IVMSDataGRP*>(group->Clone()));
    // Binder 0 means no map. Without this step the group would go on naming a binder that has been
    // removed.
    unbound->SetEMapBinderID(0);
    return JXCModifyGroup(Server(), unbound.get()) == 0;
}

void PageEMapCtrlView::OnAddHotZone()
{
    // With nothing to link to, the dialog would open empty, so the user is told before it is
    // created.
    if (hotZoneCandidates().empty()) {
        NotifyFailure("K5218_NoHotZoneToAdd");
        return;
    }
    if (treeGroupWithRight(false) < 1)
        return;
    // The dialog is created once and reused. It gets the shown binder on each opening, since
    // another map may be open by then.
    if (!m_hotzone)
        m_hotzone = new AddHotzone(this, nullptr);
    m_hotzone->SetData(m_shownBinder);
    m_hotzone->setFixedWidth(kHotZoneDialogWidth);
    ZODUD::HelperContainer* container =
        ZODUD::HelperWidget::RaiseHelper(this, m_hotzone, true, Qt::WindowCloseButtonHint, 1, true);
    if (!container)
        return;
    // The container must not delete the dialog when it closes, as m_hotzone keeps pointing to it
    // for the next opening.
    container->SetAutoDeleteClient(false);
    container->SetTitle(Tr("K5215_OptionalMap"));
    // Receivers from earlier openings are dropped first, so onClose reaches only the current
    // container, and reaches it once.
    disconnect(m_hotzone, &AddHotzone::onClose, nullptr, nullptr);
    connect(m_hotzone, &AddHotzone::onClose, container, &ZODUD::HelperContainer::OnClose);
}

void PageEMapCtrlView::DeleteHotZone()
{
    // The selected item is removed whatever its kind, cameras and alarm inputs included. The
    // question and the right come first, so a refusal leaves the canvas unchanged.
    const int index = m_canvas->selectedItemIndex();
    if (index < 0) {
        ZODUD::MessageBox::Information(this, Tr("K4602_LbTitle"), Tr("K6877_SelectAnArea"), QMessageBox::Yes);
        return;
    }
    if (ZODUD::MessageBox::Warning(this, Tr("K0008_Delete"), Tr("K5217_ConfirmDelItem"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (treeGroupWithRight(false) < 1)
        return;
    m_canvas->removeItem(index);
}

// ---- Preview windows ------------------------------------------------------------------------------------

void PageEMapCtrlView::closePreviews()
{
    // The forms have no parent, so this page must delete them itself. Each is closed before it is
    // deleted, and the list is emptied last so that no dangling pointer stays behind.
    for (PreviewForm* form : m_previews) {
        form->OnClose();
        delete form;
    }
    m_previews.clear();
}

void PageEMapCtrlView::showPreview(int videoid, int grpid, QPoint pos)
{
    // record must live to the end of the function, because item points into the group it holds. An
    // unknown group or channel opens nothing.
    RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_GRP, static_cast<uint32_t>(grpid)));
    auto* group = dynamic_cast<IVMSDataGRP*>(record.get());
    IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(static_cast<uint32_t>(videoid)) : nullptr;
    if (!item)
        return;
    // New windows are added at the back, so the front is the oldest. With four open, a fifth
    // request closes the first and the count stays at four.
    if (m_previews.size() >= static_cast<size_t>(kMaxPreviews)) {
        PreviewForm* oldest = m_previews.front();
        m_previews.pop_front();
        oldest->OnClose();
        delete oldest;
    }
    auto* form = new PreviewForm(nullptr);
    // The flag is set before the window is shown, since changing window flags hides a visible
    // widget in Qt.
    form->setWindowFlag(Qt::Tool, true);
    form->setObjectName(QStringLiteral("emapPreview"));
    form->setProperty("videoItem", videoid);
    form->setProperty("group", grpid);
    form->SetSingleItemMode();
    form->SetPreviewData(item, false, false);
    form->SetTitle(item->GetName());
    form->resize(400, 300);
    form->setFixedWidth(400);
    form->exec(ZODUD::ShowModeless);
    form->move(pos);
    form->raise();
    form->activateWindow();
    m_previews.push_back(form);
}
