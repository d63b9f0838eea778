#pragma once

#include "JXBase/CJXMutex.h"
#include "JXBase/CJXThread.h"
#include "VAZavu/JXDevice.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class CJXPtzAdvCfg;
class IJXCallback;
class IJXRef;
class PtzWorker;
class PTZThread;
struct PtzChannelInfo;
struct JXPlayerHandle;
using JXPLAYER = JXPlayerHandle*;

// What the manager asks of the panel that owns it. Called on worker threads (and OnPTZReady(0, false, null)
// on the thread that releases the binding): the owner answers from what it holds or hands the news to its
// own thread, and never calls a device from here.
class PtzManagerOwner
{
public:
    virtual ~PtzManagerOwner() = default;
    virtual bool IsBoundChannel(uint32_t channelId) = 0;
    // The bound channel's connection is ready (onvif: the device speaks ONVIF), or gone (config null). The
    // configuration is the connection's while it stays bound.
    virtual void OnPTZReady(uint32_t channelId, bool onvif, CJXPtzAdvCfg* config) = 0;
    // A focus read: the value and mask, and the channel read (0 when the read failed or the window changed).
    virtual void SetFocusChannel(uint32_t value, uint32_t mask, uint32_t channelId) = 0;
};

// Steers the camera of the panel's channel: keeps the bound PTZ connection (channel, open device, PTZ
// configuration), owns the one-shot workers that open connections and read or write the focus mode, and
// sends every command and preset or tour change on the calling thread (the panel calls from its
// PtzController's threads, never from the GUI thread). The binding's lock guards the binding only: a call
// takes the binding, holds its worker in use and talks to the device without the lock. Its own thread only
// deletes finished workers that no call uses.
class IPTZManager : public CJXThread
{
public:
    static constexpr int kCommandTimeoutMs = 5000;
    static constexpr int kReapWaitMs = 100;

    explicit IPTZManager(PtzManagerOwner* owner);
    ~IPTZManager() override;

    // The live connection of (device key, channel index), or null.
    PTZThread* FindPtzConnection(const QByteArray& key, int index);
    void AddPtzConnection(const QByteArray& key, int index, PTZThread* worker);
    PtzWorker* FindFocusJob(const QByteArray& key, int index);
    void AddFocusJob(const QByteArray& key, int index, PtzWorker* worker);
    // Starts the connection and the focus read of a channel unless they are live already (empty key: none).
    void StartChannel(const QByteArray& key, const PtzChannelInfo& channel);
    void StartFocusWrite(int value, const PtzChannelInfo& channel);
    // Ends the bound connection; with notify the owner hears OnPTZReady(null).
    void ReleaseConnection(bool notify);
    // The owner hears nothing more from here on (it is going while calls may still use the manager). GUI
    // thread; waits only for a report the owner is taking.
    void ForgetOwner();

    // One command to the bound channel, or through the window's player for IoT devices.
    bool PtzControl(unsigned command, int param1, int param2, int param3, bool stop, const QString& protocol,
                    JXPLAYER player, bool iot);
    bool IsNewPtz();
    CJXPtzAdvCfg* ReadPresets();
    CJXPtzAdvCfg* ReadTours();
    bool SetPreset(CJXPtzAdvCfg* config);
    bool DeletePreset(CJXPtzAdvCfg* config);
    bool AddTourPreset(CJXPtzAdvCfg* config);
    bool DeleteTourPreset(CJXPtzAdvCfg* config);
    bool DeleteTour(CJXPtzAdvCfg* config);
    // Whether the lens of the bound channel (index from 1) has a fixed iris in its current image mode.
    bool IsIrisTypeZero(int index);

    // Holds the connection whose configuration config is while a caller edits and sends it: false (and
    // nothing held) when that connection is no longer bound, e.g. another window was selected meanwhile.
    class ConfigHold
    {
    public:
        ConfigHold(IPTZManager* manager, CJXPtzAdvCfg* config);
        ~ConfigHold();
        ConfigHold(const ConfigHold&) = delete;
        ConfigHold& operator=(const ConfigHold&) = delete;
        explicit operator bool() const { return m_held; }

    private:
        IPTZManager* m_manager;
        PTZThread* m_worker = nullptr;
        bool m_held = false;
    };

    // How many workers the manager still keeps (finished ones included until reaped).
    size_t WorkerCount();
    bool IsBound();

protected:
    int OnThreadRun() override;

private:
    // The binding as a call takes it: its worker stays in use (not reaped) until Release.
    struct Binding
    {
        JXDEVICE handle = nullptr;
        CJXPtzAdvCfg* config = nullptr;
        uint32_t channelId = 0;
        int index = 0;
        PTZThread* worker = nullptr;
    };
    bool Acquire(Binding* binding);
    // As Acquire, for calls that need the channel's PTZ configuration: false (and nothing held) without it.
    bool AcquireWithConfig(Binding* binding);
    void Release(const Binding& binding);

    struct PtzWorkerEntry
    {
        QByteArray key;
        int index = 0;
        PtzWorker* worker = nullptr;
    };

    // Calls the owner while there is one; reports and ForgetOwner take turns.
    template <class Call> void ToOwner(Call call)
    {
        CJXGuard guard(m_ownerLock);
        if (m_owner)
            call(*m_owner);
    }
    bool IsOwnersChannel(uint32_t channelId);
    long OnPtzConnectionResult(uint32_t code, intptr_t sender, IJXRef* data, IJXRef* object);
    long OnFocusJobResult(uint32_t code, intptr_t sender, IJXRef* data, IJXRef* object);
    static PtzWorker* FindLive(std::vector<PtzWorkerEntry>& list, const QByteArray& key, int index);
    void Reap(CJXMutex& lock, std::vector<PtzWorkerEntry>& list, IJXCallback* callback);
    void Attach(PtzWorker* worker, IJXCallback* callback);
    // Sends a configuration with a control code to the bound channel; false without a binding.
    bool ConfigCall(CJXPtzAdvCfg* config, int oldCommand, int newCommand, uint32_t code, bool presetRecord);

    CJXMutex m_bindingLock;
    uint32_t m_boundChannelId = 0;
    int m_boundIndex = 0;
    JXDEVICE m_boundHandle = nullptr;
    CJXPtzAdvCfg* m_boundConfig = nullptr;
    PTZThread* m_boundWorker = nullptr;
    const int m_timeoutMs = kCommandTimeoutMs;
    CJXMutex m_ownerLock;
    PtzManagerOwner* m_owner;
    CJXMutex m_connectionLock;
    PTZThread* m_current = nullptr;
    CJXMutex m_currentLock;
    std::vector<PtzWorkerEntry> m_connections;
    CJXMutex m_focusLock;
    std::vector<PtzWorkerEntry> m_focusJobs;
    IJXCallback* m_connectionCallback = nullptr;
    IJXCallback* m_focusCallback = nullptr;
};
