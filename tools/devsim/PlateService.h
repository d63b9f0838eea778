#pragma once

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

class QUrlQuery;

// Licence plates on a camera (devsim --plates): the plate libraries with their plates, the records of the
// plates read (each with its scene, vehicle and plate pictures) and the monitor tasks of each channel.
// The CGI runs on the main thread; the smart generator's thread asks which lists a plate is on and files
// each pass, so everything is kept under one lock.
class PlateService
{
public:
    static constexpr int kMaxLibraries = 16;
    static constexpr int kMaxPlates = 20000;
    static constexpr int kNameBytes = 31; // a library name's longest UTF-8 text
    static constexpr int kNumberBytes = 24;
    static constexpr int kOwnerBytes = 36;
    static constexpr int kMaxRecords = 2000; // the oldest pass records go first
    static constexpr int kMaxWanted = 500;
    static constexpr int kTasksPerChannel = 1;
    static constexpr int kMaxPlatesPerExchange = 1000;

    // folder (may be empty: memory only) keeps the libraries and their plates across restarts.
    PlateService(int channels, bool enabled, const QString& folder = QString());

    bool IsEnabled() const { return m_enabled; }
    static bool IsPlateCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);

    // The lists of the enabled libraries that hold the plate (compared without case), in library order,
    // each once: "Allowlist" for a library whose name says "allow", "Blocklist" for any other.
    QStringList ListsOf(const QString& number) const;
    // Files a plate read on a channel (from 1) with its pictures (JPEG).
    void AddPass(int channel, const QString& number, const QStringList& lists, const QDateTime& time,
                 const QByteArray& scene, const QByteArray& vehicle, const QByteArray& plate);
    // "plates": one line per library, "id name enabled count: number,number,...", then "records=N".
    QByteArray Control(const QUrlQuery& query, int* status) const;

private:
    struct Plate
    {
        int key = 0;
        QString number;
        QString owner;
        bool timeLimit = false;
        QDateTime begin;
        QDateTime end;
    };
    struct Library
    {
        int id = 0;
        QString name;
        bool enabled = true;
        QList<Plate> plates;
    };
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

    CgiAnswer Libraries(const CgiNode& in);
    CgiAnswer Plates(const CgiNode& in) const;
    CgiAnswer AddPlates(const CgiNode& in);
    CgiAnswer DeletePlates(const CgiNode& in);
    CgiAnswer UpdatePlate(const CgiNode& in);
    CgiAnswer SearchRecords(const CgiNode& in) const;
    CgiAnswer RecordPictures(const CgiNode& in) const;
    CgiAnswer MonitorTasks(const CgiNode& in);

    Library* FindLibrary(int id);
    const Library* FindLibrary(int id) const;
    bool NameUsed(const QString& name, int except) const;
    // 0 or the refusal code of a plate entry (the number, the owner and the period).
    static int CheckPlate(const Plate& plate);
    static bool ReadPlate(const CgiNode& node, Plate& plate);
    static QString Status(const Plate& plate);
    void Load();
    void Save() const;

    int m_channels;
    bool m_enabled;
    QString m_folder;
    mutable QMutex m_mutex;
    QList<Library> m_libraries;
    QList<Record> m_records;
    QVector<QList<Task>> m_tasks;
    int m_nextLibrary = 1;
    int m_nextKey = 1;
    int m_nextRecord = 1;
};
