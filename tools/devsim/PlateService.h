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

// Licence plates on a camera (devsim --plates): the plate libraries with their plates (the passes and the
// monitor tasks are PlateRecordService's). The CGI runs on the main thread; the smart generator's thread asks
// which lists a plate is on, so everything is kept under one lock.
class PlateService
{
public:
    static constexpr int kMaxLibraries = 16;
    static constexpr int kMaxPlates = 20000;
    static constexpr int kNameBytes = 31; // a library name's longest UTF-8 text
    static constexpr int kNumberBytes = 24;
    static constexpr int kOwnerBytes = 36;
    static constexpr int kMaxPlatesPerExchange = 1000;

    // folder (may be empty: memory only) keeps the libraries and their plates across restarts.
    PlateService(int channels, bool enabled, const QString& folder = QString());

    bool IsEnabled() const { return m_enabled; }
    static bool IsPlateCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);

    // The lists of the enabled libraries that hold the plate (compared without case), in library order,
    // each once: "Allowlist" for a library whose name says "allow", "Blocklist" for any other.
    QStringList ListsOf(const QString& number) const;
    // "plates": one line per library, "id name enabled count: number,number,...". With "refuse=CODE" every
    // plate added from then on is refused with that code first (0: taken again), as a device answers codes
    // the client may not know.
    QByteArray Control(const QUrlQuery& query, int* status);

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
    CgiAnswer Libraries(const CgiNode& in);
    CgiAnswer Plates(const CgiNode& in) const;
    CgiAnswer AddPlates(const CgiNode& in);
    CgiAnswer DeletePlates(const CgiNode& in);
    CgiAnswer UpdatePlate(const CgiNode& in);

    Library* FindLibrary(int id);
    const Library* FindLibrary(int id) const;
    bool NameUsed(const QString& name, int except) const;
    // 0 or the refusal code of a plate entry (the number, the owner and the period).
    static int CheckPlate(const Plate& plate);
    static bool ReadPlate(const CgiNode& node, Plate& plate);
    static QString Status(const Plate& plate);
    void Load();
    void Save() const;

    bool m_enabled;
    QString m_folder;
    mutable QMutex m_mutex;
    QList<Library> m_libraries;
    int m_nextLibrary = 1;
    int m_nextKey = 1;
    int m_refuseCode = 0;
};
