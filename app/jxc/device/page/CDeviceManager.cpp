/*
 * Owns the device objects, filed by full URL, and deletes them on a thread of its own. Adding
 * files an object and posts its first message to the pool. Removing goes in steps: Retire puts the
 * object in m_retiring and posts kDevMsgRemove, its pool handler calls QueueDeletion, and
 * OnThreadRun deletes it, so no handler deletes the object it runs on. Where both locks are
 * needed, m_mapMutex is taken before m_deletionMutex.
 */
#include "device/page/CDeviceManager.h"

#include "device/page/CDevice.h"
#include "device/page/ChannelStatusManager.h"
#include "device/page/DevManagerForm.h"

#include "base/DataServer.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/CJXMessageT.h"
#include "JXBase/CJXThreadPool.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/JXPrintf.h"

#include <QMetaObject>
#include <QPointer>

#include <vector>

namespace {
constexpr int kStopWaitS = 30;
constexpr char kPoolName[] = "CDeviceManager";

// Keys never reach the log: only whether one is set.
const char* KeyPresence(const QString& key)
{
    return key.isEmpty() ? "" : "<set>";
}
} // namespace

CDeviceManager::CDeviceManager(DevManagerForm* owner, JXCServer* server)
    : CJXThread(nullptr, 0, kStopWaitS),
      m_pool(std::make_unique<CJXThreadPool>(kPoolThreads, kPoolName, 0, kStopWaitS)), m_owner(owner),
      m_server(server)
{
    // Started in the body, once the pool and the lists that the thread works on exist.
    ThreadStart();
}

CDeviceManager::~CDeviceManager()
{
    // The thread stops first, so it cannot delete an object that is being collected below.
    ThreadStop();
    // Every object still owned: filed, retiring (its removal message may still wait in the pool, which
    // drops it) or waiting for deletion. Each is detached first, so no handler of it runs any more while
    // it and its cloud handles go.
    std::vector<CDevice*> objects;
    {
        // An object is in just one of the three places, because each move takes it out of the one
        // before; none is deleted twice.
        CJXGuard guard(m_mapMutex);
        for (auto& entry : m_devices)
            objects.push_back(entry.second);
        m_devices.clear();
    }
    {
        CJXGuard guard(m_deletionMutex);
        objects.insert(objects.end(), m_retiring.begin(), m_retiring.end());
        objects.insert(objects.end(), m_deletions.begin(), m_deletions.end());
        m_retiring.clear();
        m_deletions.clear();
    }
    for (CDevice* device : objects)
        m_pool->Detach(device, &CDevice::OnPoolMessage);
    for (CDevice* device : objects)
        delete device;
    // The pool and the channel states go after the objects, whose destructors still call both.
    m_pool.reset();
    m_channelStatus.reset();
}

int CDeviceManager::RemoveChannelStates(uint32_t deviceId)
{
    return m_channelStatus ? m_channelStatus->RemoveDevice(deviceId) : -1;
}

void CDeviceManager::ReportChannelState(uint32_t deviceId, int channelIndex, int state)
{
    if (m_channelStatus)
        m_channelStatus->SetChannelState(deviceId, channelIndex, state);
}

// May be called off the GUI thread, so the signal is queued to the form's own thread. The QPointer
// is null if the form has gone by the time the call runs.
void CDeviceManager::NotifyReconnect(uint32_t deviceId)
{
    if (!m_owner)
        return;
    QPointer<DevManagerForm> owner(m_owner);
    QMetaObject::invokeMethod(
        m_owner,
        [owner, deviceId]() {
            if (owner)
                emit owner->SignalReconnect(deviceId);
        },
        Qt::QueuedConnection);
}

JXCServer* CDeviceManager::GetServer() const
{
    return DataServer(m_server);
}

CJXString CDeviceManager::UrlText(const IVMSDataDEV* device)
{
    QString text;
    if (!device->GetDeviceURL(text))
        return CJXString();
    return CJXUrl(text).GetURLFull();
}

void CDeviceManager::AddDevice(const IVMSDataDEV* device, uint8_t flag)
{
    if (!device || !device->IsActived())
        return;
    CJXGuard guard(m_mapMutex);
    const CJXString url = UrlText(device);
    // A device without a URL cannot be filed, and for a duplicate URL the object already there
    // stays.
    if (url.IsEmpty() || m_devices.count(url))
        return;
    auto* object = new CDevice(url, CJXString(device->GetAccessKey()), device->GetID(), this);
    // Applied before the message is posted, so CreateCloudID finds the cloud handle and the cloud
    // ID in place.
    object->ApplyDevice(device);
    object->SetAddFlag(flag);
    m_devices[url] = object;
    m_pool->PostPoolMessage(object, kDevMsgCreateCloudID);
}

// With keep set, the object stays filed and only its cloud ID is made again. Otherwise it leaves
// the map before it retires, so no lookup can return it while it waits for deletion.
void CDeviceManager::RemoveDevice(const CJXString& url, bool keep)
{
    CJXGuard guard(m_mapMutex);
    const auto it = m_devices.find(url);
    if (it == m_devices.end())
        return;
    CDevice* object = it->second;
    if (!keep) {
        m_devices.erase(it);
        Retire(object);
    } else {
        m_pool->PostPoolMessage(object, kDevMsgRebuildCloudID);
    }
}

void CDeviceManager::ModifyDevice(const IVMSDataDEV* device, const IVMSDataDEV* old)
{
    CJXGuard guard(m_mapMutex);
    if (!device || !old || !device->IsActived())
        return;
    QString url;
    QString oldUrl;
    device->GetDeviceURL(url);
    old->GetDeviceURL(oldUrl);
    // A change outside these four values does not disturb a running tunnel.
    if (url == oldUrl && device->GetAccessKey() == old->GetAccessKey() &&
        device->GetAccessUrl() == old->GetAccessUrl() && device->GetCgiUrl() == old->GetCgiUrl())
        return;
    // Built the same way as in UrlText, since the lookup needs exactly the text the object was
    // filed under.
    const CJXString oldKey = oldUrl.isEmpty() ? CJXString() : CJXUrl(oldUrl).GetURLFull();
    const auto it = m_devices.find(oldKey);
    if (it == m_devices.end())
        return;
    const QString name = device->GetCloudID().isEmpty() ? CJXUrl(device->GetAccessUrl()).GetURL().ToQString()
                                                        : device->GetCloudID();
    JXPrintf("CDeviceManager::ModifyDevice, dev = %s, key = %s, key0 = %s", name.toUtf8().constData(),
             KeyPresence(device->GetAccessKey()), KeyPresence(old->GetAccessKey()));
    CDevice* object = it->second;
    const CJXString newKey = url.isEmpty() ? CJXString() : CJXUrl(url).GetURLFull();
    object->SetUrlAndKey(newKey, CJXString(device->GetAccessKey()));
    object->ApplyDevice(device);
    // The old entry goes before the new key is looked up. If only the CGI address changed, both
    // keys are equal: nothing is displaced and the object returns to its place.
    m_devices.erase(it);
    const auto displaced = m_devices.find(newKey);
    if (displaced != m_devices.end() && displaced->second != object) {
        // The displaced object would stay attached but unreachable: retire it like a removal.
        Retire(displaced->second);
    }
    m_devices[newKey] = object;
    m_pool->PostPoolMessage(object, kDevMsgRebuildCloudID);
}

// The map is keyed by URL, so an ID takes a walk through it. The result is empty for an unknown
// device and for one whose tunnel is not up.
CJXString CDeviceManager::GetLocalCgiUrl(uint32_t deviceId)
{
    CJXGuard guard(m_mapMutex);
    for (const auto& entry : m_devices) {
        if (!entry.second)
            break;
        if (entry.second->GetDeviceId() == deviceId)
            return entry.second->GetLocalCgiUrl();
    }
    return CJXString();
}

void CDeviceManager::Retire(CDevice* device)
{
    {
        CJXGuard guard(m_deletionMutex);
        // Inserted before the message is posted: the handler may run at once, and QueueDeletion
        // ignores an object that is not in m_retiring.
        m_retiring.insert(device);
    }
    m_pool->PostPoolMessage(device, kDevMsgRemove);
}

void CDeviceManager::QueueDeletion(CDevice* device)
{
    CJXGuard guard(m_deletionMutex);
    // Not retiring: the destructor has taken it over already.
    if (m_retiring.erase(device) == 0)
        return;
    // From here the manager's thread may delete the object, so the calling handler must be
    // finished with it.
    m_deletions.push_back(device);
}

size_t CDeviceManager::GetDeviceCount()
{
    CJXGuard guard(m_mapMutex);
    return m_devices.size();
}

size_t CDeviceManager::GetPendingDeletions()
{
    CJXGuard guard(m_deletionMutex);
    // Objects whose removal message has not been handled yet are not counted here but in
    // GetRetiring.
    return m_deletions.size();
}

size_t CDeviceManager::GetRetiring()
{
    CJXGuard guard(m_deletionMutex);
    return m_retiring.size();
}

// Each pass waits up to kWaitMs for a message and then deletes at most one object, so three queued
// objects take three passes. What is left on quitting is deleted by the destructor.
int CDeviceManager::OnThreadRun()
{
    while (IsRunning()) {
        CJXMessageT message;
        if (JXGetMessage(message, kWaitMs) == 0 && message.Command == kJXThreadCommandQuit)
            break;
        CDevice* next = nullptr;
        {
            CJXGuard guard(m_deletionMutex);
            if (!m_deletions.empty()) {
                next = m_deletions.front();
                m_deletions.pop_front();
            }
        }
        // Deleted outside the lock: the destructor detaches from the pool and releases cloud
        // handles, and handlers need this lock in QueueDeletion meanwhile. With an empty queue
        // this deletes null, which does nothing.
        delete next;
    }
    return 0;
}
