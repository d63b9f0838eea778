/*
 * Keeps the objects of one frame in their given order and looks them up by kind with a plain scan.
 */
#include "VAZavu/IJXSmartFrame.h"

IJXSmartFrame::IJXSmartFrame(int channel, int64_t dayMs, int64_t timeMs, std::vector<IJXSmartObject> objects)
    : m_channel(channel), m_dayMs(dayMs), m_timeMs(timeMs), m_objects(std::move(objects))
{
}

void IJXSmartFrame::SetPicInfo(const tag_JXSMART_FRAME_FACE_PICINFO& info)
{
    m_info = info;
    m_hasInfo = true;
}

int IJXSmartFrame::Count(SmartKind kind) const
{
    int count = 0;
    for (const IJXSmartObject& object : m_objects)
        count += object.GetKind() == kind ? 1 : 0;
    return count;
}

// Index counts from 0 among the objects of that kind alone; null when there are too few.
const IJXSmartObject* IJXSmartFrame::Nth(SmartKind kind, int index) const
{
    for (const IJXSmartObject& object : m_objects) {
        if (object.GetKind() == kind && index-- == 0)
            return &object;
    }
    return nullptr;
}
