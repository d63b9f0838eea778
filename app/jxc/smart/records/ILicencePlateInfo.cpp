/*
 * Builds and copies plate records. Copies share the pictures by reference but hold their own time,
 * plate block and list type, so setting a clone's list type leaves the source alone.
 */
#include "smart/records/ILicencePlateInfo.h"

ILicencePlateInfo::ILicencePlateInfo()
{
    SetKind(SMART_KIND_PLATE);
}

ILicencePlateInfo::ILicencePlateInfo(CPacket* object, CPacket* extended, CPacket* scene,
                                     const tag_JXSMART_FRAME_LPROBJ* plate)
    : m_object(RefPtr<CPacket>::Share(object)), m_extended(RefPtr<CPacket>::Share(extended)),
      m_scene(RefPtr<CPacket>::Share(scene)), m_time(CJXTime::Now())
{
    SetKind(SMART_KIND_PLATE);
    SetPlateAttr(plate);
}

// A source of another kind leaves the plate fields unchanged and passes on only the base part.
void ILicencePlateInfo::CopyFrom(const ISmartInfo* source)
{
    if (const auto* plate = dynamic_cast<const ILicencePlateInfo*>(source)) {
        m_time = plate->m_time;
        m_plate = plate->m_plate;
        m_listType = plate->m_listType;
        m_object = plate->m_object;
        m_extended = plate->m_extended;
        m_scene = plate->m_scene;
    }
    ISmartInfo::CopyFrom(source);
}

ISmartInfo* ILicencePlateInfo::Clone() const
{
    auto* copy = new ILicencePlateInfo();
    copy->CopyFrom(this);
    return copy;
}
