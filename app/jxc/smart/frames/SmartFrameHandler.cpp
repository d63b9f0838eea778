/*
 * Turns one smart frame into pictures to save and result records to blend. HandleSmartFrame checks
 * the message, the kind, the filter and the channel, then runs the parser of that kind; the public
 * parsers check only the frame and the channel and end in the same private ones. A private parser
 * queues the scene through SaveScene first, then walks the objects, queues their pictures and
 * hands a filled record to the blend. The filter, the closed flag and the result count are atomics
 * and the folder has its own mutex, so their setters may run during a frame; the face hook is
 * plain and must be set before.
 */
#include "smart/frames/SmartFrameHandler.h"

#include "smart/frames/SmartSnapshotRules.h"
#include "smart/records/ILicencePlateInfo.h"
#include "smart/records/IPictureInfo.h"
#include "smart/records/ISmartShapeInfo.h"
#include "smart/records/IWMKSmartFace.h"
#include "smart/workers/IPictureSave.h"
#include "smart/workers/IShowBlend.h"

#include "JXBase/CJXMsg.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/JXPrivateFile.h"
#include "VAZavu/IJXSmartFrame.h"
#include "VAZavu/VAZavuSmart.h"

#include <QDate>
#include <QDir>

namespace {
using namespace SmartSnapshotRules;

// A null packet gives a null head, which HeadTime later turns into the current time, so a name can
// still be stamped.
const FRAMEHEAD* HeadOf(const CPacket* packet)
{
    return packet ? packet->FrameGetHead() : nullptr;
}

// Box edges of an object record: for faces width and height are right - left and bottom - top.
QRect FaceBox(const JXSmartFrameObj* object)
{
    if (!object)
        return QRect();
    // QRect takes a width here: left 10 and right 50 give a width of 40, and QRect::right() then
    // answers 49.
    return QRect(object->left, object->top, object->right - object->left, object->bottom - object->top);
}

// For bodies and vehicles the four words are the rectangle's inclusive edges.
QRect ShapeBox(const JXSmartFrameObj* object)
{
    if (!object)
        return QRect();
    // Setting edges instead of sizes includes the last pixel: left 10 and right 50 give a width of
    // 41, one more than FaceBox would. Each setter moves its own edge only, so their order is
    // free.
    QRect box;
    box.setLeft(object->left);
    box.setTop(object->top);
    box.setRight(object->right);
    box.setBottom(object->bottom);
    return box;
}

// The channel is the copy Find made for this frame, so an Upsert during the parse cannot mix old
// and new values among the frame's records.
void FillChannel(ISmartInfo* record, const SmartChannelInfo& channel)
{
    record->SetChnName(channel.label);
    record->SetDevID(channel.devId);
    record->SetChnIndex(channel.chnIndex);
    record->SetFromRecorder(channel.fromRecorder);
}

void FillTexts(ISmartInfo* record, const tag_JXSMART_FRAME_FACE_PICINFO* info)
{
    if (!info)
        return;
    // sizeof must see the array itself, as it is the limit FieldText reads to when the field has
    // no terminating zero.
    record->SetTextA(FieldText(info->text32, sizeof(info->text32)));
    record->SetTextB(FieldText(info->text64, sizeof(info->text64)));
}

// The index has to be below CountOf for the same kind. Both functions treat whatever is not a
// face, plate or human as a vehicle, so they must be changed together or a loop would count one
// kind and read another.
const IJXSmartObject* ObjectOf(IJXSmartFrame* frame, int kind, int index)
{
    switch (kind) {
    case SMART_KIND_FACE:
        return frame->GetFace(index);
    case SMART_KIND_PLATE:
        return frame->GetLicensePlate(index);
    case SMART_KIND_HUMAN:
        return frame->GetHumanShape(index);
    default:
        return frame->GetVehicleShape(index);
    }
}

int CountOf(IJXSmartFrame* frame, int kind)
{
    switch (kind) {
    case SMART_KIND_FACE:
        return frame->GetFaceNum();
    case SMART_KIND_PLATE:
        return frame->GetLicensePlateNum();
    case SMART_KIND_HUMAN:
        return frame->GetHumanShapeNum();
    default:
        return frame->GetVehicleShapeNum();
    }
}
} // namespace

// The three pointers are kept, not owned, and must stay valid while frames are handled. Without a
// saver no picture is queued, and without a table no channel is found; the blend is used unchecked
// as soon as a record is made.
SmartFrameHandler::SmartFrameHandler(IShowBlend* blend, IPictureSave* saver,
                                     const SmartChannelTable* channels)
    : m_blend(blend), m_saver(saver), m_channels(channels)
{
}

void SmartFrameHandler::SetKindBit(int kind, bool on)
{
    // The kind must lie between 0 and 31 for the shift; kind 2, for example, gives the bit 4. The
    // atomic or/and changes this bit in one step, so a concurrent change of another kind's bit is
    // not lost, as it could be with a load and a store.
    const uint32_t bit = 1u << kind;
    if (on)
        m_filter.fetch_or(bit);
    else
        m_filter.fetch_and(~bit);
}

void SmartFrameHandler::SetPictureFolder(const QString& folder)
{
    std::lock_guard<std::mutex> lock(m_folderMutex);
    m_pictureFolder = folder;
}

// HandleSmartFrame asks once per frame and works on the copy, so a new folder counts from the next
// frame on and does not split the pictures of one.
QString SmartFrameHandler::PictureFolder() const
{
    std::lock_guard<std::mutex> lock(m_folderMutex);
    return m_pictureFolder;
}

// The day in the path is that of the local clock at handling, while the time in the file names
// comes from the frame head. Around midnight the two can name different days.
QString SmartFrameHandler::MakeSnapshotFolder(const QString& base, const QString& host, int kind, int channel)
{
    const QString folder = SnapshotFolder(base, host, kind, QDate::currentDate(), channel);
    // pictures of people: every folder of the snapshots is the owner's alone. A folder that cannot be made
    // costs the pictures only (the saver skips files it cannot open), never the detections.
    JXMakePrivateFolders(base, folder);
    return folder;
}

QString SmartFrameHandler::MakeSnapshotName(const QString& folder, const tag_JXSMART_FRAME_FACE_PICINFO* info,
                                            const FRAMEHEAD* head, const QString& suffix)
{
    return SnapshotName(folder, info, head, suffix);
}

// Null packets and empty paths are passed on as they come; the parsers count on the saver to write
// nothing for them.
void SmartFrameHandler::SavePicture(CPacket* packet, const QString& path)
{
    if (m_saver)
        m_saver->AddPicture(new IPictureInfo(packet, path));
}

int SmartFrameHandler::HandleSmartFrame(uint32_t code, IJXSmartFrame* frame, const CJXMsg* message)
{
    if (code != kSmartFrameMessage || !frame || m_closed.load())
        return -1;
    const QString base = BaseFolder(PictureFolder());
    const QString address = message ? message->GetParam0().toString() : QString();
    const int kind = message ? message->GetParam1().toInt() : -1;
    // The range test has to stand before the shift, which is undefined for a negative or too large
    // kind. It also catches the -1 of a missing message. It relies on face being the lowest and
    // vehicle the highest kind.
    if (kind < SMART_KIND_FACE || kind > SMART_KIND_VEHICLE || !(m_filter.load() & (1u << kind)))
        return -1;
    const CJXUrl url(address);
    QString smartAddress;
    SmartChannelInfo channel;
    // The stream address is cut down to the same key the page stored the channel under, so
    // differences outside host, port and channel number do not matter. From here on the frame uses
    // its own copy of the entry.
    if (ToSmartUrl(url, &smartAddress) != 0 || !m_channels || !m_channels->Find(smartAddress, &channel))
        return -1;
    // Plates leave before the folder is made, or each plate frame would create a kind, host and
    // day folder that nothing is written to.
    if (kind == SMART_KIND_PLATE) {
        ParsePlates(frame, base, channel);
        return 0;
    }
    const QString folder = MakeSnapshotFolder(base, QString::fromUtf8(url.GetIP()), kind, ChannelOf(address));
    if (kind == SMART_KIND_FACE)
        ParseFaces(frame, smartAddress, folder, channel);
    else if (kind == SMART_KIND_HUMAN)
        ParseHumanShapes(frame, folder, channel);
    else
        ParseVehicleShapes(frame, folder, channel);
    return 0;
}

// Neither the filter nor the closed flag is tested here, and the folder is used as given, without
// being made.
void SmartFrameHandler::ParseFaces(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder)
{
    SmartChannelInfo channel;
    if (frame && m_channels && m_channels->Find(smartAddress, &channel))
        ParseFaces(frame, smartAddress, folder, channel);
}

// The folder given here takes the place of the base folder that HandleSmartFrame passes.
void SmartFrameHandler::ParsePlates(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder)
{
    SmartChannelInfo channel;
    if (frame && m_channels && m_channels->Find(smartAddress, &channel))
        ParsePlates(frame, folder, channel);
}

void SmartFrameHandler::ParseHumanShapes(IJXSmartFrame* frame, const QString& smartAddress,
                                         const QString& folder)
{
    SmartChannelInfo channel;
    if (frame && m_channels && m_channels->Find(smartAddress, &channel))
        ParseHumanShapes(frame, folder, channel);
}

void SmartFrameHandler::ParseVehicleShapes(IJXSmartFrame* frame, const QString& smartAddress,
                                           const QString& folder)
{
    SmartChannelInfo channel;
    if (frame && m_channels && m_channels->Find(smartAddress, &channel))
        ParseVehicleShapes(frame, folder, channel);
}

QString SmartFrameHandler::SaveScene(IJXSmartFrame* frame, int kind, const QString& folder)
{
    CPacket* scene = frame->GetPacket();
    if (!scene)
        return QString();
    QString suffix;
    // Empty objects are left out of the name: ids 12 and 15 around an empty object give
    // "_12_15_YT.jpg", and a frame with no usable object gives just "_YT.jpg".
    const int count = CountOf(frame, kind);
    for (int i = 0; i < count; ++i) {
        const IJXSmartObject* object = ObjectOf(frame, kind, i);
        if (object && !object->IsEmpty())
            suffix += QLatin1Char('_') + QString::number(object->GetId());
    }
    suffix += QStringLiteral("_YT.jpg");
    // Without picture information on the frame the name is empty, and so is the path returned. A
    // path returned says only that the picture was queued, not that the file exists.
    const QString name = MakeSnapshotName(folder, frame->GetPicInfo(), HeadOf(scene), suffix);
    SavePicture(scene, name);
    return name;
}

void SmartFrameHandler::ParseFaces(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder,
                                   const SmartChannelInfo& channel)
{
    // The scene is queued once, ahead of the loop, because every face record of the frame refers
    // to its path.
    const QString scenePath = SaveScene(frame, SMART_KIND_FACE, folder);
    CPacket* scene = frame->GetPacket();
    for (int i = 0; i < frame->GetFaceNum(); ++i) {
        const IJXSmartFace* face = frame->GetFace(i);
        // A face needs at least one picture: the frame's scene or one of its own two. This also
        // guarantees that the choice of head below ends at a packet that exists.
        if (!face || face->IsEmpty() || (!scene && !face->GetPacket() && !face->GetPacketEx()))
            continue;
        const tag_JXSMART_FRAME_FACE_PICINFO* info = face->GetPicInfo();
        // One head serves all files of this face, the scene's when there is one, so that its
        // pictures carry the same time as the scene.
        const FRAMEHEAD* head = scene               ? HeadOf(scene)
                                : face->GetPacket() ? HeadOf(face->GetPacket())
                                                    : HeadOf(face->GetPacketEx());
        const QString id = QString::number(face->GetId());
        QString extPath;
        if (face->GetPacketEx()) {
            // Both pictures of a face share folder, texts, time and id; only "_gj" keeps this one
            // from getting the name of the other.
            extPath = MakeSnapshotName(folder, info, head, QLatin1Char('_') + id + QStringLiteral("_gj.jpg"));
            SavePicture(face->GetPacketEx(), extPath);
        }
        QString objectPath;
        // GetParsePacket only decides whether a file is written; the picture saved is GetPacket.
        // The record gets that packet either way, with an empty path when nothing was queued.
        if (face->GetParsePacket() && face->GetPacket()) {
            objectPath = MakeSnapshotName(folder, info, head, QLatin1Char('_') + id + QStringLiteral(".jpg"));
            SavePicture(face->GetPacket(), objectPath);
        }
        auto* record =
            new IWMKSmartFace(face->GetPacket(), face->GetPacketEx(), scene, face->GetHead(), face->GetAttr(),
                              face->GetFaceObject(), head, FaceBox(face->GetFaceObject()));
        FillTexts(record, info);
        record->SetObjectPicturePath(objectPath);
        record->SetExtPicturePath(extPath);
        record->SetScenePicturePath(scenePath);
        FillChannel(record, channel);
        record->SetCgiUrl(channel.cgiUrl);
        ++m_results;
        // The record goes to another thread here, so it must be complete by now and is not touched
        // afterwards.
        m_blend->AddResult(record);
    }
    // This runs even when every face was skipped, on the thread that delivered the frame, so a
    // slow hook holds up the next one.
    if (m_faceHook)
        m_faceHook(frame, smartAddress);
}

void SmartFrameHandler::ParseShapes(IJXSmartFrame* frame, int kind, const QString& folder,
                                    const SmartChannelInfo& channel)
{
    const QString scenePath = SaveScene(frame, kind, folder);
    CPacket* scene = frame->GetPacket();
    const int count = CountOf(frame, kind);
    for (int i = 0; i < count; ++i) {
        const IJXSmartObject* object = ObjectOf(frame, kind, i);
        if (!object || object->IsEmpty())
            continue;
        CPacket* packet = object->GetPacket();
        // Unlike a face, a shape does not fall back on the scene's head: without a picture of its
        // own it is stamped with the current time.
        const FRAMEHEAD* head = HeadOf(packet);
        // without a picture of its own the name is kept all the same; the saver writes nothing for it
        const QString objectPath =
            MakeSnapshotName(folder, object->GetPicInfo(), head,
                             QLatin1Char('_') + QString::number(object->GetId()) + QStringLiteral(".jpg"));
        SavePicture(packet, objectPath);
        // The two record types share this base, so texts, paths and channel are filled in once for
        // both below.
        ISmartShapeInfo* record = nullptr;
        if (kind == SMART_KIND_HUMAN)
            record =
                new IHumanShapeInfo(packet, scene, object->GetHumanShapeObj(), object->GetHumanShapeAttr(),
                                    head, ShapeBox(object->GetHumanShapeObj()));
        else
            record = new IVehicleShapeInfo(packet, scene, object->GetVehicleShapeObj(),
                                           object->GetVehicleShapeAttr(), head,
                                           ShapeBox(object->GetVehicleShapeObj()));
        FillTexts(record, object->GetPicInfo());
        record->SetObjectPicturePath(objectPath);
        record->SetScenePicturePath(scenePath);
        FillChannel(record, channel);
        ++m_results;
        m_blend->AddResult(record);
    }
}

void SmartFrameHandler::ParseHumanShapes(IJXSmartFrame* frame, const QString& folder,
                                         const SmartChannelInfo& channel)
{
    ParseShapes(frame, SMART_KIND_HUMAN, folder, channel);
}

void SmartFrameHandler::ParseVehicleShapes(IJXSmartFrame* frame, const QString& folder,
                                           const SmartChannelInfo& channel)
{
    ParseShapes(frame, SMART_KIND_VEHICLE, folder, channel);
}

void SmartFrameHandler::ParsePlates(IJXSmartFrame* frame, const QString& folder,
                                    const SmartChannelInfo& channel)
{
    // The path is not kept: plate records get their packets but no picture paths.
    SaveScene(frame, SMART_KIND_PLATE, folder);
    // The same scene packet is queued again for each plate: plates 7 and 9 give the scene as
    // "_7_9_YT.jpg", "_7.jpg" and "_9.jpg".
    for (int i = 0; i < frame->GetLicensePlateNum(); ++i) {
        const IJXSmartLicensePlate* plate = frame->GetLicensePlate(i);
        if (!plate || plate->IsEmpty())
            continue;
        // the whole scene under the plate's name, timed by the plate's own picture
        SavePicture(
            frame->GetPacket(),
            MakeSnapshotName(folder, plate->GetPicInfo(), HeadOf(plate->GetPacket()),
                             QLatin1Char('_') + QString::number(plate->GetId()) + QStringLiteral(".jpg")));
        auto* record = new ILicencePlateInfo(plate->GetPacket(), plate->GetPacketEx(), frame->GetPacket(),
                                             plate->GetLicensePlateObj());
        FillTexts(record, plate->GetPicInfo());
        FillChannel(record, channel);
        ++m_results;
        m_blend->AddResult(record);
    }
}
