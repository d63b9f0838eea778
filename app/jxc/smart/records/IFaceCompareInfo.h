#pragma once

#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QString>

// A face the device matched against its library: the captured picture, the library's picture (both
// referenced) and a copy of the face information block (zero when the frame had none). Owned by the
// comparison queue that holds it.
class IFaceCompareInfo
{
public:
    IFaceCompareInfo(CPacket* captured, CPacket* compare, const tag_JXSMART_FRAME_FACE_INFO* info)
        : m_captured(RefPtr<CPacket>::Share(captured)), m_compare(RefPtr<CPacket>::Share(compare))
    {
        if (info)
            m_info = *info;
    }

    CPacket* GetOrgPicture() const { return m_captured.get(); }
    CPacket* GetComparePicture() const { return m_compare.get(); }
    const tag_JXSMART_FRAME_FACE_INFO* GetFaceInfo() const { return &m_info; }
    // Similarity in tenths of a percent.
    uint32_t GetSimilarity() const { return m_info.similarity; }
    // The smart address of the channel the frame came from.
    QString GetChannelKey() const { return m_channelKey; }
    void SetChannelKey(const QString& key) { m_channelKey = key; }

private:
    RefPtr<CPacket> m_captured;
    RefPtr<CPacket> m_compare;
    tag_JXSMART_FRAME_FACE_INFO m_info;
    QString m_channelKey;
};
