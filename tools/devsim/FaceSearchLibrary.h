#pragma once

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>

class QUrlQuery;

// The face databases that the face search library stores into (devsim --face-search N): "Staff" (id 1) with
// the search service's sample persons, and what a client adds (facesearch.databaseadd, facesearch.pictureadd,
// docs/device-protocol.md). Main thread.
class FaceSearchLibrary
{
public:
    static constexpr int kStaffId = 1;
    static constexpr int kMaxDatabases = 32; // ids 0-31, the bits of a search mask
    static constexpr int kMaxNameBytes = 35; // the list's name field less its terminator
    static constexpr int kMaxPictureBytes = 131072;
    static constexpr int kMaxPictures = 1000;
    static constexpr int kFirstPictureId = 1000; // below: the sample persons' pictures

    // A picture a client stored, with its person.
    struct Picture
    {
        int32_t id = 0;
        int32_t database = 0;
        QMap<QString, QString> person; // name, gender, idtype, contact, province, city, idnumber, birthday
        QByteArray jpeg;
    };

    FaceSearchLibrary();

    // The databases in id order, "Staff" first while kept.
    QMap<int32_t, QString> Databases() const { return m_databases; }
    bool HasDatabase(int32_t id) const { return m_databases.contains(id); }
    const QMap<int32_t, Picture>& Pictures() const { return m_pictures; }
    const Picture* Find(int32_t id) const;

    CgiAnswer DatabaseAdd(const CgiNode& content);
    CgiAnswer PictureAdd(const CgiNode& content);

    // "faces?databases=empty" drops every database (the device has none), "=staff" keeps "Staff" alone,
    // "=list" answers "<id> <name>" per database and "<id> <database> <name>|<gender>|<idtype>|<birthday>"
    // per stored picture.
    QByteArray Control(const QUrlQuery& query, int* status);

private:
    QMap<int32_t, QString> m_databases;
    QMap<int32_t, Picture> m_pictures;
    int32_t m_nextPicture = kFirstPictureId;
};
