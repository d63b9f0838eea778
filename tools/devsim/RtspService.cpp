/*
 * Serves generated test pictures and sound over RTSP from a GLib main loop on a thread of its own.
 * Start builds the context, loop and server, mounts two streams per channel with pipelines from
 * Launch, and begins listening before the thread runs. After that the server belongs to the loop's
 * thread, so SetServing sends its work there and waits for the result. m_source, the id of the
 * listening source, is the shared state: 0 means not serving, and it is atomic because other
 * threads read it.
 */
#include "RtspService.h"

#include "OnvifMediaService.h"

#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <functional>
#include <future>

namespace {
// Ties log-in and streams together: the token of the user carries this role, and the factories
// grant their permissions to it.
constexpr char kRole[] = "user";
constexpr int kKeyFrameInterval = 50; // two seconds, as the device's own streams
} // namespace

RtspService::RtspService(Setup setup) : m_setup(std::move(setup)) {}

RtspService::~RtspService()
{
    // The loop is stopped and its thread joined first, so nothing still runs in the context while
    // the source and server are released. The checks cover an object never started, and one whose
    // Start failed before the thread existed.
    if (m_loop) {
        g_main_loop_quit(m_loop);
        if (m_thread.joinable())
            m_thread.join();
    }
    if (m_source != 0 && m_context) {
        if (GSource* source = g_main_context_find_source_by_id(m_context, m_source.load()))
            g_source_destroy(source);
    }
    if (m_server)
        g_object_unref(m_server);
    if (m_loop)
        g_main_loop_unref(m_loop);
    if (m_context)
        g_main_context_unref(m_context);
}

// The outer brackets make the description one bin, as the media factory expects, and the factory
// finds the streams by the payloader names pay0 and pay1. Renaming those would leave the stream
// without video or sound.
QString RtspService::Launch(int width, int height, bool h265, bool audio)
{
    QString launch =
        QStringLiteral(
            "( videotestsrc is-live=true pattern=ball ! video/x-raw,format=I420,width=%1,height=%2,"
            "framerate=%3/1 ! ")
            .arg(width)
            .arg(height)
            .arg(OnvifMediaService::kFps);
    if (h265)
        launch += QStringLiteral("x265enc tune=zerolatency speed-preset=ultrafast key-int-max=%1 ! "
                                 "rtph265pay name=pay0 pt=96 config-interval=-1")
                      .arg(kKeyFrameInterval);
    else
        // one slice per picture: the payloader puts the parameter sets before every slice of a key frame,
        // and peers take each set as the start of a new picture
        launch += QStringLiteral("x264enc tune=zerolatency speed-preset=ultrafast key-int-max=%1 "
                                 "sliced-threads=false ! "
                                 "video/x-h264,profile=constrained-baseline ! "
                                 "rtph264pay name=pay0 pt=96 config-interval=-1")
                      .arg(kKeyFrameInterval);
    // Payload type 0 is fixed by the RTP audio profile as mu-law at 8000 Hz with one channel, so
    // the caps before the encoder must keep these values.
    if (audio)
        launch += QStringLiteral(" audiotestsrc is-live=true wave=sine ! audio/x-raw,rate=8000,channels=1 ! "
                                 "mulawenc ! rtppcmupay name=pay1 pt=0");
    return launch + QStringLiteral(" )");
}

bool RtspService::Start()
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    // A private context keeps the server's events off the default one, so they are handled only by
    // this object's thread.
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    m_server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(m_server, m_setup.address.toUtf8().constData());
    // The port is passed as text; 0 lets the system choose, and the real number is read back after
    // attaching.
    gst_rtsp_server_set_service(m_server, QByteArray::number(m_setup.port).constData());
    const bool login = !m_setup.password.isEmpty();
    if (login) {
        GstRTSPAuth* auth = gst_rtsp_auth_new();
        gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_DIGEST);
        // The server and auth objects keep their own references to what they are given, so the
        // token and auth are released here once handed over.
        GstRTSPToken* token =
            gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, kRole, nullptr);
        gst_rtsp_auth_add_digest(auth, m_setup.user.toUtf8().constData(),
                                 m_setup.password.toUtf8().constData(), token);
        gst_rtsp_token_unref(token);
        gst_rtsp_server_set_auth(m_server, auth);
        g_object_unref(auth);
    }
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(m_server);
    for (int channel = 1; channel <= m_setup.channels; ++channel) {
        for (int stream = 1; stream <= 2; ++stream) {
            GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
            const QString launch =
                Launch(stream == 1 ? OnvifMediaService::kMainWidth : OnvifMediaService::kSubWidth,
                       stream == 1 ? OnvifMediaService::kMainHeight : OnvifMediaService::kSubHeight,
                       m_setup.h265, m_setup.audio);
            // The factory only stores this text; the pipeline is built when a client asks for the
            // stream.
            gst_rtsp_media_factory_set_launch(factory, launch.toUtf8().constData());
            gst_rtsp_media_factory_set_shared(factory, TRUE);
            gst_rtsp_media_factory_set_protocols(factory, GST_RTSP_LOWER_TRANS_TCP);
            // Once an auth object is set, a factory needs both permissions for the role: access to
            // find the stream and construct to build its pipeline.
            if (login)
                gst_rtsp_media_factory_add_role(factory, kRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS,
                                                G_TYPE_BOOLEAN, TRUE, GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT,
                                                G_TYPE_BOOLEAN, TRUE, nullptr);
            // The mount points take over the factory's reference, so it is not released here,
            // unlike the mount points object itself.
            gst_rtsp_mount_points_add_factory(
                mounts, OnvifMediaService::StreamPath(channel, stream).toUtf8().constData(), factory);
        }
    }
    g_object_unref(mounts);
    // Returns 0 when the address or port cannot be bound. What was created so far stays in the
    // members for the destructor to release.
    m_source = gst_rtsp_server_attach(m_server, m_context);
    if (m_source == 0)
        return false;
    m_port = gst_rtsp_server_get_bound_port(m_server);
    m_thread = std::thread([this] { g_main_loop_run(m_loop); });
    return m_port > 0;
}

// Call it after a Start that returned true, since it waits until the loop has run the task. From
// the loop's own thread the task runs at once.
bool RtspService::SetServing(bool on)
{
    if (!m_server || !m_context)
        return false;
    // the server's sources and clients belong to its loop: the switch runs there
    std::packaged_task<bool()> task([this, on] {
        // Asking for the present state succeeds without touching the listener or its clients.
        if (on == (m_source != 0))
            return true;
        if (on) {
            // Uses the port bound at the start, not the one in the setup: with port 0 there and
            // 40123 bound, it must come back on 40123 and not on a new free port.
            gst_rtsp_server_set_service(m_server, QByteArray::number(m_port).constData());
            m_source = gst_rtsp_server_attach(m_server, m_context);
            return m_source != 0;
        }
        // Destroying the source ends listening but leaves connected clients alone, so the filter
        // below removes them one by one.
        if (GSource* source = g_main_context_find_source_by_id(m_context, m_source.load()))
            g_source_destroy(source);
        m_source = 0;
        gst_rtsp_server_client_filter(
            m_server, [](GstRTSPServer*, GstRTSPClient*, gpointer) { return GST_RTSP_FILTER_REMOVE; },
            nullptr);
        return true;
    });
    std::future<bool> done = task.get_future();
    // The callback is a plain C function and cannot capture, so the task travels as its data
    // pointer. The task lives on this stack; waiting on the future keeps it alive until it has
    // run, and G_SOURCE_REMOVE prevents a second run, which a packaged_task does not allow.
    g_main_context_invoke(
        m_context,
        [](gpointer data) {
            (*static_cast<std::packaged_task<bool()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        &task);
    return done.get();
}
