#pragma once

#include "ZOZizIRI/CgiEnvelope.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

struct SmartFaceMatch;

// The face databases of a device, their pictures and the face comparison tasks of its channels
// (devsim --faces). Kept in the state folder (--state-dir) so that they outlive a restart. A picture added
// or modelled again stays "not modelled" for a moment, then becomes modelled, or failed when it holds no
// face (it does not decode, or it is one flat colour).
class FaceService
{
public:
    static constexpr int kMaxLists = 32; // ids 0-31
    static constexpr int kMaxPictureBytes = 131072;
    static constexpr int kMaxPicturesPerList = 20000;
    static constexpr int kMaxQueries = 64;
    static constexpr int kTaskLimitCode = -8;
    // a picture's modelling: 0 not yet, then modelled or failed
    static constexpr int32_t kModelled = 1;
    static constexpr int32_t kModelFailed = 2;
    // Base64 bytes of pictures a page answer carries itself; the rest come one by one (face.picture.get).
    static constexpr qint64 kInlineBudget = 640 * 1024;

    struct Options
    {
        int channels = 1;
        int taskLimit = 4;  // tasks a channel holds
        int modelMs = 1500; // how long modelling takes
        QString folder;     // empty: nothing kept
    };

    struct Picture
    {
        int32_t id = 0;
        int32_t list = 0;
        QMap<QString, QString>
            person; // name, birthday, gender, idtype, nationality, province, city, idnumber
        QString resolution;
        QByteArray jpeg;
        int32_t state = 0;
        bool hasFace = false;
        qint64 modelDueMs = 0;
    };

    struct List
    {
        int32_t id = 0;
        QString name;
        bool dynamic = false;
        int32_t policy = 0;
        bool autoImport = false;
        int32_t maxCount = 0;
    };

    struct Task
    {
        uint32_t id = 0;
        QString name;
        int32_t threshold = 0;
        int32_t type = 0;
        QString memo;
        bool enabled = false;
        uint32_t mask = 0;
        QString settings; // Base64, kept as sent
    };

    using Clock = std::function<qint64()>;

    FaceService(const Options& options, Clock clock);

    static bool IsFaceCommand(const QString& command);
    CgiAnswer HandleCgi(const CgiRequest& request);

    // The comparison of a face of a person (1-8) a channel sees with the databases its enabled tasks link:
    // true with the first modelled picture of that person (the device's mark tells) in a linked database
    // whose task's threshold (percent) the similarity (tenths of a percent) reaches. Any thread.
    bool Compare(int channel, int person, int similarity, SmartFaceMatch* match);

    // For tests of the simulator itself.
    int PictureCount() const { return m_pictures.size(); }
    const QVector<Task> Tasks(int channel) const { return m_tasks.value(channel); }

private:
    CgiAnswer ListGet() const;
    CgiAnswer ListAdd(const CgiNode& content);
    CgiAnswer ListModify(const CgiNode& content);
    CgiAnswer ListDelete(const CgiNode& content);
    CgiAnswer PictureQuery(const CgiNode& content);
    CgiAnswer PicturePage(const CgiNode& content);
    CgiAnswer PictureGet(const CgiNode& content);
    CgiAnswer PictureAdd(const CgiNode& content);
    CgiAnswer PictureModify(const CgiNode& content);
    CgiAnswer PictureDelete(const CgiNode& content);
    CgiAnswer PictureModel(const CgiNode& content);
    CgiAnswer PictureCopy(const CgiNode& content);
    CgiAnswer TaskGet(const CgiNode& content) const;
    CgiAnswer TaskAdd(const CgiNode& content);
    CgiAnswer TaskModify(const CgiNode& content);
    CgiAnswer TaskDelete(const CgiNode& content);
    CgiAnswer TaskCopy(const CgiNode& content);

    void UpdateModelling();
    void StartModelling(Picture& picture);
    int CountIn(int32_t list) const;
    bool ValidChannel(qint64 channel) const;
    // The task list of the request's channel, with the task the request carries in *task; null (and the
    // answer in *refusal) for an unknown channel or a bad task.
    QVector<Task>* TaskRequest(const CgiNode& content, Task* task, CgiAnswer* refusal);
    void Load();
    void Save() const;
    void SavePicture(const Picture& picture) const;
    // Removes a picture's stored description and image (nothing without a folder).
    void RemovePictureFiles(qint64 id) const;

    Options m_options;
    Clock m_clock;
    // the CGI on the main thread, the comparison on the smart generator's
    QMutex m_mutex;
    QMap<int32_t, List> m_lists;
    QMap<int32_t, Picture> m_pictures;
    QMap<int, QVector<Task>> m_tasks;
    struct Query
    {
        int32_t list = 0;
        QString name;
        QString idNumber;
        int32_t state = -1;
    };
    QMap<QString, Query> m_queries;
    QVector<QString> m_queryOrder;
    int32_t m_nextPicture = 1;
    uint32_t m_nextTask = 1;
    int m_nextQuery = 1;
};
