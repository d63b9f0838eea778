// The e-map page's alarms: items of alarming channels blink on the shown map, hot zones leading to maps
// that hold them blink too, and the gallery nodes of those maps flash.
#include "emap/PageEMapCtrlView.h"

#include "emap/EMapImageCtrl.h"
#include "emap/EMapItem.h"
#include "emap/EmGalleryView.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataEMAPBinder.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QPropertyAnimation>
#include <QTimerEvent>

namespace {
// Period of the timer that steps the blinking icons.
constexpr int kBlinkMs = 200;
// Length of one gallery flash; further alarms for the same node during it are ignored.
constexpr int kFlashMs = 2000;
// Alarm inputs may be numbered after the video channels.
constexpr int kAlarmInBase = 512;
} // namespace

// A single event is wrapped in a list of one, so that markEvents is the one path for both forms.
// Records of other types are dropped.
void PageEMapCtrlView::OnVMSEvent(void* data)
{
    // the receiver hands over one reference
    RefPtr<IVMSData> record(static_cast<IVMSData*>(data));
    if (!record)
        return;
    if (record->GetObjectID() == VMS_OBJ_LIST) {
        markEvents(static_cast<IVMSList*>(record.get()));
    } else if (record->GetObjectID() == VMS_OBJ_EVENT) {
        RefPtr<IVMSList> list(IVMSList::CreateObject());
        list->Add(record.get());
        markEvents(list.get());
    }
}

// Resolves each event to the id of a camera or alarm input, then flashes gallery nodes and starts
// or stops the blink on the canvas. Events whose action lacks the emap flag are passed over.
void PageEMapCtrlView::markEvents(IVMSList* events)
{
    for (int i = 0; events && i < events->GetCount(); ++i) {
        const auto* event = dynamic_cast<const IVMSEvent*>(events->At(i));
        if (!event || !event->GetEventACT().emap)
            continue;
        const uint32_t device = event->GetDevID();
        const int channel = event->GetChnID();
        const int code = event->GetCode();
        const int eventId = static_cast<int>(event->GetID());
        // 0 stands for not found: blinkGalleryForEvent and startBlink both return on it.
        uint32_t member = 0;
        if (event->GetEventMode() == VMS_EVENT_MODE_VIDEO) {
            IVMSData* found = nullptr;
            if (JXCQueryChanByIDX(Server(), device, channel, &found) != 0 || !found)
                continue; // an unknown channel ends only its own event
            member = found->GetID();
            // The query hands over a reference, so the id is copied out before it is given back.
            found->Release();
        } else if (event->GetEventMode() == VMS_EVENT_MODE_ALARM_IN) {
            // Channel 515 gives input 3, and channel 3 stays 3.
            const int input = channel > kAlarmInBase ? channel - kAlarmInBase : channel;
            // Inputs are looked up in the shown group; one that is not listed there leaves member
            // at 0.
            RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_GRP, m_shownGroup));
            const auto* group = dynamic_cast<const IVMSDataGRP*>(record.get());
            for (int k = 0; group && k < group->GetAlarmInItemCount(); ++k) {
                const IVMSDataGRPAlarmInItem* item = group->GetAlarmInItemByIndex(k);
                if (item->GetDevId() == device && item->GetChnIndex() == input) {
                    member = item->GetID();
                    break;
                }
            }
        } else {
            continue;
        }
        blinkGalleryForEvent(member, event->GetEventMode(), code);
        if (code == VMS_EVENT_START)
            startBlink(device, member, event->GetEventMode(), eventId);
        else if (code == VMS_EVENT_END)
            stopBlink(device, member, event->GetEventMode(), eventId);
    }
}

// Works in two passes: for video events, hot zones whose target map lists the camera are armed
// first, then the member's own item if it stands on this map.
void PageEMapCtrlView::startBlink(uint32_t device, uint32_t member, int mode, int eventId)
{
    if (member == 0)
        return;
    for (int i = 0; mode == VMS_EVENT_MODE_VIDEO && i < m_canvas->itemCount(); ++i) {
        EMapItem* zone = m_canvas->itemAt(i);
        if (zone->kind() != EMapKindHotZone)
            continue;
        // A hot zone's id is the id of the binder it leads to.
        RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_EMAP_BINDER, uint32_t(zone->id())));
        const auto* target = dynamic_cast<const IVMSDataEMAPBinder*>(record.get());
        for (int k = 0; target && k < target->GetVideoChnCount(); ++k) {
            if (target->FindVideoChnByIndex(k)->id == member) {
                armBlink(zone, eventId);
                // One match is enough; the zone is armed once per event even if the camera is
                // listed again.
                break;
            }
        }
    }
    const int kind = mode == VMS_EVENT_MODE_VIDEO ? EMapKindCamera : EMapKindAlarmIn;
    EMapItem* item = m_canvas->findItem(static_cast<int>(member), kind);
    if (!item)
        return;
    // The item is checked through its own group, which need not be the shown one: it blinks only
    // if that group's entry for the member belongs to the device that raised the event.
    RefPtr<IVMSData> record(JXCGetVMSObject(Server(), VMS_OBJ_GRP, uint32_t(item->grpid())));
    const auto* group = dynamic_cast<const IVMSDataGRP*>(record.get());
    const IVMSDataGRPItem* owner = !group ? nullptr
                                   : kind == EMapKindCamera
                                       ? static_cast<IVMSDataGRPItem*>(group->GetVideoItem(member))
                                       : group->GetAlarmInItem(member);
    if (owner && owner->GetDevId() == device)
        armBlink(item, eventId);
}

void PageEMapCtrlView::stopBlink(uint32_t, uint32_t member, int mode, int eventId)
{
    EMapItem* item = m_canvas->findItem(static_cast<int>(member),
                                        mode == VMS_EVENT_MODE_VIDEO ? EMapKindCamera : EMapKindAlarmIn);
    if (item)
        m_blinks.Stop(item, eventId);
}

// The timer starts with the first armed item, and the flag keeps later alarms from starting a
// second one.
void PageEMapCtrlView::armBlink(EMapItem* item, int eventId)
{
    m_blinks.Arm(item, eventId);
    if (!m_timerRunning) {
        m_timerId = startTimer(kBlinkMs, Qt::CoarseTimer);
        m_timerRunning = true;
    }
}

void PageEMapCtrlView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        ZODUD::PageBase::timerEvent(event);
        return;
    }
    // With nothing left to blink the timer ends itself here, and the next armBlink starts a new
    // one.
    if (m_blinks.Empty()) {
        if (m_timerId > 0)
            killTimer(m_timerId);
        m_timerRunning = false;
        m_timerId = -1;
        return;
    }
    // The table works out which icons change on this tick; the page only applies them.
    for (const EMapBlinkTable::IconChange& change :
         m_blinks.Tick([](EMapItem* item) { return item->kind(); }))
        change.item->setIconKind(change.icon);
}

// Runs when the canvas signals that its items are cleared. The blink table works with item
// pointers, so it is emptied here before a later tick could reach an item that is gone.
void PageEMapCtrlView::OnClearItems()
{
    if (m_timerId > 0)
        killTimer(m_timerId);
    m_timerId = -1;
    m_timerRunning = false;
    m_blinks.Clear();
}

// Rebuilds both indexes from scratch, from member id to the binders of the groups that hold it. If
// camera 7 is in two groups with binders 3 and 5, its entry is {3, 5}. It must run again whenever
// group membership changes, or alarms would flash the wrong nodes.
void PageEMapCtrlView::OnDoTask()
{
    m_videoIndex.clear();
    m_alarmIndex.clear();
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetVMSObjectAll(Server(), VMS_OBJ_GRP, groups.get());
    for (int i = 0; i < groups->GetCount(); ++i) {
        const auto* group = dynamic_cast<const IVMSDataGRP*>(groups->At(i));
        if (!group)
            continue;
        for (int k = 0; k < group->GetVideoItemCount(); ++k)
            m_videoIndex[group->GetVideoItemByIndex(k)->GetID()].insert(group->GetEMapBinderID());
        for (int k = 0; k < group->GetAlarmInItemCount(); ++k)
            m_alarmIndex[group->GetAlarmInItemByIndex(k)->GetID()].insert(group->GetEMapBinderID());
    }
}

// Any code but the end of an event flashes the nodes, and there is nothing to stop later since a
// flash runs out by itself.
void PageEMapCtrlView::blinkGalleryForEvent(uint32_t memberId, int mode, int code)
{
    if (code == VMS_EVENT_END || memberId == 0)
        return;
    const auto& index = mode == VMS_EVENT_MODE_VIDEO ? m_videoIndex : m_alarmIndex;
    const auto found = index.find(memberId);
    if (found == index.end())
        return;
    for (uint32_t binder : found->second) {
        // A group without a map was indexed under binder 0 and has no node to flash.
        if (binder > 0)
            blinkGalleryNode(binder);
    }
}

void PageEMapCtrlView::blinkGalleryNode(uint32_t binder)
{
    if (m_flashing.count(binder))
        return;
    EmGalleryItem* node = m_gallery->View()->FindNode(binder);
    if (!node)
        return;
    auto* animation = new QPropertyAnimation(node, "background", this);
    animation->setKeyValueAt(0, QColor(Qt::yellow));
    // The end colour is picked when the flash starts: red for the node of the shown map, the
    // normal colour for others.
    animation->setKeyValueAt(1, node->IsCurrent() ? QColor(Qt::red) : EmGalleryItem::NormalColour());
    animation->setEasingCurve(QEasingCurve::OutQuad);
    animation->setDuration(kFlashMs);
    // Carried on the animation so that the finished slot can tell which binder to release.
    animation->setProperty("binder", binder);
    m_flashing.insert(binder);
    connect(animation, &QPropertyAnimation::finished, this, &PageEMapCtrlView::OnAlarmAnimationStoped);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PageEMapCtrlView::OnAlarmAnimationStoped()
{
    // Works only when called by the signal, as sender() is null on a direct call. Erasing the
    // binder lets its node flash again.
    QObject* animation = sender();
    if (!animation)
        return;
    m_flashing.erase(animation->property("binder").toUInt());
}
