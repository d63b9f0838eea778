#pragma once

#include "RecordSchedule.h"

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class QTcpSocket;
class QUrlQuery;
class SimDevice;

// What a device recorded and stored: answers the CGI's record commands (days of a month, record and picture
// search, smart search, abilities) and serves recordings and pictures on the media paths.
class RecordService
{
public:
    // Items of one search answer at most; the client asks again from an offset.
    static constexpr int kMaxFilesPerAnswer = 500;
    static constexpr int kMaxPicturesPerAnswer = 100;
    static constexpr int kMaxEventsPerAnswer = 500;
    static constexpr qint64 kMaxRangeMs = 24LL * 3600 * 1000;

    RecordService(SimDevice* device, int deviceIndex, int channels, int daysBack, int mediaKbps,
                  int longestFileSec, bool gapless = false);

    // The ability record offers image stitching (its "stitching" field).
    void SetStitchingAbility(bool offered) { m_stitching = offered; }

    static bool IsRecordCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);
    // Answers a GET of kRecordPath or kPicturePath on the socket (the request is authorised here).
    void ServeMedia(QTcpSocket* socket, const QByteArray& method, const QByteArray& target,
                    const QByteArray& authorization);

    const RecordSchedule& Schedule() const { return m_schedule; }
    // The channel (from 1) records by this weekly schedule from the device clock's "now" on.
    void FollowSchedule(int channel, const CJXAlarmScheduleCfg& schedule)
    {
        m_schedule.FollowSchedule(channel, NowMs(), schedule);
    }
    // A channel's stream records given files every day (control path "recordspans", "idc=C&ids=S&spans=
    // B-E,B-E" in seconds of the day, end exclusive; no spans: its made-up recordings again). Answers
    // "files=N", or "refused" for a channel, stream or span out of range.
    QByteArray GiveRecordings(const QUrlQuery& query);
    // The simulator's own view for tests (control path "recordings"): with "month=yyyy-MM" the days with
    // recordings ("days=1,2,5"), with "date=yyyy-MM-dd" one line per recording ("begin end type target"),
    // with "pictures=yyyy-MM-dd" one line per stored picture ("time type"), with "events=yyyy-MM-dd" one
    // line per event ("time mask code"); channel "idc", stream "ids"; with "lastsmart" the last smart search
    // asked ("channel=1 kind=2 points=x1,y1,x2,y2", the points only for a line or an area).
    QByteArray ScheduleText(const QUrlQuery& query) const;
    // Naive local milliseconds of the device clock.
    qint64 NowMs() const;

private:
    CgiAnswer Days(const CgiNode& content) const;
    CgiAnswer Search(const CgiNode& content);
    CgiAnswer Smart(const CgiNode& content);
    CgiAnswer Events(const CgiNode& content) const;
    void ServeRecord(QTcpSocket* socket, const QByteArray& target);
    void ServePicture(QTcpSocket* socket, const QByteArray& target);
    QByteArray PictureJpeg(const RecordPictureInfo& picture);

    SimDevice* m_device;
    RecordSchedule m_schedule;
    int m_mediaKbps;
    bool m_stitching = true;
    QString m_lastSmart;
    QHash<QString, QByteArray> m_pictures; // made pictures by name (a few at most are asked again and again)
};
