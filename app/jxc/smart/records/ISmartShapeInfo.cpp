/*
 * Builds and copies human-body and vehicle results. Both classes keep their blocks and pictures in
 * the shared base, and Clone makes an empty record of its own class and lets CopyFrom fill it.
 * CopyFrom takes the shape members first, then hands the source to ISmartInfo for the common ones.
 */
#include "smart/records/ISmartShapeInfo.h"

#include "smart/frames/SmartSnapshotRules.h"

#include <cstring>
#include <typeinfo>

ISmartShapeInfo::ISmartShapeInfo(int kind)
{
    SetKind(kind);
}

ISmartShapeInfo::ISmartShapeInfo(int kind, CPacket* object, CPacket* scene, const JXSmartFrameObj* block,
                                 const void* attr, const FRAMEHEAD* head, const QRect& box)
    : m_scene(RefPtr<CPacket>::Share(scene)), m_object(RefPtr<CPacket>::Share(object)),
      m_time(SmartSnapshotRules::HeadTime(head)), m_box(box)
{
    SetKind(kind);
    SetObjectBlock(block);
    SetAttrBytes(attr);
}

void ISmartShapeInfo::SetAttrBytes(const void* attr)
{
    if (attr)
        std::memcpy(m_attr, attr, kAttrBytes);
    else
        std::memset(m_attr, 0, kAttrBytes);
}

void ISmartShapeInfo::CopyFrom(const ISmartInfo* source)
{
    // a body never copies a vehicle's blocks, nor the other way round
    const auto* shape = dynamic_cast<const ISmartShapeInfo*>(source);
    // Both classes pass the cast, so typeid compares the exact ones. The same test makes Clone
    // start from its own class: any other would get the common members alone.
    if (shape && typeid(*shape) == typeid(*this)) {
        m_time = shape->m_time;
        m_box = shape->m_box;
        m_objectBlock = shape->m_objectBlock;
        std::memcpy(m_attr, shape->m_attr, kAttrBytes);
        m_objectPath = shape->m_objectPath;
        m_scenePath = shape->m_scenePath;
        m_scene = shape->m_scene;
        m_object = shape->m_object;
    }
    ISmartInfo::CopyFrom(source);
}

ISmartInfo* IHumanShapeInfo::Clone() const
{
    auto* copy = new IHumanShapeInfo();
    copy->CopyFrom(this);
    return copy;
}

ISmartInfo* IVehicleShapeInfo::Clone() const
{
    auto* copy = new IVehicleShapeInfo();
    copy->CopyFrom(this);
    return copy;
}
