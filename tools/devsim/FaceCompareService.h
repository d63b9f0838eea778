#pragma once

#include "SmartGenerator.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QVector>

class FaceService;
class QUrlQuery;
class SmartService;

// The device's face comparison: every channel with an enabled comparison task compares each face it sees
// with the face databases the task links; a known person goes out in the channel's smart frames with the
// database's name, the person's name, the similarity and the stored picture, anyone else as a stranger
// (a face without a comparison). Without face databases of the device's own (devsim --faces), the built-in
// database "Staff" (id 1) holds persons 1-4 and 5-8 are strangers; with them, the databases and comparison
// tasks kept there decide. Controls on the main thread; Match on the smart generator's thread.
class FaceCompareService
{
public:
    static constexpr int kStaffList = 1;
    static constexpr int kBaseSimilarity = 900; // person p matches with 90.0% + p

    explicit FaceCompareService(int channels);

    static bool IsFaceControl(const QString& action);
    // "faceshow?idc=C&face=P[&similarity=N]": channel C sees person P (1-8) now; answers "shown=P match=1
    // name=... library=... similarity=N" or "shown=P match=0".
    // "facetask?idc=C[&on=0|1][&lists=MASK]": channel C's task with the built-in database (enabled,
    // database mask); answers "task=0|1 lists=MASK".
    // "facepicture?face=P": the stored JPEG of person P (with the person mark); 404 for a stranger.
    // Status 400 for a channel the device lacks or values out of range.
    QByteArray Control(const QString& action, const QUrlQuery& query, SmartService& smart, int* status,
                       QByteArray* contentType);

    // Compares with the device's face databases and their tasks from now on (null: with "Staff" again). The
    // databases must outlive the link.
    void UseDatabases(FaceService* databases);

    // The comparison of a face with identity person seen by a channel.
    bool Match(int channel, int person, SmartFaceMatch* match) const;

private:
    struct Person
    {
        int list = kStaffList;
        QString name;
        QByteArray stored;
    };
    struct Task
    {
        bool enabled = true;
        uint32_t lists = 1u << kStaffList;
    };
    int ChannelOf(const QUrlQuery& query) const;

    int m_channels;
    mutable QMutex m_mutex;
    QHash<int, Person> m_persons; // by face identity
    QHash<int, QString> m_lists;  // database names by id
    QVector<Task> m_tasks;        // per channel, index channel - 1
    FaceService* m_databases = nullptr;
};
