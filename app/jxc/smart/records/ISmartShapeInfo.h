#pragma once

#include "smart/records/ISmartInfo.h"

#include "JXBase/CJXTime.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QRect>

#include <cstdint>

// What human-body and vehicle results share: the object's picture and the scene, the device's object block
// (24 bytes) and attribute block (32 bytes), zero when absent, the picture's time and the saved paths.
class ISmartShapeInfo : public ISmartInfo
{
public:
    static constexpr int kAttrBytes = 32;

    CPacket* GetObjectPicture() const { return m_object.get(); }
    CPacket* GetScenePicture() const { return m_scene.get(); }
    const JXSmartFrameObj* GetObjectBlock() const { return &m_objectBlock; }
    const CJXTime& GetTime() const { return m_time; }
    QRect GetRect() const { return m_box; }
    QString GetObjectPicturePath() const { return m_objectPath; }
    void SetObjectPicturePath(const QString& path) { m_objectPath = path; }
    QString GetScenePicturePath() const { return m_scenePath; }
    void SetScenePicturePath(const QString& path) { m_scenePath = path; }

    // For a record being made, before it is handed over: a picture takes a reference of its own (null for
    // none), a block is copied (zero for null).
    void SetObjectPicture(CPacket* picture) { m_object = RefPtr<CPacket>::Share(picture); }
    void SetScenePicture(CPacket* picture) { m_scene = RefPtr<CPacket>::Share(picture); }
    void SetObjectBlock(const JXSmartFrameObj* block) { m_objectBlock = block ? *block : JXSmartFrameObj(); }
    void SetTime(const CJXTime& time) { m_time = time; }
    void SetRect(const QRect& box) { m_box = box; }

    void CopyFrom(const ISmartInfo* source) override;

protected:
    ISmartShapeInfo(int kind);
    // attr: kAttrBytes bytes or null; head: the picture's frame head, null for the current time.
    ISmartShapeInfo(int kind, CPacket* object, CPacket* scene, const JXSmartFrameObj* block, const void* attr,
                    const FRAMEHEAD* head, const QRect& box);
    ~ISmartShapeInfo() override = default;
    const uint8_t* AttrBytes() const { return m_attr; }
    // kAttrBytes bytes, or zero for null.
    void SetAttrBytes(const void* attr);

private:
    RefPtr<CPacket> m_scene;
    RefPtr<CPacket> m_object;
    JXSmartFrameObj m_objectBlock;
    uint8_t m_attr[kAttrBytes] = {};
    CJXTime m_time;
    QRect m_box;
    QString m_objectPath;
    QString m_scenePath;
};

// A detected human body (kind 2).
class IHumanShapeInfo : public ISmartShapeInfo
{
public:
    IHumanShapeInfo() : ISmartShapeInfo(SMART_KIND_HUMAN) {}
    IHumanShapeInfo(CPacket* object, CPacket* scene, const tag_JXSMART_FRAME_PEDSOBJ* block,
                    const tag_JXSMART_FRAME_PEDS_ATTR* attr, const FRAMEHEAD* head, const QRect& box)
        : ISmartShapeInfo(SMART_KIND_HUMAN, object, scene, block, attr, head, box)
    {
    }
    ISmartInfo* Clone() const override;
    const tag_JXSMART_FRAME_PEDS_ATTR* GetAttrBlock() const
    {
        return reinterpret_cast<const tag_JXSMART_FRAME_PEDS_ATTR*>(AttrBytes());
    }
    void SetAttrBlock(const tag_JXSMART_FRAME_PEDS_ATTR* attr) { SetAttrBytes(attr); }

protected:
    ~IHumanShapeInfo() override = default;
};

// A detected vehicle (kind 3).
class IVehicleShapeInfo : public ISmartShapeInfo
{
public:
    IVehicleShapeInfo() : ISmartShapeInfo(SMART_KIND_VEHICLE) {}
    IVehicleShapeInfo(CPacket* object, CPacket* scene, const tag_JXSMART_FRAME_VEHCOBJ* block,
                      const tag_JXSMART_FRAME_VEHC_ATTR* attr, const FRAMEHEAD* head, const QRect& box)
        : ISmartShapeInfo(SMART_KIND_VEHICLE, object, scene, block, attr, head, box)
    {
    }
    ISmartInfo* Clone() const override;
    const tag_JXSMART_FRAME_VEHC_ATTR* GetAttrBlock() const
    {
        return reinterpret_cast<const tag_JXSMART_FRAME_VEHC_ATTR*>(AttrBytes());
    }
    void SetAttrBlock(const tag_JXSMART_FRAME_VEHC_ATTR* attr) { SetAttrBytes(attr); }

protected:
    ~IVehicleShapeInfo() override = default;
};
