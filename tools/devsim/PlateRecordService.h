#pragma once

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>

class QUrlQuery;

// What a plate camera (devsim --plates) remembers of the plates its channels read: one pass record per plate
// with its scene, vehicle and plate pictures and the list the plate was on then (alarm records are the
// passes of listed plates), and the monitor tasks of each channel. The smart generator's thread files the
// passes while the CGI runs on the main thread, so everything is kept under one lock.
class PlateRecordService
{
public:
    static constexpr int kMaxRecords = 200000; // the oldest passes go first
    static constexpr int kMaxWanted = 500;
    static constexpr int kTasksPerChannel = 1;
    static constexpr int kMaxSeeded = 200000; // passes one control call may file
    static constexpr int kLibrariesBytes = 511;

    PlateRecordService(int channels, bool enabled);

    static bool IsPlateRecordCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);

    // Files a plate read on a channel (from 1) with its pictures (JPEG). The record keeps the first of the
    // lists that is an allow or a block list.
    void AddPass(int channel, const QString& number, const QStringList& lists, const QDateTime& time,
                 const QByteArray& scene, const QByteArray& vehicle, const QByteArray& plate);
    // "platerecords": answers "records=N alarms=A". With "&idc=C&count=N[&plate=TEXT][&list=L][&from=T]
    // [&step=S]" it first files N passes on channel C, the first at T ("yyyy-MM-ddTHH:mm:ss", default now
    // minus N * S seconds) and each S seconds (default 1) after the one before, with one shared picture.
    // "&picturedelay=MS" makes each picture answer come MS later (0: at once).
    QByteArray Control(const QUrlQuery& query, int* status);
    int RecordCount() const;
    int PictureDelayMs() const { return m_pictureDelayMs; }

private:
    struct Record
    {
        int id = 0;
        int channel = 0;
        QDateTime time;
        QString number;
        QString list;
        QByteArray scene;
        QByteArray vehicle;
        QByteArray plate;
    };
    struct Task
    {
        int id = 0;
        bool enabled = true;
        QString libraries;
    };

    CgiAnswer Search(const CgiNode& in) const;
    CgiAnswer Pictures(const CgiNode& in) const;
    CgiAnswer MonitorTasks(const CgiNode& in);
    void AddLocked(Record record);
    static QString ListType(const QStringList& lists);
    static QByteArray SeedPicture();

    int m_channels;
    bool m_enabled;
    mutable QMutex m_mutex;
    QVector<Record> m_records; // oldest first
    QVector<QVector<Task>> m_tasks;
    int m_nextRecord = 1;
    std::atomic<int> m_pictureDelayMs{0};
};
