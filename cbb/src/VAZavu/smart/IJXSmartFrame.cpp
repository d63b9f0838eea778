#include "VAZavu/IJXSmartFrame.h"

#include "VAZavu/CPacket.h"

IJXSmartFrame::IJXSmartFrame(int channel, int64_t dayMs, int64_t timeMs, std::vector<IJXSmartObject> objects)
    : m_channel(channel), m_dayMs(dayMs), m_timeMs(timeMs), m_objects(std::move(objects))
{
}

IJXSmartFrame::~IJXSmartFrame()
{
    if (m_picture)
        m_picture->Release();
}

void IJXSmartFrame::SetPacket(CPacket* picture)
{
    if (picture)
        picture->AddRef();
    if (m_picture)
        m_picture->Release();
    m_picture = picture;
}

int IJXSmartFrame::Count(SmartKind kind) const
{
    int count = 0;
    for (const IJXSmartObject& object : m_objects)
        count += object.GetKind() == kind ? 1 : 0;
    return count;
}

const IJXSmartObject* IJXSmartFrame::Nth(SmartKind kind, int index) const
{
    for (const IJXSmartObject& object : m_objects) {
        if (object.GetKind() == kind && index-- == 0)
            return &object;
    }
    return nullptr;
}

int IJXSmartFrame::GetHumanShapeNum() const
{
    return Count(SMART_KIND_HUMAN);
}

const IJXSmartObject* IJXSmartFrame::GetHumanShape(int index) const
{
    return Nth(SMART_KIND_HUMAN, index);
}

int IJXSmartFrame::GetVehicleShapeNum() const
{
    return Count(SMART_KIND_VEHICLE);
}

const IJXSmartObject* IJXSmartFrame::GetVehicleShape(int index) const
{
    return Nth(SMART_KIND_VEHICLE, index);
}
