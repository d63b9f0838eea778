#pragma once

#include "OnvifIdentity.h"
#include "OnvifSoap.h"

#include <QByteArray>
#include <QString>

class QXmlStreamWriter;
struct HttpAnswer;

// The device as an ONVIF camera (devsim --onvif), its media service: every channel N is the video source
// "VideoSource_N" with two profiles, "Profile_N_main" and "Profile_N_sub", streamed over RTSP by the
// device's RTSP server and pictured as JPEG on the snapshot path.
class OnvifMediaService
{
public:
    static constexpr const char* kSnapshotPath = "/onvif/snapshot";
    static constexpr int kMainWidth = 1280;
    static constexpr int kMainHeight = 720;
    static constexpr int kSubWidth = 640;
    static constexpr int kSubHeight = 360;
    static constexpr int kFps = 25;

    explicit OnvifMediaService(const OnvifIdentity& identity);

    // host: the address the request came to (the stream and snapshot addresses name it).
    HttpAnswer Handle(const OnvifSoap::Request& request, const QString& host) const;
    // The JPEG picture of the snapshot path's query ("channel=N&stream=S"); 404 for an unknown one.
    HttpAnswer Snapshot(const QByteArray& query) const;

    // "Profile_N_main" or "Profile_N_sub": the channel (from 1) and stream (1 main, 2 sub); false otherwise.
    static bool ParseProfileToken(const QString& token, int* channel, int* stream);
    // The RTSP server's path of a channel's stream.
    static QString StreamPath(int channel, int stream);

private:
    HttpAnswer VideoSources() const;
    HttpAnswer Profiles() const;
    HttpAnswer Profile(const OnvifSoap::Request& request) const;
    HttpAnswer StreamUri(const OnvifSoap::Request& request, const QString& host) const;
    HttpAnswer SnapshotUri(const OnvifSoap::Request& request, const QString& host) const;
    void WriteProfile(QXmlStreamWriter& xml, const char* element, int channel, int stream) const;
    // The channel and stream of the request's ProfileToken; false for an unknown profile.
    bool Known(const OnvifSoap::Request& request, int* channel, int* stream) const;

    const OnvifIdentity& m_identity;
};
