#include "smart/records/IWMKSmartFace.h"

#include "smart/frames/SmartSnapshotRules.h"

// Builds and copies face results. Clone starts from an empty face and fills it through CopyFrom,
// which takes the face members and then the common ones from ISmartInfo; the pictures are shared
// between the copies, the blocks are not.
IWMKSmartFace::IWMKSmartFace()
{
    SetKind(SMART_KIND_FACE);
    // A face starts at -1, not at the base's 0, until SetDevID or CopyFrom sets the id.
    SetDevID(-1);
}

IWMKSmartFace::IWMKSmartFace(CPacket* object, CPacket* extended, CPacket* scene,
                             const tag_JXSMART_FACE_HEAD* faceHead, const tag_JXSMART_FACE_ATTR* attr,
                             const tag_JXSMART_FRAME_FACEOBJ* faceObject, const FRAMEHEAD* head,
                             const QRect& box)
    : m_object(RefPtr<CPacket>::Share(object)), m_scene(RefPtr<CPacket>::Share(scene)),
      m_extended(RefPtr<CPacket>::Share(extended)), m_time(SmartSnapshotRules::HeadTime(head)), m_box(box)
{
    SetKind(SMART_KIND_FACE);
    SetDevID(-1);
    SetHead(faceHead);
    SetAttr(attr);
    SetFaceObject(faceObject);
}

void IWMKSmartFace::CopyFrom(const ISmartInfo* source)
{
    // The cast gives null for a null source or another kind of result, and the face members then
    // stay as they are.
    if (const auto* face = dynamic_cast<const IWMKSmartFace*>(source)) {
        m_time = face->m_time;
        m_box = face->m_box;
        m_faceObject = face->m_faceObject;
        m_attr = face->m_attr;
        m_head = face->m_head;
        m_objectPath = face->m_objectPath;
        m_extPath = face->m_extPath;
        m_scenePath = face->m_scenePath;
        m_cgiUrl = face->m_cgiUrl;
        m_object = face->m_object;
        m_scene = face->m_scene;
        m_extended = face->m_extended;
    }
    ISmartInfo::CopyFrom(source);
}

ISmartInfo* IWMKSmartFace::Clone() const
{
    auto* copy = new IWMKSmartFace();
    copy->CopyFrom(this);
    return copy;
}
