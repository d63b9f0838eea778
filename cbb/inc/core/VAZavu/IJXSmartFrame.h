#pragma once

#include "JXBase/IJXRef.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>
#include <vector>

// Kinds of smart objects (the second parameter of a smart frame's message).
enum SmartKind : int {
    SMART_KIND_FACE = 0,
    SMART_KIND_PLATE = 1,
    SMART_KIND_HUMAN = 2,
    SMART_KIND_VEHICLE = 3,
};

// Normalised coordinates of smart metadata run from 0 to this value across the picture.
constexpr int kSmartCoordinateMax = 8191;

// The object record of a face, a body or a vehicle (24 bytes): box edges at 8-14 (left, top, right, bottom,
// normalised), validity bits at 16, value bits at 20 (faces: bit 1 the gender, 1 female; bodies: bit 0).
struct JXSmartFrameObj
{
    uint32_t id = 0;
    uint32_t reserved = 0;
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t right = 0;
    uint16_t bottom = 0;
    uint8_t valid = 0;
    uint8_t reserved2[3] = {};
    uint8_t values[4] = {};
};
static_assert(sizeof(JXSmartFrameObj) == 24, "smart object record layout");
using tag_JXSMART_FRAME_FACEOBJ = JXSmartFrameObj;
using tag_JXSMART_FRAME_PEDSOBJ = JXSmartFrameObj;
using tag_JXSMART_FRAME_VEHCOBJ = JXSmartFrameObj;

// Bits of the object records' validity and value bytes.
constexpr uint8_t kSmartHumanGenderBit = 0x01;
constexpr uint8_t kSmartFaceGenderBit = 0x02;

// Picture information of a frame or an object: three zero-terminated UTF-8 texts (the device's name for
// the picture, and the two texts shown with a result).
struct tag_JXSMART_FRAME_FACE_PICINFO
{
    char text0[32] = {};
    char text32[32] = {};
    char text64[32] = {};
};
static_assert(sizeof(tag_JXSMART_FRAME_FACE_PICINFO) == 96, "picture information layout");

// The device's head of a captured face (24 bytes): its number and a quality score.
struct tag_JXSMART_FACE_HEAD
{
    uint32_t id = 0;
    uint32_t quality = 0;
    uint8_t reserved[16] = {};
};
static_assert(sizeof(tag_JXSMART_FACE_HEAD) == 24, "face head layout");

// Face attributes (2,128 bytes): validity bits at 0 (kSmartFaceAttr...) for the values at 4-7.
struct tag_JXSMART_FACE_ATTR
{
    uint8_t valid = 0;
    uint8_t reserved[3] = {};
    uint8_t age = 0;
    uint8_t glasses = 0; // 1 wears glasses
    uint8_t mask = 0;    // 1 wears a mask
    uint8_t gender = 0;  // 0 male, 1 female
    uint8_t reserved2[2120] = {};
};
static_assert(sizeof(tag_JXSMART_FACE_ATTR) == 2128, "face attribute layout");
constexpr uint8_t kSmartFaceAttrAge = 0x01;
constexpr uint8_t kSmartFaceAttrGlasses = 0x02;
constexpr uint8_t kSmartFaceAttrMask = 0x04;
constexpr uint8_t kSmartFaceAttrGender = 0x08;

// Human body attributes (32 bytes): validity bits 0-2 at 0 for the age at 4 and the coat and dress colour
// codes at 5 and 6 (colour codes 1-8).
struct tag_JXSMART_FRAME_PEDS_ATTR
{
    uint8_t valid = 0;
    uint8_t reserved[3] = {};
    uint8_t age = 0;
    uint8_t coat = 0;
    uint8_t dress = 0;
    uint8_t reserved2[25] = {};
};
static_assert(sizeof(tag_JXSMART_FRAME_PEDS_ATTR) == 32, "human attribute layout");

// Vehicle attributes (32 bytes): validity bits at 0 (bit 0 colour, bit 1 type) for the colour code at 4 and
// the type at 5 (1 car, 2 van, 3 truck).
struct tag_JXSMART_FRAME_VEHC_ATTR
{
    uint8_t valid = 0;
    uint8_t reserved[3] = {};
    uint8_t colour = 0;
    uint8_t type = 0;
    uint8_t reserved2[26] = {};
};
static_assert(sizeof(tag_JXSMART_FRAME_VEHC_ATTR) == 32, "vehicle attribute layout");

// A recognised licence plate (364 bytes): the plate number at 16, its country at 48, the recorder's verdict
// at 64 (1 allowed, 2 blocked), the plate colour code at 65, the count of list names at 67 and eight list
// names of 32 bytes from 68; texts zero-terminated UTF-8.
struct tag_JXSMART_FRAME_LPROBJ
{
    uint8_t reserved[16] = {};
    char number[32] = {};
    char country[16] = {};
    uint8_t verdict = 0;
    uint8_t colour = 0;
    uint8_t reserved2 = 0;
    uint8_t listCount = 0;
    char lists[8][32] = {};
    uint8_t reserved3[40] = {};
};
static_assert(sizeof(tag_JXSMART_FRAME_LPROBJ) == 364, "plate object layout");

// A face the device matched against its face library (512 bytes): the person's name at 60, the similarity
// in tenths of a percent at 188, the library's name at 256; texts zero-terminated UTF-8.
struct tag_JXSMART_FRAME_FACE_INFO
{
    uint8_t reserved[60] = {};
    char name[128] = {};
    uint32_t similarity = 0;
    uint8_t reserved2[64] = {};
    char library[64] = {};
    uint8_t reserved3[192] = {};
};
static_assert(sizeof(tag_JXSMART_FRAME_FACE_INFO) == 512, "face information layout");

// What a detected object carries besides its box: its pictures (JPEG packets whose head holds the
// picture's time), its picture information and the blocks of its kind. Objects that only track (the boxes
// drawn over live video) carry none of it.
struct SmartObjectDetail
{
    RefPtr<CPacket> picture;
    RefPtr<CPacket> pictureEx; // a face's wider picture
    bool hasInfo = false;
    tag_JXSMART_FRAME_FACE_PICINFO info;
    tag_JXSMART_FACE_HEAD faceHead;
    tag_JXSMART_FACE_ATTR faceAttr;
    tag_JXSMART_FRAME_PEDS_ATTR humanAttr;
    tag_JXSMART_FRAME_VEHC_ATTR vehicleAttr;
    tag_JXSMART_FRAME_LPROBJ plate;
};

// One object of a smart frame: its box and the track of its centre over the last second (oldest first), in
// normalised coordinates, and for a detection its pictures and blocks. The face, body, vehicle and plate
// getters answer null for objects of other kinds.
class IJXSmartObject
{
public:
    IJXSmartObject(SmartKind kind, const JXSmartFrameObj& object, std::vector<QPoint> track,
                   std::shared_ptr<const SmartObjectDetail> detail = {})
        : m_kind(kind), m_object(object), m_track(std::move(track)), m_detail(std::move(detail))
    {
    }
    SmartKind GetKind() const { return m_kind; }
    uint32_t GetId() const { return m_object.id; }
    QRect GetBox() const
    {
        return QRect(QPoint(m_object.left, m_object.top), QPoint(m_object.right, m_object.bottom));
    }
    const std::vector<QPoint>& GetTrack() const { return m_track; }
    // A tracked object without a detection.
    bool IsEmpty() const { return !m_detail; }
    CPacket* GetPacket() const { return m_detail ? m_detail->picture.get() : nullptr; }
    CPacket* GetPacketEx() const { return m_detail ? m_detail->pictureEx.get() : nullptr; }
    // The object's own picture is to be kept (the device cut one out).
    bool GetParsePacket() const { return GetPacket() != nullptr; }
    const tag_JXSMART_FRAME_FACE_PICINFO* GetPicInfo() const
    {
        return m_detail && m_detail->hasInfo ? &m_detail->info : nullptr;
    }

    const tag_JXSMART_FRAME_FACEOBJ* GetFaceObject() const
    {
        return Of(SMART_KIND_FACE) ? &m_object : nullptr;
    }
    const tag_JXSMART_FACE_ATTR* GetAttr() const
    {
        return Detail(SMART_KIND_FACE, &SmartObjectDetail::faceAttr);
    }
    const tag_JXSMART_FACE_HEAD* GetHead() const
    {
        return Detail(SMART_KIND_FACE, &SmartObjectDetail::faceHead);
    }
    const tag_JXSMART_FRAME_PEDSOBJ* GetHumanShapeObj() const
    {
        return Of(SMART_KIND_HUMAN) ? &m_object : nullptr;
    }
    const tag_JXSMART_FRAME_PEDS_ATTR* GetHumanShapeAttr() const
    {
        return Detail(SMART_KIND_HUMAN, &SmartObjectDetail::humanAttr);
    }
    const tag_JXSMART_FRAME_VEHCOBJ* GetVehicleShapeObj() const
    {
        return Of(SMART_KIND_VEHICLE) ? &m_object : nullptr;
    }
    const tag_JXSMART_FRAME_VEHC_ATTR* GetVehicleShapeAttr() const
    {
        return Detail(SMART_KIND_VEHICLE, &SmartObjectDetail::vehicleAttr);
    }
    const tag_JXSMART_FRAME_LPROBJ* GetLicensePlateObj() const
    {
        return Detail(SMART_KIND_PLATE, &SmartObjectDetail::plate);
    }

private:
    bool Of(SmartKind kind) const { return m_kind == kind; }
    template <class Block> const Block* Detail(SmartKind kind, Block SmartObjectDetail::*member) const
    {
        return m_kind == kind && m_detail ? &(m_detail.get()->*member) : nullptr;
    }

    SmartKind m_kind;
    JXSmartFrameObj m_object;
    std::vector<QPoint> m_track;
    std::shared_ptr<const SmartObjectDetail> m_detail;
};
// The kinds of objects by the names their readers use.
using IJXSmartFace = IJXSmartObject;
using IJXSmartHumanShape = IJXSmartObject;
using IJXSmartVehicleShape = IJXSmartObject;
using IJXSmartLicensePlate = IJXSmartObject;

// A face comparison that a frame reports: the captured face, the library's picture of the person it
// matched and the face information block.
struct SmartFaceComparison
{
    RefPtr<CPacket> captured;
    RefPtr<CPacket> library;
    tag_JXSMART_FRAME_FACE_INFO info;
};

// One frame of a smart metadata stream. Reference-counted like every library object; receivers that
// keep it add a reference.
class IJXSmartFrame : public IJXRef, public CJXObject
{
public:
    IJXSmartFrame(int channel, int64_t dayMs, int64_t timeMs, std::vector<IJXSmartObject> objects);

    int GetChannel() const { return m_channel; }
    // The stream's clock: milliseconds since the device's midnight, as the live stream's time stamps.
    int64_t GetDayTime() const { return m_dayMs; }
    // Wall clock of the device (ms since 1970).
    int64_t GetTime() const { return m_timeMs; }
    const std::vector<IJXSmartObject>& GetObjects() const { return m_objects; }
    int GetFaceNum() const { return Count(SMART_KIND_FACE); }
    const IJXSmartFace* GetFace(int index) const { return Nth(SMART_KIND_FACE, index); }
    int GetLicensePlateNum() const { return Count(SMART_KIND_PLATE); }
    const IJXSmartLicensePlate* GetLicensePlate(int index) const { return Nth(SMART_KIND_PLATE, index); }
    int GetHumanShapeNum() const { return Count(SMART_KIND_HUMAN); }
    const IJXSmartHumanShape* GetHumanShape(int index) const { return Nth(SMART_KIND_HUMAN, index); }
    int GetVehicleShapeNum() const { return Count(SMART_KIND_VEHICLE); }
    const IJXSmartVehicleShape* GetVehicleShape(int index) const { return Nth(SMART_KIND_VEHICLE, index); }
    // The scene picture of the frame (JPEG), null when the device sent none: frames that only track
    // objects have none.
    CPacket* GetPacket() const { return m_picture.get(); }
    void SetPacket(CPacket* picture) { m_picture = RefPtr<CPacket>::Share(picture); }
    // The frame's picture information, null when the device sent none.
    const tag_JXSMART_FRAME_FACE_PICINFO* GetPicInfo() const { return m_hasInfo ? &m_info : nullptr; }
    void SetPicInfo(const tag_JXSMART_FRAME_FACE_PICINFO& info);
    // A face comparison's pictures and information; null without a comparison.
    CPacket* GetOrgPicture() const { return m_comparison ? m_comparison->captured.get() : nullptr; }
    CPacket* GetComparePicture() const { return m_comparison ? m_comparison->library.get() : nullptr; }
    const tag_JXSMART_FRAME_FACE_INFO* GetFrameFaceInfo() const
    {
        return m_comparison ? &m_comparison->info : nullptr;
    }
    void SetComparison(std::shared_ptr<const SmartFaceComparison> comparison)
    {
        m_comparison = std::move(comparison);
    }

protected:
    ~IJXSmartFrame() override = default;

private:
    const IJXSmartObject* Nth(SmartKind kind, int index) const;
    int Count(SmartKind kind) const;

    int m_channel;
    int64_t m_dayMs;
    int64_t m_timeMs;
    std::vector<IJXSmartObject> m_objects;
    RefPtr<CPacket> m_picture;
    bool m_hasInfo = false;
    tag_JXSMART_FRAME_FACE_PICINFO m_info;
    std::shared_ptr<const SmartFaceComparison> m_comparison;
};
