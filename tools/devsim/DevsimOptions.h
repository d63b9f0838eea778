#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What devsim plays, from its command line.
struct DevsimOptions
{
    QString address = QStringLiteral("127.0.0.1");
    int httpPort = 0; // 0: a free port; with several devices, device i takes port + i
    int tlsPort = 0;
    int udpPort = 0;
    int replyPort = 0; // re-addressing replies go to this port of the sender (0: the sender's port)
    QString user = QStringLiteral("admin");
    QString password;
    QString type = QStringLiteral("IPC"); // IPC, NVR, IOT, IPS, event-server, record-server, decoder
    int channels = 1;
    int alarmIns = 0;
    QString model = QStringLiteral("DS-SIM");
    QString version = QStringLiteral("V1.0.0 Build 260101");
    QString mac;
    QString accessKey;
    int count = 1;
    int lockAfter = 5;
    int lockSeconds = 60;
    int installMs = 1500;
    int rebootMs = 1000;
    QString cloudVersion;     // a newer version the cloud offers, empty for none
    QString verifyCode;       // the device's verification code: also the password of its cloud user
    QString cloudUser = QStringLiteral("adminapp"); // the user a cloud client logs in with by the code
    bool embeddedWeb = true;  // the web page works without a plug-in (flags of /js/Common.js)
    bool inactive = false;    // not activated: no password until system.activate sets one
    int recordDays = 62;      // days back (today included) that channels have recordings
    bool gapless = false;     // recordings without breaks: the last minutes are always recorded
    int longestFileSec = 3600; // the longest recording file
    bool onvif = false;       // the device answers as an ONVIF camera and recorder
    QStringList onvifTokens;  // recording tokens an ONVIF search lists besides the recordings
    // The ONVIF camera (with onvif): where its media service is, its RTSP port (0: a free one; device i takes
    // port + i), the streams' codec (H.265, else H.264) and audio (G.711), its clock against the real one.
    QString onvifMediaPath = QStringLiteral("/onvif/media_service");
    int rtspPort = 0;
    bool rtspH265 = false;
    bool rtspAudio = false;
    int clockOffsetSeconds = 0;
    QString onvifServiceHost;     // the host the ONVIF service addresses name (empty: the one asked)
    bool onvifGetServices = true; // false: the camera knows only GetCapabilities (the standard's first versions)
    int mediaKbps = 0;        // cap on the rate of recordings and pictures sent, 0: none
    int fisheyeChannel = 0;   // channel (from 1) served as a fisheye camera, 0 none
    QList<int> smartChannels; // channels with a smart metadata stream; {0}: every channel
    bool talk = true;         // the device and its channels answer talk sessions
    bool lights = true;       // channels have a warning light and a whistle
    bool whistleOnly = false; // ... a whistle only
    bool stitching = true;    // the device's ability record offers image stitching
    int alarmOutputs = 1;     // the first channels have one alarm output each
    QList<int>
        smartLightModes;     // modes of every channel's smart light (0 close, 1 manual, 2 auto); empty: none
    bool ptz = false;        // channels are PTZ cameras: presets, tours and abilities, the view drawn
    int coaxChannels = 0;    // the first channels are analog cameras on coaxial cable (a recorder's)
    QStringList forward;     // an event server's devices: http://user:password@host:port each
    int disks = 2;           // a record server's disks
    QList<int> listenDenied; // channels the device's user may not listen to ("Audio_NN" refused)
    QList<int> lightsRefused; // channels that report a warning light and a whistle but refuse to switch them
    int ipsChannels = -1;    // IP-speaker channels; -1: 1 for an IP speaker (type IPS), else none
    bool broadcast = true;   // the device takes voice broadcasts (ability 28)
    int broadcastRefuse = 0; // every channel answers a broadcast with this result code (0: they play)
    // A hostile device: counts get.system.info claims in place of the real ones (-1: the real ones), and
    // the name of channel 1 as the device gives it (empty: "Channel 01").
    int claimChannels = -1;
    int claimAlarmIns = -1;
    QString channelName;
    int smartRate = 0;        // detections a second per watched smart channel (pictures included)
    QList<int> smartKinds;    // the kinds that rate cycles through; empty: face, human body, vehicle
    bool peopleCounting = false; // channels count the people that enter and leave (count.people)
    QString stateDir;            // what the devices keep across restarts (device-N/ below it); empty: nothing
    bool faces = false;          // face databases, pictures and comparison tasks (face.*)
    int faceTaskLimit = 4;       // comparison tasks a channel holds
    int faceModelMs = 1500;      // how long a picture's modelling takes
    bool plates = false;         // channels read licence plates: plate libraries, pass records, tasks
    int faceEverySec = 0;        // a face kept every N seconds of recordings for face searches, 0: none
    // A hostile device: a face search claims this total, ignores the asked maximum and fills every page it
    // is asked for (-1: an honest search); every picture it sends claims 22000 x 22000 in a few hundred
    // bytes.
    int claimFaceTotal = -1;
    bool lyingPictures = false;
};
