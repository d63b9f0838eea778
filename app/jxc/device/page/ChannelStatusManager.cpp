/*
 * Collects channel states reported by other threads and, on its own thread, turns them into state
 * changes of group video items for the page. SetChannelState stores each state in a map and queues
 * a change. The loop in OnThreadRun lets HandChanges empty that queue on one timeout and
 * RepeatStates refill it from the map on the other. The map, the queue and the repeat counter
 * share one mutex, while the matching against the server's groups runs outside it. The result
 * reaches the page as a queued call on the GUI thread.
 */
#include "device/page/ChannelStatusManager.h"

#include "base/DataServer.h"
#include "device/page/DevManagerForm.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/CJXMessageT.h"
#include "JXBase/RefPtr.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace {
constexpr int kStopWaitS = 30;
constexpr int kAllGroups = 0;
} // namespace

ChannelStatusManager::ChannelStatusManager(DevManagerForm* owner, JXCServer* server)
    : CJXThread(nullptr, 0, kStopWaitS), m_owner(owner), m_server(server)
{
    m_changeTimeout.Setup(kChangeMs);
    m_repeatTimeout.Setup(kRepeatMs);
    // Started last, since the loop checks both timeouts as soon as it runs.
    ThreadStart();
}

ChannelStatusManager::~ChannelStatusManager()
{
    // Stopped here, while the members that the loop uses still exist.
    ThreadStop();
}

void ChannelStatusManager::SetChannelState(uint32_t deviceId, int channelIndex, int state)
{
    CJXGuard guard(m_mutex);
    m_states[deviceId][channelIndex] = state;
    m_changes.push_back({deviceId, channelIndex, state});
}

int ChannelStatusManager::RemoveDevice(uint32_t deviceId)
{
    CJXGuard guard(m_mutex);
    // Only the stored states go; changes already queued for the device are still matched on the
    // next pass.
    m_states.erase(deviceId);
    return 0;
}

void ChannelStatusManager::SetRepeat(int count)
{
    CJXGuard guard(m_mutex);
    m_repeat = count;
}

int ChannelStatusManager::OnThreadRun()
{
    while (IsRunning()) {
        CJXMessageT message;
        if (JXGetMessage(message, kWaitMs) == 0 && message.Command == kJXThreadCommandQuit)
            break;
        if (m_changeTimeout.Check(0, true))
            HandChanges();
        if (m_repeatTimeout.Check(0, true))
            RepeatStates();
    }
    return 0;
}

void ChannelStatusManager::RepeatStates()
{
    CJXGuard guard(m_mutex);
    if (m_repeat <= 0)
        return;
    --m_repeat;
    for (const auto& device : m_states) {
        for (const auto& channel : device.second)
            m_changes.push_back({device.first, channel.first, channel.second});
    }
}

void ChannelStatusManager::HandChanges()
{
    std::vector<Change> changes;
    {
        // The swap keeps the lock short, so reporters do not wait while the groups are fetched and
        // searched.
        CJXGuard guard(m_mutex);
        changes.swap(m_changes);
    }
    if (changes.empty())
        return;
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(DataServer(m_server), groups.get(), kAllGroups);
    RefPtr<IVMSList> items(IVMSList::CreateObject());
    for (const Change& change : changes) {
        for (int g = 0; g < groups->GetCount(); ++g) {
            auto* group = dynamic_cast<IVMSDataGRP*>(groups->At(g));
            for (int i = 0; group && i < group->GetVideoItemCount(); ++i) {
                IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
                // Reports count channels from 0 and items count them from 1: a report for channel
                // 0 matches the item with index 1.
                if (!item || item->GetDevId() != change.deviceId ||
                    item->GetChnIndex() != change.channelIndex + 1)
                    continue;
                const ItemChange itemChange{group->GetID(), item->GetID(), change.state};
                if (std::find(m_pending.begin(), m_pending.end(), itemChange) != m_pending.end())
                    continue;
                m_pending.push_back(itemChange);
                // The new state is set on a clone, not on the group's own item.
                RefPtr<IVMSData> copy(item->Clone());
                static_cast<IVMSDataGRPVideoItem*>(copy.get())->SetState(change.state);
                items->Add(copy.get());
            }
        }
    }
    if (items->GetCount() == 0 || !m_owner)
        return;
    // The page hears it on the GUI thread; the list goes once the signal has been handled.
    QPointer<DevManagerForm> owner(m_owner);
    RefPtr<IVMSList> list = items;
    QMetaObject::invokeMethod(
        m_owner,
        [owner, list]() {
            if (owner)
                emit owner->SignalChannelStatusChanged(list.get());
        },
        Qt::QueuedConnection);
}
