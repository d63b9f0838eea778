#pragma once

#include "smart/records/ISmartInfo.h"

#include "JXBase/CJXTime.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QRect>

// A detected face (kind 0): its own picture, its wider picture and the scene, the device's head, attribute
// and object blocks (zero when absent), the time of the picture and where the pictures were saved.
class IWMKSmartFace : public ISmartInfo
{
public:
    IWMKSmartFace();
    // head: the picture's frame head (its time), null for the current time.
    IWMKSmartFace(CPacket* object, CPacket* extended, CPacket* scene, const tag_JXSMART_FACE_HEAD* faceHead,
                  const tag_JXSMART_FACE_ATTR* attr, const tag_JXSMART_FRAME_FACEOBJ* faceObject,
                  const FRAMEHEAD* head, const QRect& box);

    void CopyFrom(const ISmartInfo* source) override;
    ISmartInfo* Clone() const override;

    // Pictures without a reference for the caller; each may be null.
    CPacket* GetObjectPicture() const { return m_object.get(); }
    // The face itself, as the face pages name the object picture.
    CPacket* GetFacePicture() const { return m_object.get(); }
    CPacket* GetExtPicture() const { return m_extended.get(); }
    CPacket* GetScenePicture() const { return m_scene.get(); }
    const tag_JXSMART_FACE_HEAD* GetHead() const { return &m_head; }
    const tag_JXSMART_FACE_ATTR* GetAttr() const { return &m_attr; }
    const tag_JXSMART_FRAME_FACEOBJ* GetFaceObject() const { return &m_faceObject; }
    const CJXTime& GetTime() const { return m_time; }
    QRect GetBox() const { return m_box; }
    QString GetObjectPicturePath() const { return m_objectPath; }
    QString GetFacePicturePath() const { return m_objectPath; }
    void SetObjectPicturePath(const QString& path) { m_objectPath = path; }
    QString GetExtPicturePath() const { return m_extPath; }
    void SetExtPicturePath(const QString& path) { m_extPath = path; }
    QString GetScenePicturePath() const { return m_scenePath; }
    void SetScenePicturePath(const QString& path) { m_scenePath = path; }
    QString GetCgiUrl() const { return m_cgiUrl; }
    void SetCgiUrl(const QString& url) { m_cgiUrl = url; }

    // For a record being made, before it is handed over: a picture takes a reference of its own (null for
    // none), a block is copied (zero for null).
    void SetObjectPicture(CPacket* picture) { m_object = RefPtr<CPacket>::Share(picture); }
    void SetExtPicture(CPacket* picture) { m_extended = RefPtr<CPacket>::Share(picture); }
    void SetScenePicture(CPacket* picture) { m_scene = RefPtr<CPacket>::Share(picture); }
    void SetHead(const tag_JXSMART_FACE_HEAD* head) { m_head = head ? *head : tag_JXSMART_FACE_HEAD(); }
    void SetAttr(const tag_JXSMART_FACE_ATTR* attr) { m_attr = attr ? *attr : tag_JXSMART_FACE_ATTR(); }
    void SetFaceObject(const tag_JXSMART_FRAME_FACEOBJ* object)
    {
        m_faceObject = object ? *object : tag_JXSMART_FRAME_FACEOBJ();
    }
    void SetTime(const CJXTime& time) { m_time = time; }
    void SetBox(const QRect& box) { m_box = box; }

protected:
    ~IWMKSmartFace() override = default;

private:
    RefPtr<CPacket> m_object;
    RefPtr<CPacket> m_scene;
    RefPtr<CPacket> m_extended;
    tag_JXSMART_FACE_HEAD m_head;
    tag_JXSMART_FACE_ATTR m_attr;
    tag_JXSMART_FRAME_FACEOBJ m_faceObject;
    CJXTime m_time;
    QRect m_box;
    QString m_objectPath;
    QString m_extPath;
    QString m_scenePath;
    QString m_cgiUrl;
};
