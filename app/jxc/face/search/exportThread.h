#pragma once

#include "face/search/VMSFaceSearch.h"

#include "JXBase/CJXEvent.h"
#include "JXBase/CJXThread.h"

#include <QList>
#include <QObject>
#include <QString>

// Writes face search results to a folder on its own thread: each result's face picture as a JPEG and the
// recording around it as one video clip, named after the result. Reports progress by queued signal.
class exportThread : public QObject, public CJXThread
{
    Q_OBJECT
public:
    static constexpr int kExportRecords = 0x1;
    static constexpr int kExportPictures = 0x2;
    static constexpr int kPollMs = 200;

    exportThread();
    ~exportThread() override;

    // The records stay the caller's and must outlive the thread's run.
    void Start(const QList<FaceSearchResult*>& records, int kind, const QString& folder, const QString& url,
               const QString& accessKey, int flags, int format);
    void Stop();
    CJXEvent& StopEvent() { return m_stop; }

    // "mp4", "dav" or "avi" by index; empty for any other.
    static QString FormatName(int format);

signals:
    void progress(bool end, int success, int fail);

protected:
    int OnThreadRun() override;

private:
    bool ExportPicture(const FaceSearchResult& record, int number);
    bool ExportClip(const FaceSearchResult& record, int number, bool* reported);

    QList<FaceSearchResult*> m_records;
    int m_kind = 0;
    int m_success = 0;
    int m_fail = 0;
    QString m_folder;
    QString m_url;
    QString m_accessKey;
    CJXEvent m_stop;
    int m_flags = 0;
    int m_format = 0;
};
