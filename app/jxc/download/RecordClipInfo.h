#pragma once

#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDesc.h"

#include <QByteArray>

// One clip time range handed to the record clip dialog; it travels where a file descriptor is expected.
class RecordClipInfo : public CJXFileDesc
{
public:
    RecordClipInfo() { Clear(); }

    const CJXTime& GetClipStart() const { return m_clipStart; }
    const CJXTime& GetClipEnd() const { return m_clipEnd; }
    void SetClipStart(const CJXTime& time) { m_clipStart = time; }
    void SetClipEnd(const CJXTime& time) { m_clipEnd = time; }
    // key=value parts joined by "&"; null when there is none.
    const char* GetLocator() const { return m_hasLocator ? m_locator.constData() : nullptr; }
    void SetLocator(const char* locator);
    void Clear();

private:
    CJXTime m_clipStart;
    CJXTime m_clipEnd;
    QByteArray m_locator;
    bool m_hasLocator = false;
};
