/*
 * Reads and sets the volume and mute of one PulseAudio endpoint, turning the library's
 * asynchronous answers into blocking calls. The constructor opens a Connection, asks for the
 * default endpoint's name and queries it once; that name then addresses every later request. A
 * request locks the loop, starts an operation whose callback fills a struct on the caller's stack,
 * and polls through Finish and Wait until the answer, a lost connection or the timeout. The volume
 * and mute calls first pass Ready, which turns them away after a failed start.
 */
#include "audio/AudioVolumeCtrl.h"

#include <QByteArray>
#include <QThread>
#include <QtDebug>

#include <pulse/pulseaudio.h>

#include <cmath>

namespace {
// A server that does not answer within this time counts as none.
constexpr int kConnectTimeoutMs = 3000;
constexpr int kOperationTimeoutMs = 2000;
// Pause between two checks in Wait; the longer it is, the later a finished request is noticed.
constexpr unsigned long kWaitSliceUs = 500;
const char kClientName[] = "vmsclient-volume";

// The endpoint's state as the server reports it.
struct EndpointInfo
{
    // Stays false when the server's answer holds no entry, which Query reports as PA_ERR_NOENTITY.
    bool found = false;
    pa_cvolume volume{};
    bool muted = false;
};
} // namespace

// One connection to the server on a threaded main loop; every request waits for its answer.
class AudioVolumeCtrl::Connection
{
public:
    // Stopping first ends the loop thread, so the context can be taken down without the lock and
    // no callback runs during the teardown. The lock must not be held here, or the stop would wait
    // forever. Either member may be null after an Open that failed early. The loop is freed last
    // because the context uses its API.
    ~Connection()
    {
        if (m_loop)
            pa_threaded_mainloop_stop(m_loop);
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop)
            pa_threaded_mainloop_free(m_loop);
    }

    // 0, or the PulseAudio error of the failed step.
    int Open()
    {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop)
            return PA_ERR_INTERNAL;
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), kClientName);
        if (!m_context)
            return PA_ERR_INTERNAL;
        pa_context_set_state_callback(m_context, &Connection::OnState, this);
        // Never start a server of our own: without one the controls simply stay off.
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return pa_context_errno(m_context);
        // No loop thread exists before this step, so the ones above need no lock; afterwards the
        // context is touched only under Lock, until the destructor has stopped the thread.
        if (pa_threaded_mainloop_start(m_loop) < 0)
            return PA_ERR_INTERNAL;
        Lock lock(m_loop);
        // Ends on failure as well as on success, so a refused connection returns its error at once
        // instead of using up the 3 seconds.
        const bool ready = Wait(
            [this] {
                const pa_context_state_t state = pa_context_get_state(m_context);
                return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
            },
            kConnectTimeoutMs);
        if (!ready)
            return PA_ERR_TIMEOUT;
        return pa_context_get_state(m_context) == PA_CONTEXT_READY ? 0 : pa_context_errno(m_context);
    }

    // The default sink or source name; 0 or an error.
    int DefaultEndpoint(bool render, QByteArray* name)
    {
        Lock lock(m_loop);
        struct Request
        {
            Connection* self;
            bool render;
            QByteArray name;
            bool done = false;
        } request{this, render, {}};
        pa_operation* operation = pa_context_get_server_info(
            m_context,
            [](pa_context*, const pa_server_info* info, void* data) {
                auto* r = static_cast<Request*>(data);
                // Null info means the request failed: the name stays empty and the caller gets
                // PA_ERR_NOENTITY.
                if (info) {
                    const char* name = r->render ? info->default_sink_name : info->default_source_name;
                    r->name = name ? QByteArray(name) : QByteArray();
                }
                r->done = true;
                pa_threaded_mainloop_signal(r->self->m_loop, 0);
            },
            &request);
        const int result = Finish(operation, [&request] { return request.done; });
        *name = request.name;
        if (result != 0)
            return result;
        return name->isEmpty() ? PA_ERR_NOENTITY : 0;
    }

    // Asks the server afresh on each call, so changes made by other programs are seen. *info is
    // written on failure too and counts only when the result is 0.
    int Query(bool render, const QByteArray& name, EndpointInfo* info)
    {
        Lock lock(m_loop);
        InfoRequest request{this, {}};
        pa_operation* operation = nullptr;
        if (render)
            operation = pa_context_get_sink_info_by_name(m_context, name.constData(),
                                                         &Connection::TakeInfo<pa_sink_info>, &request);
        else
            operation = pa_context_get_source_info_by_name(m_context, name.constData(),
                                                           &Connection::TakeInfo<pa_source_info>, &request);
        const int result = Finish(operation, [&request] { return request.done; });
        *info = request.info;
        if (result != 0)
            return result;
        return request.info.found ? 0 : PA_ERR_NOENTITY;
    }

    // Returns 0 only once the server has confirmed the change. A non-zero result means that no
    // answer came; ack.success false means that the server refused, and the context's last error
    // holds the reason.
    int SetVolume(bool render, const QByteArray& name, const pa_cvolume& volume)
    {
        Lock lock(m_loop);
        Ack ack{this};
        pa_operation* operation = render ? pa_context_set_sink_volume_by_name(m_context, name.constData(),
                                                                              &volume, &Ack::Done, &ack)
                                         : pa_context_set_source_volume_by_name(m_context, name.constData(),
                                                                                &volume, &Ack::Done, &ack);
        const int result = Finish(operation, [&ack] { return ack.done; });
        return result != 0 ? result : (ack.success ? 0 : pa_context_errno(m_context));
    }

    int SetMute(bool render, const QByteArray& name, bool muted)
    {
        Lock lock(m_loop);
        Ack ack{this};
        pa_operation* operation =
            render ? pa_context_set_sink_mute_by_name(m_context, name.constData(), muted, &Ack::Done, &ack)
                   : pa_context_set_source_mute_by_name(m_context, name.constData(), muted, &Ack::Done, &ack);
        const int result = Finish(operation, [&ack] { return ack.done; });
        return result != 0 ? result : (ack.success ? 0 : pa_context_errno(m_context));
    }

private:
    // The loop thread holds this same lock while it runs callbacks, so the request structs they
    // fill need no other protection.
    struct Lock
    {
        explicit Lock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
        ~Lock() { pa_threaded_mainloop_unlock(m_loop); }
        pa_threaded_mainloop* m_loop;
    };
    struct Ack
    {
        Connection* self;
        bool done = false;
        bool success = false;
        static void Done(pa_context*, int success, void* data)
        {
            auto* ack = static_cast<Ack*>(data);
            ack->success = success != 0;
            ack->done = true;
            pa_threaded_mainloop_signal(ack->self->m_loop, 0);
        }
    };

    // The first sink or source answered is the endpoint; the end of the list completes the request.
    struct InfoRequest
    {
        Connection* self;
        EndpointInfo info;
        bool done = false;
    };
    // Serves sinks and sources alike, since both info types have volume and mute. An entry comes
    // with eol 0; a positive eol closes the list and a negative one reports an error, so both end
    // the wait.
    template <class Info> static void TakeInfo(pa_context*, const Info* endpoint, int eol, void* data)
    {
        auto* r = static_cast<InfoRequest*>(data);
        if (endpoint && !r->info.found) {
            r->info = {true, endpoint->volume, endpoint->mute != 0};
        }
        if (eol != 0) {
            r->done = true;
            pa_threaded_mainloop_signal(r->self->m_loop, 0);
        }
    }

    static void OnState(pa_context*, void* data)
    {
        pa_threaded_mainloop_signal(static_cast<Connection*>(data)->m_loop, 0);
    }

    // Waits with the loop locked until the condition holds, at most timeoutMs. The loop thread signals
    // every answer and state change.
    template <class Condition> bool Wait(Condition condition, int timeoutMs)
    {
        const pa_usec_t deadline = pa_rtclock_now() + static_cast<pa_usec_t>(timeoutMs) * PA_USEC_PER_MSEC;
        while (!condition()) {
            if (pa_rtclock_now() >= deadline)
                return false;
            // signals wake the wait; a short timed wait keeps the deadline without a timer of its own
            pa_threaded_mainloop_unlock(m_loop);
            // Sleeping with the lock released lets the loop thread deliver its callbacks; held
            // throughout, the condition could not change before the deadline.
            QThread::usleep(kWaitSliceUs);
            pa_threaded_mainloop_lock(m_loop);
        }
        return true;
    }

    // Common end of the requests: waits for done, releases the operation and turns the outcome
    // into 0 or an error. A null operation means that the request could not even be started.
    template <class Condition> int Finish(pa_operation* operation, Condition done)
    {
        if (!operation)
            return pa_context_errno(m_context);
        const bool finished =
            Wait([&] { return done() || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)); },
                 kOperationTimeoutMs);
        // The callback's data lies on the caller's stack; without the cancel, a late answer would
        // write into a frame that is gone.
        if (!finished)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        if (!finished)
            return PA_ERR_TIMEOUT;
        // A lost connection ends the wait too, so done() is asked again to tell it from a real
        // answer.
        return done() ? 0 : pa_context_errno(m_context);
    }

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
};

// The first call runs the constructor and can block for about 7 seconds with a silent server: 3
// for the connection and 2 for each of the two requests.
AudioVolumeCtrl& AudioVolumeCtrl::Speaker()
{
    static AudioVolumeCtrl speaker(Render);
    return speaker;
}

AudioVolumeCtrl& AudioVolumeCtrl::Microphone()
{
    static AudioVolumeCtrl microphone(Capture);
    return microphone;
}

// A flow other than Render counts as Capture. After a failure the connection is dropped at once,
// so that no loop thread stays behind for an unusable instance.
AudioVolumeCtrl::AudioVolumeCtrl(int flow) : m_render(flow == Render)
{
    m_initialized = Initialize(flow);
    if (!m_initialized) {
        m_connection.reset();
        qWarning() << "Failed to initialize audio volume controller";
    }
}

// Defined here because unique_ptr can delete a Connection only where that class is complete.
AudioVolumeCtrl::~AudioVolumeCtrl() = default;

bool AudioVolumeCtrl::Initialize(int flow)
{
    m_connection = std::make_unique<Connection>();
    int result = m_connection->Open();
    if (result != 0) {
        qWarning() << "Audio server connection failed:" << result;
        return false;
    }
    QByteArray name;
    result = m_connection->DefaultEndpoint(flow == Render, &name);
    if (result != 0) {
        qWarning() << "Failed to get default audio endpoint:" << result;
        return false;
    }
    EndpointInfo info;
    result = m_connection->Query(flow == Render, name, &info);
    if (result != 0) {
        qWarning() << "Failed to activate endpoint volume:" << result;
        return false;
    }
    // Stored only after the query has proved that the endpoint answers. It is not looked up again,
    // so a later change of the server's default device is not followed.
    m_endpointName = name;
    return true;
}

bool AudioVolumeCtrl::Ready()
{
    if (!m_initialized || !m_connection) {
        qWarning() << "AudioVolumeCtrl not initialized";
        return false;
    }
    return true;
}

// 0 stands for a failure as well as for silence. The result can exceed kMaxVolume when the
// endpoint is amplified: a level of 98304 against the normal 65536 gives 150.
int AudioVolumeCtrl::GetVolume()
{
    if (!Ready())
        return 0;
    EndpointInfo info;
    const int result = m_connection->Query(m_render, m_endpointName, &info);
    if (result != 0) {
        qWarning() << "Failed to get volume level:" << result;
        return 0;
    }
    // the loudest channel as a share of the normal level, truncated toward zero
    return static_cast<int>(static_cast<uint64_t>(pa_cvolume_max(&info.volume)) * kMaxVolume /
                            PA_VOLUME_NORM);
}

// For 33 the exact level is 21626.88: rounded up to 21627 it reads back as 33, while 21626 would
// read back as 32. Two requests run in turn, the query and the change.
void AudioVolumeCtrl::SetVolume(int volume)
{
    if (!Ready())
        return;
    // rounded up, so that the truncating read gives the value set back
    const auto level = static_cast<pa_volume_t>(
        std::ceil(static_cast<double>(qBound(0, volume, kMaxVolume)) * PA_VOLUME_NORM / kMaxVolume));
    EndpointInfo info;
    int result = m_connection->Query(m_render, m_endpointName, &info);
    if (result == 0) {
        // The query supplies the endpoint's channel count, which the new levels have to fit. Each
        // channel gets the same level, so a balance between left and right is lost.
        pa_cvolume levels = info.volume;
        pa_cvolume_set(&levels, levels.channels > 0 ? levels.channels : 1, level);
        result = m_connection->SetVolume(m_render, m_endpointName, levels);
    }
    if (result != 0)
        qWarning() << "Failed to set volume level:" << result;
}

// False also stands for a failed query, which only the warning tells from an endpoint that is not
// muted.
bool AudioVolumeCtrl::GetMute()
{
    if (!Ready())
        return false;
    EndpointInfo info;
    const int result = m_connection->Query(m_render, m_endpointName, &info);
    if (result != 0) {
        qWarning() << "Failed to get mute state:" << result;
        return false;
    }
    return info.muted;
}

void AudioVolumeCtrl::SetMute(bool muted)
{
    if (!Ready())
        return;
    const int result = m_connection->SetMute(m_render, m_endpointName, muted);
    if (result != 0)
        qWarning() << "Failed to set mute state:" << result;
}
