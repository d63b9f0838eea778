#pragma once

#include "CJXRecordPlayer.h"

#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/VAZavuLocator.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CJXFileDesc;
class CJXFileDescList;
class StreamObservers;

// Downloads record files from devices into local files (mp4, avi, or "dav", which is MPEG-TS with the
// suffix kept), one file per record file or, for a clip, all of them merged into one; or stored pictures
// (jpg) into a folder or into memory. A file is written under a hidden temporary name and appears under its
// final name only when complete; an existing file is never overwritten: "name(1).mp4", "name(2).mp4" ... are
// taken instead. Progress counts the bytes the devices announced.
class CJXFileDownload
{
public:
    explicit CJXFileDownload(StreamObservers& observers);
    ~CJXFileDownload();
    CJXFileDownload(const CJXFileDownload&) = delete;
    CJXFileDownload& operator=(const CJXFileDownload&) = delete;

    // locator
    // "filew://local/type=rec|pic&format=mp4|avi|dav|jpg[&merge=true]&pathname=FOLDER[&filename=NAME]"; the
    // files' times bound what is fetched (a clip's first and last files are cut to it).
    int OpenFiles(const QByteArray& locator, const CJXFileDescList& files);
    // One picture into memory; slot (when given) receives the picture, with a reference for the caller, just
    // before the done bit is set.
    int OpenPicture(const CJXFileDesc& picture, CPacket** slot);
    int Start();
    // Ends a running download and removes what it wrote so far; a finished one keeps its files.
    int Stop();

    // JXDownloadStatusBits; error 0 or the code that ended the download; bytes read; percent of the total.
    void Progress(int* status, int* error, int64_t* bytes, int* percent) const;
    uint64_t Bitrate() const;
    QStringList FilePaths() const;
    RefPtr<CPacket> Picture() const;

    // Moves temp to the first free name after path's pattern without ever replacing a file; the final path,
    // or empty when it failed.
    static QString PlaceFile(const QString& temp, const QString& path);

private:
    struct Piece
    {
        CJXRecordPlayer::Item item;
        qint64 fromMs = 0;
        qint64 toMs = 0;
        qint64 estimate = 0; // bytes expected before the device announces them
        QString saveName;    // the caller's name for the file, or empty
    };
    struct Output
    {
        QString name; // final file name in the folder
        std::vector<Piece> pieces;
    };

    void Run();
    int WriteRecord(const Output& output);
    int WritePicture(const Piece& piece, QByteArray* data);
    void Fail(int code);
    bool Stopping() const { return m_abort.load(); }
    qint64 Total() const;

    StreamObservers& m_observers;
    QString m_folder;
    QString m_format;
    bool m_pictures = false;
    bool m_toMemory = false;
    std::vector<Output> m_outputs;
    CPacket** m_slot = nullptr;

    mutable std::mutex m_mutex;
    QStringList m_written;
    std::vector<qint64> m_announced; // per piece: the device's length once known, else -1
    RefPtr<CPacket> m_picture;
    int m_error = 0;
    std::atomic<int> m_status{0};
    std::atomic<int64_t> m_bytes{0};
    std::atomic<int64_t> m_startUs{0};
    std::atomic<bool> m_abort{false};
    std::thread m_thread;
};
