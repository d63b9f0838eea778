#pragma once

#include "RecordSchedule.h"

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

class QTcpSocket;
class QUrlQuery;
class SimDevice;

// A record server of the suite: it is given channels of other devices (by channel identifier, CUID), records
// them on their weekly schedules onto its disks, and answers channel, disk, block and file queries, disk
// formatting and the media of its record files. Recordings are made up as a device's are (from a seed per
// channel slot and day), kept only where the channel's schedule turns recording on.
class RecorderService
{
public:
    static constexpr int kMaxChannels = 64;
    static constexpr int kMaxCuidLength = 19;
    static constexpr int kMaxFilesPerAnswer = 500;
    static constexpr int kBlockDays = 3;
    static constexpr int kFreeBlocks = 2;
    static constexpr int kClustersPerBlock = 256;
    // Disk state flags.
    enum DiskFlag : uint32_t {
        kDiskMounted = 0x1,
        kDiskFormatted = 0x2,
        kDiskReady = 0x4,
        kDiskReading = 0x8,
        kDiskWriting = 0x10,
        kDiskError = 0x80,
    };

    RecorderService(SimDevice* device, int deviceIndex, int disks, int daysBack);

    static bool IsRecorderCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);
    // Answers a GET of a record file on the socket (the request is authorised here).
    void ServeMedia(QTcpSocket* socket, const QByteArray& method, const QByteArray& target,
                    const QByteArray& authorization);
    // Test control "disk?disk=N&fail=1|0&blank=1|0": a disk fails (error, neither read nor written, its
    // files unreachable) or comes back, or loses its format; answers the disk's state line. Control
    // "recorder": one line per channel "cuid stream name source" and per disk "disk N state used total".
    QByteArray Control(const QString& action, const QUrlQuery& query, int* status);

private:
    struct Period
    {
        int begin = 0; // seconds of the day
        int end = 0;   // exclusive
    };
    struct Channel
    {
        QString cuid;
        QString name;
        QString source;
        int stream = 1; // 1 main, 2 sub
        int slot = 0;   // recording seed, kept for a CUID once given
        QVector<QVector<Period>> days = QVector<QVector<Period>>(7);
    };
    struct Disk
    {
        int number = 0;
        uint32_t totalMb = 0;
        bool formatted = true;
        bool failed = false;
        qint64 freedMs = 0; // files that began before a format are gone
    };

    CgiAnswer Sync(const CgiNode& content);
    CgiAnswer Channels() const;
    CgiAnswer Disks() const;
    CgiAnswer Blocks(const CgiNode& content) const;
    CgiAnswer Format(const CgiNode& content);
    CgiAnswer Search(const CgiNode& content) const;

    qint64 NowMs() const;
    const Disk* DiskOf(const Channel& channel) const;
    uint32_t DiskState(const Disk& disk) const;
    uint32_t UsedMb(const Disk& disk) const;
    bool RecordingNow(const Channel& channel) const;
    // The channel's recordings in [fromMs, toMs): the made-up ones that begin inside a period of the
    // schedule, cut at the period's end; none while its disk has failed.
    std::vector<RecordSegment> Files(const Channel& channel, qint64 fromMs, qint64 toMs) const;
    const Channel* BySlot(int slot) const;
    static qint64 FileBytes(const RecordSegment& segment);

    SimDevice* m_device;
    RecordSchedule m_schedule;
    int m_daysBack;
    QVector<Channel> m_channels;
    QMap<QString, int> m_slots; // CUID -> slot
    QVector<Disk> m_disks;
};
