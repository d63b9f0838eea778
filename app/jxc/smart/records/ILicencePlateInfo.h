#pragma once

#include "smart/records/ISmartInfo.h"

#include "JXBase/CJXTime.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/IJXSmartFrame.h"

// A recognised licence plate (kind 1): the plate's picture, its wider picture and the scene, the device's
// plate block (zero when absent), the time the record was made and the list type that the blending thread
// works out for a plate comparison panel.
class ILicencePlateInfo : public ISmartInfo
{
public:
    ILicencePlateInfo();
    ILicencePlateInfo(CPacket* object, CPacket* extended, CPacket* scene,
                      const tag_JXSMART_FRAME_LPROBJ* plate);

    void CopyFrom(const ISmartInfo* source) override;
    ISmartInfo* Clone() const override;
    const tag_JXSMART_FRAME_LPROBJ* GetPlateAttr() const override { return &m_plate; }

    CPacket* GetObjectPicture() const { return m_object.get(); }
    CPacket* GetExtPicture() const { return m_extended.get(); }
    CPacket* GetScenePicture() const { return m_scene.get(); }
    const CJXTime& GetTime() const { return m_time; }
    // 0 on no list, 1 allow list, 2 block list, 3 both or recorder verdict 1, 4 recorder verdict 2.
    int GetListType() const { return m_listType; }
    // The blending thread only, before the record reaches a panel.
    void SetListType(int type) { m_listType = type; }

    // For a record being made, before it is handed over: a picture takes a reference of its own (null for
    // none), the block is copied (zero for null).
    void SetObjectPicture(CPacket* picture) { m_object = RefPtr<CPacket>::Share(picture); }
    void SetExtPicture(CPacket* picture) { m_extended = RefPtr<CPacket>::Share(picture); }
    void SetScenePicture(CPacket* picture) { m_scene = RefPtr<CPacket>::Share(picture); }
    void SetTime(const CJXTime& time) { m_time = time; }
    void SetPlateAttr(const tag_JXSMART_FRAME_LPROBJ* plate)
    {
        m_plate = plate ? *plate : tag_JXSMART_FRAME_LPROBJ();
    }

protected:
    ~ILicencePlateInfo() override = default;

private:
    RefPtr<CPacket> m_object;
    RefPtr<CPacket> m_extended;
    RefPtr<CPacket> m_scene;
    CJXTime m_time;
    tag_JXSMART_FRAME_LPROBJ m_plate;
    int m_listType = 0;
};
