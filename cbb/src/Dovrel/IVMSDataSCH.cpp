/*
 * Keeps a weekly schedule as lists of start and end seconds, one list for each day, and converts
 * them to and from flat JSON arrays.
 */
#include "Dovrel/IVMSDataSCH.h"

#include "Dovrel/VMSJsonIO.h"

const std::vector<IVMSDataSCH::tag_ITEMSCH>& IVMSDataSCH::GetSchedule(int day) const
{
    // A shared empty list lets the method return a reference that stays valid even when the day is
    // out of range.
    static const std::vector<tag_ITEMSCH> none;
    return day >= 0 && day < kDays ? m_days[day] : none;
}

bool IVMSDataSCH::Add(int day, uint32_t start, int32_t length)
{
    // Length is tested for being positive before the cast, since a negative value would turn into
    // a huge unsigned one.
    if (day < 0 || day >= kDays || length <= 0 || start >= kDaySeconds ||
        static_cast<uint64_t>(start) + static_cast<uint64_t>(length) > kDaySeconds)
        return false;
    // The end is stored in place of the length: start 3600 with length 1800 becomes {3600, 5400}.
    m_days[day].push_back({start, start + static_cast<uint32_t>(length)});
    return true;
}

bool IVMSDataSCH::IsEmpty() const
{
    for (const auto& day : m_days) {
        if (!day.empty())
            return false;
    }
    return true;
}

void IVMSDataSCH::Clear()
{
    for (auto& day : m_days)
        day.clear();
}

bool IVMSDataSCH::Exchange(QJsonObject& node, bool save)
{
    // Each day as flat start, end pairs under "d0" … "d6".
    VMSJsonIO io(node, save);
    for (int day = 0; day < kDays; ++day) {
        std::vector<uint32_t> flat;
        for (const tag_ITEMSCH& item : m_days[day])
            flat.insert(flat.end(), {item.start, item.end});
        io.Field(QStringLiteral("d%1").arg(day), flat);
        if (save || !io.Ok())
            continue;
        if (flat.size() % 2 != 0)
            return false;
        // The day is replaced only once its values are known to form pairs. For example 0, 3600,
        // 7200, 9000 gives two items.
        m_days[day].clear();
        for (size_t i = 0; i < flat.size(); i += 2) {
            if (flat[i] > flat[i + 1] || flat[i + 1] > kDaySeconds)
                return false;
            m_days[day].push_back({flat[i], flat[i + 1]});
        }
    }
    return io.Ok();
}
