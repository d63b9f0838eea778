/*
 * Links the panel's channel to its PTZ device and sends commands and configuration there.
 * StartChannel lists and starts a connection worker and a focus worker, which report through
 * callbacks; a ready connection for the owner's channel becomes the binding. A command takes the
 * binding with Acquire, talks to the device without a lock and gives it back with Release. A
 * worker no longer wanted is marked finished, and the manager's own thread deletes it once no call
 * uses it and its run has ended. The binding must be replaced or cleared before its worker is
 * marked finished, or a call could take a worker about to go.
 */
#include "ptz/IPTZManager.h"

#include "ptz/PtzWorkers.h"

#include "cell/live/workers/DeviceWorkerSet.h"

#include "Dovrel/VMSDBG.h"
#include "JXBase/IJXCallback.h"
#include "JXConfig/CJXCameraImageCfg.h"
#include "JXConfig/CJXPtzAdvCfg.h"
#include "VAZavu/JXPlayer.h"
#include "VAZavu/JXPtzCommand.h"
#include "VAZavu/VAZavuError.h"

namespace {
constexpr uint32_t kQuitCommand = 1;
constexpr uint32_t kLogMask = 0x7fff;
} // namespace

IPTZManager::IPTZManager(PtzManagerOwner* owner) : CJXThread("PTZManager", 0, 30), m_owner(owner)
{
    // Both callbacks exist before the thread starts, because its first round already hands them to
    // Reap.
    m_connectionCallback = IJXCallback::Create(this, &IPTZManager::OnPtzConnectionResult);
    m_focusCallback = IJXCallback::Create(this, &IPTZManager::OnFocusJobResult);
    ThreadStart();
}

IPTZManager::~IPTZManager()
{
    // workers first, their reports cut off: one still waiting on its device is not waited for but left to
    // end on its own (it holds a copy of its channel and nothing of the manager)
    std::vector<CJXThread*> running;
    // A stopped worker is deleted here, while a running one is only collected, so that no list
    // lock is held when Abandon takes over. Detaching comes first for both, since the callbacks
    // are released further down.
    const auto release = [&running](std::vector<PtzWorkerEntry>& list, IJXCallback* callback) {
        for (PtzWorkerEntry& entry : list) {
            entry.worker->Signal().Detach(callback);
            if (entry.worker->IsRunning())
                running.push_back(entry.worker);
            else
                delete entry.worker;
        }
        list.clear();
    };
    {
        CJXGuard guard(m_connectionLock);
        release(m_connections, m_connectionCallback);
    }
    {
        CJXGuard guard(m_focusLock);
        release(m_focusJobs, m_focusCallback);
    }
    DeviceWorkerSet::Abandon(std::move(running));
    ThreadStop();
    m_connectionCallback->Release();
    m_focusCallback->Release();
}

int IPTZManager::OnThreadRun()
{
    int wait = 0;
    while (IsRunning()) {
        CJXMessageT message;
        if (JXGetMessage(message, wait) == 0 && message.Command == kQuitCommand)
            break;
        wait = kReapWaitMs;
        Reap(m_connectionLock, m_connections, m_connectionCallback);
        Reap(m_focusLock, m_focusJobs, m_focusCallback);
    }
    return 0;
}

// Takes at most one worker from the list per call, so ten finished workers need ten rounds of
// OnThreadRun. The entry is erased under the lock and the worker deleted after it, which keeps a
// slow destructor from holding up StartChannel and the lookups.
void IPTZManager::Reap(CJXMutex& lock, std::vector<PtzWorkerEntry>& list, IJXCallback* callback)
{
    PtzWorker* finished = nullptr;
    {
        CJXGuard guard(lock);
        for (auto it = list.begin(); it != list.end(); ++it) {
            // a worker whose device a call still uses stays until the call is over, and one still waiting
            // on its device until its run ended (nothing here waits for a device)
            if (it->worker->IsFinished() && !it->worker->InUse() && !it->worker->IsRunning()) {
                finished = it->worker;
                list.erase(it);
                break;
            }
        }
    }
    if (finished) {
        finished->Signal().Detach(callback);
        delete finished;
    }
}

// The caller holds the list's lock. Finished workers are passed over although they are still
// listed, so a channel selected again gets a new worker while the old one waits to be reaped.
PtzWorker* IPTZManager::FindLive(std::vector<PtzWorkerEntry>& list, const QByteArray& key, int index)
{
    for (const PtzWorkerEntry& entry : list)
        if (!entry.worker->IsFinished() && entry.key == key && entry.index == index)
            return entry.worker;
    return nullptr;
}

PTZThread* IPTZManager::FindPtzConnection(const QByteArray& key, int index)
{
    CJXGuard guard(m_connectionLock);
    return static_cast<PTZThread*>(FindLive(m_connections, key, index));
}

void IPTZManager::AddPtzConnection(const QByteArray& key, int index, PTZThread* worker)
{
    CJXGuard guard(m_connectionLock);
    if (!FindLive(m_connections, key, index))
        m_connections.push_back(PtzWorkerEntry{key, index, worker});
}

PtzWorker* IPTZManager::FindFocusJob(const QByteArray& key, int index)
{
    // Write jobs are listed with an empty key; answering null for it keeps a write from being
    // taken for the channel's running read.
    if (key.isEmpty())
        return nullptr;
    CJXGuard guard(m_focusLock);
    return FindLive(m_focusJobs, key, index);
}

void IPTZManager::AddFocusJob(const QByteArray& key, int index, PtzWorker* worker)
{
    CJXGuard guard(m_focusLock);
    if (key.isEmpty() || !FindLive(m_focusJobs, key, index))
        m_focusJobs.push_back(PtzWorkerEntry{key, index, worker});
}

void IPTZManager::Attach(PtzWorker* worker, IJXCallback* callback)
{
    // The callback is attached before the thread starts: a report sent earlier would find no
    // listener, and the worker would not be marked finished.
    worker->Signal().Attach(callback);
    worker->ThreadStart();
}

void IPTZManager::StartChannel(const QByteArray& key, const PtzChannelInfo& channel)
{
    if (key.isEmpty())
        return;
    if (!FindPtzConnection(key, channel.index)) {
        auto* worker = new PTZThread(channel);
        // The worker is listed before it starts, because Reap and the destructor reach workers
        // only through the list.
        AddPtzConnection(key, channel.index, worker);
        Attach(worker, m_connectionCallback);
    }
    if (!FindFocusJob(key, channel.index)) {
        auto* job = new AFMFThread(channel, AFMFThread::Read);
        AddFocusJob(key, channel.index, job);
        Attach(job, m_focusCallback);
    }
}

void IPTZManager::StartFocusWrite(int value, const PtzChannelInfo& channel)
{
    if (channel.channelId == 0)
        return;
    auto* job = new AFMFThread(channel, AFMFThread::Write);
    job->SetFocusValue(static_cast<uint8_t>(value));
    {
        CJXGuard guard(m_focusLock);
        // The empty key lets several writes stand side by side: modes chosen quickly one after the
        // other each get their own job, and none of them blocks a focus read of the channel.
        m_focusJobs.push_back(PtzWorkerEntry{QByteArray(), channel.index, job});
    }
    Attach(job, m_focusCallback);
}

long IPTZManager::OnPtzConnectionResult(uint32_t code, intptr_t sender, IJXRef*, IJXRef*)
{
    auto* worker = static_cast<PTZThread*>(reinterpret_cast<CJXObject*>(sender));
    const uint32_t channelId = worker->Channel().channelId;
    // The channel is compared when the report arrives, not when the worker was started: a
    // connection that becomes ready after the operator moved on ends like a failed one.
    if (code == PTZWORKER_READY && IsOwnersChannel(channelId)) {
        {
            CJXGuard guard(m_bindingLock);
            m_boundConfig = worker->Config();
            m_boundChannelId = channelId;
            m_boundIndex = worker->Channel().index;
            m_boundHandle = worker->Handle();
            m_boundWorker = worker;
        }
        ToOwner([&](PtzManagerOwner& owner) {
            owner.OnPTZReady(channelId, worker->FirstValue() == 1, worker->Config());
        });
        CJXGuard guard(m_currentLock);
        // The earlier connection is ended only now, when the binding already points to the new
        // one. A call that took it before still counts as its user and keeps it from being reaped.
        if (m_current && m_current != worker)
            m_current->SetFinished();
        m_current = worker;
        return 0;
    }
    {
        // a failed or abandoned connection forgets only a binding of its own
        CJXGuard guard(m_bindingLock);
        if (m_boundWorker == worker) {
            m_boundConfig = nullptr;
            m_boundChannelId = 0;
            m_boundIndex = 0;
            m_boundHandle = nullptr;
            m_boundWorker = nullptr;
        }
    }
    worker->SetFinished();
    return 0;
}

long IPTZManager::OnFocusJobResult(uint32_t code, intptr_t sender, IJXRef*, IJXRef*)
{
    auto* worker = static_cast<PtzWorker*>(reinterpret_cast<CJXObject*>(sender));
    const uint32_t channelId = worker->Channel().channelId;
    // A read of the bound channel passes its value and mask on, and a completed write
    // (PTZWORKER_SENT) tells the owner nothing. The rest, including a read for a channel left
    // meanwhile, sends zeros.
    if (code == PTZWORKER_READY && IsOwnersChannel(channelId))
        ToOwner([&](PtzManagerOwner& owner) {
            owner.SetFocusChannel(worker->FirstValue(), worker->SecondValue(), channelId);
        });
    else if (code != PTZWORKER_SENT)
        ToOwner([](PtzManagerOwner& owner) { owner.SetFocusChannel(0, 0, 0); });
    worker->SetFinished();
    return 0;
}

void IPTZManager::ReleaseConnection(bool notify)
{
    PTZThread* current = nullptr;
    {
        CJXGuard guard(m_currentLock);
        current = m_current;
        m_current = nullptr;
    }
    {
        // the configuration and channel belong to the worker, which the reaper may delete from now on
        CJXGuard guard(m_bindingLock);
        m_boundHandle = nullptr;
        m_boundConfig = nullptr;
        m_boundChannelId = 0;
        m_boundIndex = 0;
        m_boundWorker = nullptr;
    }
    // The worker may have been reaped since it was taken from m_current, so the pointer is only
    // compared with the entries and used if it is still found. Holding the list's lock keeps Reap
    // from deleting it meanwhile.
    if (current) {
        CJXGuard guard(m_connectionLock);
        for (PtzWorkerEntry& entry : m_connections)
            if (entry.worker == current)
                current->SetFinished();
    }
    if (notify)
        ToOwner([](PtzManagerOwner& owner) { owner.OnPTZReady(0, false, nullptr); });
}

void IPTZManager::ForgetOwner()
{
    CJXGuard guard(m_ownerLock);
    m_owner = nullptr;
}

bool IPTZManager::IsOwnersChannel(uint32_t channelId)
{
    // Stays false once ForgetOwner has run, so a connection that becomes ready later is ended
    // instead of bound.
    bool bound = false;
    ToOwner([&](PtzManagerOwner& owner) { bound = owner.IsBoundChannel(channelId); });
    return bound;
}

bool IPTZManager::Acquire(Binding* binding)
{
    CJXGuard guard(m_bindingLock);
    if (m_boundChannelId == 0 || !m_boundHandle || !m_boundWorker)
        return false;
    binding->handle = m_boundHandle;
    binding->config = m_boundConfig;
    binding->channelId = m_boundChannelId;
    binding->index = m_boundIndex;
    binding->worker = m_boundWorker;
    // The user is counted under the binding's lock. ReleaseConnection clears the binding under the
    // same lock before it marks the worker finished, so the worker cannot be reaped between being
    // read here and being counted.
    m_boundWorker->AddUser();
    return true;
}

bool IPTZManager::AcquireWithConfig(Binding* binding)
{
    if (!Acquire(binding))
        return false;
    if (binding->config)
        return true;
    Release(*binding);
    return false;
}

void IPTZManager::Release(const Binding& binding)
{
    if (binding.worker)
        binding.worker->RemoveUser();
}

bool IPTZManager::PtzControl(unsigned command, int param1, int param2, int param3, bool stop,
                             const QString& /*protocol*/, JXPLAYER player, bool iot)
{
    if (iot) {
        // an IoT camera takes its commands as pass-through data of the window's stream; the speeds are its
        // own
        unsigned char block[8] = {};
        // The command fills the first four bytes, lowest byte first, and the other four stay 0:
        // command 300 (0x12C) gives 2C 01 00 00 00 00 00 00. A stop replaces the command with one
        // common value, so it does not say which move ends. This path needs no binding.
        const uint32_t value = stop ? uint32_t(kJXPtzTransparentStop) : command;
        for (int i = 0; i < 4; ++i)
            block[i] = static_cast<unsigned char>(value >> (8 * i));
        const int rc = player ? JXPlayerTransparent(player, 0, block, sizeof block, 0, 0) : -1;
        if (rc != 0)
            VMSDBG_Printf_f(kLogMask, 1, "IPTZManager::PtzControl", "pass-through of %u: %d", value, rc);
        return rc == 0;
    }
    Binding bound;
    // The binding counts channels from 1 and the device call from 0, so index 1 goes out as
    // channel 0.
    if (!Acquire(&bound))
        return false;
    // the device may take its time: no lock is held meanwhile
    const int rc = JXDevicePTZControl(bound.handle, static_cast<int>(command), bound.index - 1, param1,
                                      param2, param3, stop ? 1 : 0);
    Release(bound);
    if (rc != 0)
        VMSDBG_Printf_f(kLogMask, 1, "IPTZManager::PtzControl", "command %u stop %d: %d", command,
                        stop ? 1 : 0, rc);
    return rc == 0;
}

bool IPTZManager::IsNewPtz()
{
    CJXGuard guard(m_bindingLock);
    return m_boundConfig && m_boundConfig->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz();
}

CJXPtzAdvCfg* IPTZManager::ReadPresets()
{
    Binding bound;
    if (!AcquireWithConfig(&bound))
        return nullptr;
    CJXPtzAdvCfg* config = bound.config;
    // Two reads fill the same configuration: first the preset points into its nested preset
    // record, then the details into the whole. Null means no binding, no configuration or a failed
    // first read.
    const bool isNew = config->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz();
    config->set_command(isNew ? PTZCFG_PRESETS_NEW : PTZCFG_PRESETS_OLD);
    config->set_channelIndex(bound.index - 1);
    CJXPtzPresetPointCfg* presets = config->get_preset_cfg();
    presets->SetChannelID(bound.index - 1);
    presets->set_is_new_dev(isNew);
    if (JXDeviceIoControl(bound.handle, JXDEV_IO_PTZ_PRESET_POINTS, nullptr, presets, kCommandTimeoutMs) !=
        0) {
        Release(bound);
        return nullptr;
    }
    config->set_command(PTZCFG_PRESET_DETAILS);
    config->set_channelIndex(bound.index - 1);
    JXDeviceIoControl(bound.handle, JXDEV_IO_GET_PTZCFG, nullptr, config, m_timeoutMs);
    Release(bound);
    return config;
}

CJXPtzAdvCfg* IPTZManager::ReadTours()
{
    Binding bound;
    if (!AcquireWithConfig(&bound))
        return nullptr;
    CJXPtzAdvCfg* config = bound.config;
    config->set_command(config->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz() ? PTZCFG_TOURS_NEW
                                                                                  : PTZCFG_TOURS_OLD);
    config->set_channelIndex(bound.index - 1);
    const int rc = JXDeviceIoControl(bound.handle, JXDEV_IO_GET_PTZCFG, nullptr, config, m_timeoutMs);
    Release(bound);
    // This is the connection's own configuration, the same object ReadPresets returns, so presets
    // and tours read one after the other share it and its command field.
    return rc == 0 ? config : nullptr;
}

bool IPTZManager::ConfigCall(CJXPtzAdvCfg* config, int oldCommand, int newCommand, uint32_t code,
                             bool presetRecord)
{
    Binding bound;
    if (!config || !Acquire(&bound))
        return false;
    // The caller edited the configuration its connection read: a change of window since then binds another
    // channel, and that connection's configuration is not to be sent there (nor read once it is gone).
    if (!bound.config || bound.config != config) {
        Release(bound);
        return false;
    }
    const bool isNew = bound.config->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz();
    const int channel = bound.index - 1;
    int rc = 0;
    // A preset change sends only the nested preset record, and the two command numbers play no
    // part in it. A tour change sends the whole configuration, and there the command number tells
    // the three changes apart, since they share one control code.
    if (presetRecord) {
        CJXPtzPresetPointCfg* presets = config->get_preset_cfg();
        presets->SetChannelID(channel);
        presets->set_is_new_dev(isNew);
        rc = JXDeviceIoControl(bound.handle, code, nullptr, presets, kCommandTimeoutMs);
    } else {
        config->set_command(isNew ? newCommand : oldCommand);
        config->set_channelIndex(channel);
        rc = JXDeviceIoControl(bound.handle, code, nullptr, config, m_timeoutMs);
    }
    Release(bound);
    return rc == 0;
}

bool IPTZManager::SetPreset(CJXPtzAdvCfg* config)
{
    return ConfigCall(config, PTZCFG_SET_PRESET_OLD, PTZCFG_SET_PRESET_NEW, JXDEV_IO_SET_PTZ_PRESET, true);
}

bool IPTZManager::DeletePreset(CJXPtzAdvCfg* config)
{
    return ConfigCall(config, PTZCFG_DELETE_PRESET_OLD, PTZCFG_DELETE_PRESET_NEW, JXDEV_IO_DELETE_PTZ_PRESET,
                      true);
}

bool IPTZManager::AddTourPreset(CJXPtzAdvCfg* config)
{
    return ConfigCall(config, PTZCFG_ADD_TOUR_PRESET_OLD, PTZCFG_ADD_TOUR_PRESET_NEW, JXDEV_IO_SET_PTZ_TOUR,
                      false);
}

bool IPTZManager::DeleteTourPreset(CJXPtzAdvCfg* config)
{
    return ConfigCall(config, PTZCFG_DELETE_TOUR_PRESET_OLD, PTZCFG_DELETE_TOUR_PRESET_NEW,
                      JXDEV_IO_SET_PTZ_TOUR, false);
}

bool IPTZManager::DeleteTour(CJXPtzAdvCfg* config)
{
    return ConfigCall(config, PTZCFG_DELETE_TOUR_OLD, PTZCFG_DELETE_TOUR_NEW, JXDEV_IO_SET_PTZ_TOUR, false);
}

bool IPTZManager::IsIrisTypeZero(int index)
{
    // the worker whose device it reads stays while the read runs: a newer connection may end this one
    Binding bound;
    if (!Acquire(&bound))
        return false;
    CJXCameraImageCfg image;
    image.SetDoChannelNo(index - 1);
    const int rc =
        JXDeviceIoControl(bound.handle, JXDEV_IO_GET_CAMERA_IMAGECFG, nullptr, &image, kCommandTimeoutMs);
    Release(bound);
    // False covers a missing binding, a failed read and missing settings as well as another iris
    // type.
    if (rc != 0)
        return false;
    const CJXCameraImageChnCfg* settings = image.GetCameraImageChnCfgByChannelNo(index - 1);
    const CJXImageInfo* info =
        settings ? settings->GetImageInfo(settings->GetImageMode(), settings->GetDayNightMode()) : nullptr;
    return info && info->GetIrisCfg()->GetCurIRISType() == 0;
}

IPTZManager::ConfigHold::ConfigHold(IPTZManager* manager, CJXPtzAdvCfg* config) : m_manager(manager)
{
    Binding bound;
    if (!config || !m_manager->Acquire(&bound))
        return;
    // Acquire counted a user on whatever is bound now; if that is another connection, the count is
    // given back at once. On a match it stays until the destructor.
    if (bound.config != config) {
        m_manager->Release(bound);
        return;
    }
    m_worker = bound.worker;
    m_held = true;
}

IPTZManager::ConfigHold::~ConfigHold()
{
    // Goes through the remembered worker, since the binding may have moved to another connection
    // while this one was held.
    if (m_held)
        m_worker->RemoveUser();
}

size_t IPTZManager::WorkerCount()
{
    size_t count = 0;
    {
        CJXGuard guard(m_connectionLock);
        count += m_connections.size();
    }
    // The lists are counted one after the other, each under its own lock, so the sum is only a
    // snapshot while workers come and go.
    CJXGuard guard(m_focusLock);
    return count + m_focusJobs.size();
}

bool IPTZManager::IsBound()
{
    CJXGuard guard(m_bindingLock);
    return m_boundChannelId != 0 && m_boundHandle;
}
