#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QDateTime;
class QXmlStreamWriter;

// What an ONVIF device says of itself (device service, GetDeviceInformation).
struct OnvifDeviceInfo
{
    QString manufacturer;
    QString model;
    QString firmware;
    QString serial;
};

// One media profile (media service, GetProfiles): a stream of one video source.
struct OnvifProfile
{
    QString token;
    QString name;
    QString sourceToken; // the video source it streams
    QString sourceName;  // the name of its video source configuration
};

// A video source of a device in the order its profiles name it, with its name and the tokens of its first
// two profiles (main and sub stream).
struct OnvifSource
{
    QString token;
    QString name;
    QStringList profiles;
};

// Where a device's services are, as it names them (GetServices, or GetCapabilities of older devices).
struct OnvifServices
{
    QString device;
    QString media;
    QString search;
};

// Talks SOAP 1.2 to an ONVIF device's device and media services ("http(s)://host:port/onvif/..."), every
// request signed with a WS-Security UsernameToken digest. Blocks the calling thread up to the time-out;
// for workers. Results are 0 or the codes of ZOZizIRIError.h.
class OnvifClient
{
public:
    static constexpr int kTimeoutMs = 5000;
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;
    static constexpr const char* kDevicePath = "/onvif/device_service";
    static constexpr const char* kMediaPath = "/onvif/media_service";
    static constexpr const char* kSearchPath = "/onvif/search_service";

    // Any address of the device's services (its path is not kept); ZOZ_ERR_ARGUMENT without an http(s)
    // scheme and a host. The services are at their usual paths until Connect learns better.
    int Setup(const QString& address);
    void SetCredentials(const QString& user, const QString& password);

    // What a client does first: reads the device's clock (before any log-in, so that the requests after are
    // signed with the device's time) and where its services are. Only a device that cannot be reached fails
    // it; one that tells neither keeps the host's clock and the usual paths.
    int Connect(int timeoutMs = kTimeoutMs);
    // The device's clock less the host's, in milliseconds (what signing adds to the host's clock).
    qint64 ClockOffsetMs() const { return m_clockOffsetMs; }
    QUrl DeviceService() const { return m_device; }
    QUrl MediaService() const { return m_media; }
    QUrl SearchService() const { return m_search; }

    int GetDeviceInformation(OnvifDeviceInfo* out, int timeoutMs = kTimeoutMs);
    int GetProfiles(QList<OnvifProfile>* out, int timeoutMs = kTimeoutMs);
    int GetStreamUri(const QString& profileToken, QString* uri, int timeoutMs = kTimeoutMs);

    // A request envelope with the security header of user and password, created at the host's clock moved
    // by clockOffsetMs; body() writes the body's content.
    static QByteArray Envelope(const QString& user, const QString& password,
                               const std::function<void(QXmlStreamWriter&)>& body, qint64 clockOffsetMs = 0);
    // Answers, read by the local names of their elements; false for a document that does not parse.
    static bool ReadDeviceInformation(const QByteArray& answer, OnvifDeviceInfo* out);
    static bool ReadProfiles(const QByteArray& answer, QList<OnvifProfile>* out);
    static bool ReadStreamUri(const QByteArray& answer, QString* uri);
    static bool ReadSystemDateAndTime(const QByteArray& answer, QDateTime* utc);
    static bool ReadServices(const QByteArray& answer, OnvifServices* out);
    static bool ReadCapabilities(const QByteArray& answer, OnvifServices* out);
    // The address a service named by the device is reached at: on the device's own host (base) only, so
    // that the password never goes to another; a service elsewhere is looked for at its path on the
    // device's address. Empty when address is not an http(s) address with a path.
    static QUrl OnDeviceHost(const QString& address, const QUrl& base);

    // The device's video sources as its profiles name them (profiles without a source or a token left out),
    // at most maxSources.
    static QList<OnvifSource> Sources(const QList<OnvifProfile>& profiles, int maxSources);
    // A stream address the device gave, as a player may be handed it with the device's credentials: rtsp,
    // or this system's own device transport, on the device's own host, its user information removed; else
    // empty.
    static QString UsableStreamUri(const QString& uri, const QString& deviceHost);

    QUrl GetUrl() const { return m_base; }

private:
    // One exchange with the service: the answer's body in answer, or a negative code.
    int Exchange(const QUrl& service, const QByteArray& request, QByteArray* answer, int timeoutMs);
    int Call(const QUrl& service, const std::function<void(QXmlStreamWriter&)>& body, QByteArray* answer,
             int timeoutMs);
    void TakeServices(const OnvifServices& named);

    QUrl m_base;
    QUrl m_device;
    QUrl m_media;
    QUrl m_search;
    QString m_user;
    QString m_password;
    qint64 m_clockOffsetMs = 0;
};
