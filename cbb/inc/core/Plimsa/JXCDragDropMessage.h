#pragma once

#include "Dovrel/IVMSData.h"
#include "JXBase/IJXRef.h"

#include <QJsonObject>
#include <QList>

#include <cstdint>

// What a tree hands to a page when the operator drags or double-clicks a row: a source type and record
// ids, carried as JSON text. Writers and readers use the same class, so the JSON keys are this class's.
// Reference-counted: the writer creates it with one reference and the taker releases it.
class JXCDragDropMessage : public IJXRef, public IVMSSerializable, public CJXObject
{
public:
    // MIME type a drag carries the JSON text under (the text is also the drag's plain text).
    static constexpr const char* kMimeType = "application/x-custom-data";
    static constexpr int kNoSource = -1;

    JXCDragDropMessage() = default;

    void SetSourceType(int type) { m_sourceType = type; }
    int GetSoruceType() const { return m_sourceType; }
    void SetIDs(const QList<uint32_t>& ids) { m_ids = ids; }
    const QList<uint32_t>& GetIDs() const { return m_ids; }

    bool Exchange(QJsonObject& node, bool save) override;
    virtual bool IsValid() const { return m_sourceType != kNoSource; }

protected:
    ~JXCDragDropMessage() override = default;

private:
    int m_sourceType = kNoSource;
    QList<uint32_t> m_ids;
};
