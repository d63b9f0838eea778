#pragma once

#include "JXBase/IJXRef.h"

#include <QPoint>
#include <QRect>

#include <cstdint>
#include <vector>

class CPacket;

// Kinds of smart objects (the second parameter of a smart frame's message).
enum SmartKind : int {
    SMART_KIND_FACE = 0,
    SMART_KIND_PLATE = 1,
    SMART_KIND_HUMAN = 2,
    SMART_KIND_VEHICLE = 3,
};

// Normalised coordinates of smart metadata run from 0 to this value across the picture.
constexpr int kSmartCoordinateMax = 8191;

// The object record of a body or a vehicle (24 bytes): box edges at 8-14 (left, top, right, bottom,
// normalised), validity at 16, attribute bits at 20.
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

// One detected object of a smart frame: its box and the track of its centre over the last second
// (oldest first), in normalised coordinates.
class IJXSmartObject
{
public:
    IJXSmartObject(SmartKind kind, const JXSmartFrameObj& object, std::vector<QPoint> track)
        : m_kind(kind), m_object(object), m_track(std::move(track))
    {
    }
    SmartKind GetKind() const { return m_kind; }
    uint32_t GetId() const { return m_object.id; }
    QRect GetBox() const
    {
        return QRect(QPoint(m_object.left, m_object.top), QPoint(m_object.right, m_object.bottom));
    }
    const std::vector<QPoint>& GetTrack() const { return m_track; }
    const JXSmartFrameObj* GetHumanShapeObj() const
    {
        return m_kind == SMART_KIND_HUMAN ? &m_object : nullptr;
    }
    const JXSmartFrameObj* GetVehicleShapeObj() const
    {
        return m_kind == SMART_KIND_VEHICLE ? &m_object : nullptr;
    }

private:
    SmartKind m_kind;
    JXSmartFrameObj m_object;
    std::vector<QPoint> m_track;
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
    int GetHumanShapeNum() const;
    const IJXSmartObject* GetHumanShape(int index) const;
    int GetVehicleShapeNum() const;
    const IJXSmartObject* GetVehicleShape(int index) const;
    int GetFaceNum() const { return 0; }
    int GetLicensePlateNum() const { return 0; }
    // The scene picture of the frame (JPEG), null when the device sent none.
    CPacket* GetPacket() const { return m_picture; }
    void SetPacket(CPacket* picture);

protected:
    ~IJXSmartFrame() override;

private:
    const IJXSmartObject* Nth(SmartKind kind, int index) const;
    int Count(SmartKind kind) const;

    int m_channel;
    int64_t m_dayMs;
    int64_t m_timeMs;
    std::vector<IJXSmartObject> m_objects;
    CPacket* m_picture = nullptr;
};
