#pragma once

#include "face/search/VMSFaceSearch.h"

#include "JXBase/CJXEvent.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXThread.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

// Writes face search results to a folder on its own thread: each result's face picture as a JPEG and the
// recording around it as one video clip, named after the result. Reports progress by queued signal.
// It works on its own copy of what it exports, so that an export given up (Release) may end later than the
// search results and the page it came from.
class exportThread : public QObject, public CJXThread
{
    Q_OBJECT
public:
    // What the run needs of one result.
    struct Item
    {
        QString name;
        int channel = -1;
        FaceSearchTime time{};
        QByteArray picture;
    };

    static constexpr int kExportRecords = 0x1;
    static constexpr int kExportPictures = 0x2;
    static constexpr int kPollMs = 200;
    // The folder goes to the download in the local 8-bit encoding, terminator included.
    static constexpr int kLocalPathBytes = 256;

    exportThread();
    ~exportThread() override;

    // Copies what it needs of the records: they may be freed while the run goes on.
    void Start(const QList<FaceSearchResult*>& records, int kind, const QString& folder, const CJXString& url,
               int flags, int format);
    // Ends the run and waits for it.
    void Stop();
    // Asks the run to end and returns at once: a device call on its way is not waited for. The thread
    // deletes itself on the GUI thread once its run has ended; its progress reaches no one any more.
    static void Release(std::unique_ptr<exportThread> thread);
    // Runs not ended yet, given up ones too (tests wait for none).
    static int Running();
    CJXEvent& StopEvent() { return m_stop; }

    // "mp4", "dav" or "avi" by index; empty for any other.
    static QString FormatName(int format);

signals:
    void progress(bool end, int success, int fail);
    // The run has ended (emitted on its thread).
    void ended();

protected:
    int OnThreadRun() override;

private:
    enum class ClipResult {
        Written,
        Failed,
        FailedUntold, // the download could not open or start: the item reports no progress
        Stopped,      // given up by the stop event: neither count changes
    };

    void OnEnded();
    bool ExportPicture(const Item& item, int number);
    ClipResult ExportClip(const Item& item, int number);

    std::vector<Item> m_items;
    std::atomic<bool> m_runEnded{true};
    bool m_released = false;
    int m_success = 0;
    int m_fail = 0;
    QString m_folder;
    // the clip search of the item on its way, used on the run's thread only
    IJXFSSearchParam m_param{1};
    CJXFileDescList m_files{1};
    CJXString m_url;
    CJXEvent m_stop;
    int m_flags = 0;
    int m_format = 0;
};
