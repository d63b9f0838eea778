#pragma once

#include "JXBase/IJXRef.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/CPacket.h"

#include <QString>

// One picture to save: its packet (a reference held while it waits) and the file it goes to. Owned by the
// queue that holds it.
class IPictureInfo : public CJXObject
{
public:
    IPictureInfo(CPacket* packet, const QString& path)
        : m_packet(RefPtr<CPacket>::Share(packet)), m_path(path)
    {
    }

    CPacket* GetPacket() const { return m_packet.get(); }
    const QString& GetPath() const { return m_path; }

private:
    RefPtr<CPacket> m_packet;
    QString m_path;
};
