#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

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

    // Any address of the device's services (its path is not kept); ZOZ_ERR_ARGUMENT without an http(s)
    // scheme and a host.
    int Setup(const QString& address);
    void SetCredentials(const QString& user, const QString& password);

    int GetDeviceInformation(OnvifDeviceInfo* out, int timeoutMs = kTimeoutMs);
    int GetProfiles(QList<OnvifProfile>* out, int timeoutMs = kTimeoutMs);
    int GetStreamUri(const QString& profileToken, QString* uri, int timeoutMs = kTimeoutMs);

    // A request envelope with the security header of user and password; body() writes the body's content.
    static QByteArray Envelope(const QString& user, const QString& password,
                               const std::function<void(QXmlStreamWriter&)>& body);
    // Answers, read by the local names of their elements; false for a document that does not parse.
    static bool ReadDeviceInformation(const QByteArray& answer, OnvifDeviceInfo* out);
    static bool ReadProfiles(const QByteArray& answer, QList<OnvifProfile>* out);
    static bool ReadStreamUri(const QByteArray& answer, QString* uri);

    QUrl GetUrl() const { return m_base; }

private:
    // One exchange with the service at path: the answer's body in answer, or a negative code.
    int Exchange(const char* path, const QByteArray& request, QByteArray* answer, int timeoutMs);

    QUrl m_base;
    QString m_user;
    QString m_password;
};
