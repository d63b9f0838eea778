#pragma once

#include "JXBase/IJXRef.h"

#include <QString>

#include <cstdint>

struct tag_JXSMART_FRAME_LPROBJ;

// One smart result: a detected face, licence plate, human body or vehicle with the channel it came from.
// Reference-counted (one reference for its maker); made on the media thread and not changed once handed
// over, so every thread may read it. A panel that keeps a result keeps its own clone.
class ISmartInfo : public IJXRef, public CJXObject
{
public:
    ISmartInfo() = default;

    // Copies the members of source's own class when it is of this record's class (pictures shared, one
    // reference more each), then the common members. Meant for a fresh empty record.
    virtual void CopyFrom(const ISmartInfo* source);
    // A new record of the same class holding a copy; null for the base.
    virtual ISmartInfo* Clone() const { return nullptr; }
    // The plate block of a licence-plate result; null for other kinds.
    virtual const tag_JXSMART_FRAME_LPROBJ* GetPlateAttr() const { return nullptr; }

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    QString GetTextA() const { return m_textA; }
    void SetTextA(const QString& text) { m_textA = text; }
    QString GetTextB() const { return m_textB; }
    void SetTextB(const QString& text) { m_textB = text; }
    // The channel's label: channel name, "_", device name.
    QString GetChnName() const { return m_chnName; }
    void SetChnName(const QString& name) { m_chnName = name; }
    int GetDevID() const { return m_devId; }
    void SetDevID(int id) { m_devId = id; }
    // The channel's index on its device, from 1.
    int GetChnIndex() const { return m_chnIndex; }
    void SetChnIndex(int index) { m_chnIndex = index; }
    int IsFromRecorder() const { return m_fromRecorder; }
    void SetFromRecorder(int fromRecorder) { m_fromRecorder = fromRecorder; }
    // Order in which the blending thread took the page's results (1, 2, ...); 0 before.
    uint64_t GetSerial() const { return m_serial; }
    void SetSerial(uint64_t serial) { m_serial = serial; }

protected:
    ~ISmartInfo() override = default;

private:
    int m_kind = 0;
    QString m_textA;
    QString m_textB;
    QString m_chnName;
    int m_devId = 0;
    int m_chnIndex = 0;
    int m_fromRecorder = 0;
    uint64_t m_serial = 0;
};
