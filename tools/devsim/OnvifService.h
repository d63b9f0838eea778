#pragma once

#include "OnvifSoap.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct HttpAnswer;
struct OnvifIdentity;
class OnvifDeviceService;
class OnvifMediaService;
class RecordSchedule;

// The device as an ONVIF recorder (devsim --onvif): the search service's FindRecordings and
// GetRecordingSearchResults over SOAP 1.2, each request authenticated with a WS-Security UsernameToken
// digest of the device's user and password. Every recorded stretch of the main stream is one recording whose
// token is the record file's name, so that it plays on the device's own record path. The device service
// (OnvifDeviceService) and the media service (OnvifMediaService) answer beside it, under the same
// authentication; the device service's clock and service list need none, as the standard has it.
class OnvifService
{
public:
    static constexpr const char* kPath = "/onvif/search_service";
    // How old a token's creation time may be.
    static constexpr int kMaxTokenAgeSeconds = 300;

    OnvifService(const RecordSchedule& schedule, std::function<qint64()> nowMs, std::function<QString()> user,
                 std::function<QString()> password, const QStringList& extraTokens,
                 const OnvifIdentity& identity);
    ~OnvifService();

    // Whether path is one of the SOAP services (POST).
    bool IsOnvifPath(const QByteArray& path) const;
    // host: the address the request came to (the services name it in the addresses they give).
    HttpAnswer HandleSoap(const QByteArray& path, const QByteArray& body, const QString& host);
    // GET of the snapshot path: the JPEG picture for the device's user (HTTP Basic).
    HttpAnswer HandleSnapshot(const QByteArray& query, bool authorized) const;

private:
    struct Search
    {
        std::vector<std::pair<QString, std::pair<qint64, qint64>>> results; // token, begin and end (local ms)
        int next = 0;
    };

    const RecordSchedule& m_schedule;
    std::function<qint64()> m_nowMs;
    std::function<QString()> m_user;
    std::function<QString()> m_password;
    QStringList m_extraTokens;
    QMutex m_lock;
    QHash<QString, Search> m_searches;
    int m_nextToken = 1;
    std::unique_ptr<OnvifDeviceService> m_device;
    std::unique_ptr<OnvifMediaService> m_media;

    HttpAnswer HandleSearch(const OnvifSoap::Request& request);
};
