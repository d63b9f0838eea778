#pragma once

#include "smart/frames/SmartChannelTable.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class CJXMsg;
class CPacket;
class IJXSmartFrame;
class IPictureSave;
class IShowBlend;
struct FRAMEHEAD;
struct tag_JXSMART_FRAME_FACE_PICINFO;

// The frame handling of a smart page, on the media library's thread: checks a frame against the kind filter
// and the channel table, makes the snapshot folder, queues the frame's and objects' pictures on the picture
// saving thread and offers one result record per detected object to the blending thread. Refusals are
// silent. The filter and the picture folder may change from the GUI thread at any time.
class SmartFrameHandler
{
public:
    // Called once per accepted face frame, after its face records were made.
    using FaceFrameHook = std::function<void(IJXSmartFrame* frame, const QString& smartAddress)>;

    SmartFrameHandler(IShowBlend* blend, IPictureSave* saver, const SmartChannelTable* channels);

    void SetKindFilter(uint32_t filter) { m_filter.store(filter); }
    // Sets (on) or clears one kind's bit (1 << kind).
    void SetKindBit(int kind, bool on);
    uint32_t KindFilter() const { return m_filter.load(); }
    void SetPictureFolder(const QString& folder);
    QString PictureFolder() const;
    // Before frames arrive.
    void SetFaceFrameHook(FaceFrameHook hook) { m_faceHook = std::move(hook); }
    // From now on every frame is refused (the page is going).
    void Close() { m_closed.store(true); }

    // 0 when a parser ran, else -1. message: param0 the stream's address, param1 the kind.
    int HandleSmartFrame(uint32_t code, IJXSmartFrame* frame, const CJXMsg* message);

    // The snapshot folder, made with every missing parent, it and those below base 0700; the folder also when
    // it cannot be made (its pictures are then skipped by the saver).
    static QString MakeSnapshotFolder(const QString& base, const QString& host, int kind, int channel);
    static QString MakeSnapshotName(const QString& folder, const tag_JXSMART_FRAME_FACE_PICINFO* info,
                                    const FRAMEHEAD* head, const QString& suffix);
    void SavePicture(CPacket* packet, const QString& path);
    // The parsers for a channel of the table by its smart address (nothing for an unknown channel).
    void ParseFaces(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder);
    void ParsePlates(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder);
    void ParseHumanShapes(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder);
    void ParseVehicleShapes(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder);

    // Results offered so far.
    qint64 Results() const { return m_results.load(); }

private:
    void ParseFaces(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder,
                    const SmartChannelInfo& channel);
    void ParsePlates(IJXSmartFrame* frame, const QString& folder, const SmartChannelInfo& channel);
    void ParseHumanShapes(IJXSmartFrame* frame, const QString& folder, const SmartChannelInfo& channel);
    void ParseVehicleShapes(IJXSmartFrame* frame, const QString& folder, const SmartChannelInfo& channel);
    // Bodies and vehicles alike, by kind.
    void ParseShapes(IJXSmartFrame* frame, int kind, const QString& folder, const SmartChannelInfo& channel);
    // The scene picture of the frame under the ids of its objects of that kind; its path, empty without one.
    QString SaveScene(IJXSmartFrame* frame, int kind, const QString& folder);

    IShowBlend* m_blend;
    IPictureSave* m_saver;
    const SmartChannelTable* m_channels;
    std::atomic<uint32_t> m_filter{0};
    std::atomic<bool> m_closed{false};
    mutable std::mutex m_folderMutex;
    QString m_pictureFolder;
    FaceFrameHook m_faceHook;
    std::atomic<qint64> m_results{0};
};
