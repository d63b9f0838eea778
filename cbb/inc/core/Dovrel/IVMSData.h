#pragma once

#include "JXBase/IJXRef.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

// Something that reads and writes itself as JSON. The one JSON form of a kind is used by the store,
// exports and drag messages alike.
class IVMSSerializable
{
public:
    virtual ~IVMSSerializable() = default;

    // save = true writes the fields into node, false reads them from it. Answers false on bad input.
    virtual bool Exchange(QJsonObject& node, bool save) = 0;

    // 0 on success, a negative code on malformed text.
    int LoadJsonString(const QByteArray& text);
    int LoadJsonString(const char* text) { return LoadJsonString(QByteArray(text)); }
    QByteArray ToJsonString() const;
};

// A reference-counted data-model record. Each kind is a subclass with its object type code and fields.
class IVMSData : public IJXRef, public IVMSSerializable, public CJXObject
{
public:
    explicit IVMSData(uint32_t objectType) : m_objectType(objectType) {}

    uint32_t GetObjectID() const { return m_objectType; }
    uint32_t GetID() const { return m_id; }
    void SetID(uint32_t id) { m_id = id; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    bool IsDirty() const { return m_dirty; }
    void SetDirty(bool dirty = true) { m_dirty = dirty; }

    // Base fields ("id") plus the kind's own; kinds call IVMSData::Exchange first.
    bool Exchange(QJsonObject& node, bool save) override;

    // New record of the same kind and content, holding one reference.
    virtual IVMSData* Clone() const;
    IVMSData* Duplicate() const { return Clone(); }
    // Copies the content of source (same kind) into this record; mode 1 is a deep copy of all fields.
    virtual bool Copy(const IVMSData* source, int mode = 1);
    // Same content, compared on the JSON form.
    virtual bool Equals(const IVMSData* other) const;
    // Same content without the state kept beside it (the dirty mark), which Equals leaves out already.
    virtual bool EqualsNoState(const IVMSData* other) const { return Equals(other); }
    // Same kind, identifier and text keys: the same record, whatever its other fields hold now.
    virtual bool EqualsByKey(const IVMSData* other) const;
    // Of the same kind, so that Copy and Equals can take it.
    virtual bool IsCompatible(const IVMSData* other) const;
    // The JSON form (Exchange writing) and back (Exchange reading; false on bad input).
    QJsonObject Serialize() const;
    bool LoadFrom(const QJsonObject& node);
    // Whether the content may be stored; the base takes every record.
    virtual bool OnIsValid() const { return true; }
    // Empties every field but the object type.
    virtual void Clear();

    // Keys the store indexes for look-ups by text (0 GUID, 1 MAC, 2 address for devices).
    virtual int GetTextKeyNum() const { return 0; }
    virtual QString GetTextKey(int index) const { return QString(); }
    // Whether no two records of the kind may share text key index; the store's rules (StoreRules) decide
    // what is refused as a duplicate, the base record claims nothing.
    virtual bool IsUniqueTextKey(int index) const { return false; }
    // Records this one relates to (a channel's device): type code and id.
    virtual int GetRelateObjectNum() const { return 0; }
    virtual uint32_t GetRelateObjectID(int index) const { return 0; }
    virtual uint32_t GetRelateDataID(uint32_t objectType) const { return 0; }
    // Id of the related record at index; differs from GetRelateDataID when two relations share a type
    // (a record setting names both its device and its record server).
    virtual uint32_t GetRelateDataIDAt(int index) const { return GetRelateDataID(GetRelateObjectID(index)); }

protected:
    ~IVMSData() override = default;

private:
    uint32_t m_objectType;
    uint32_t m_id = 0;
    uint32_t m_flags = 0;
    bool m_dirty = false;
};

// New empty record of the given object type with one reference, or null for an unknown type.
IVMSData* VMSCreateObject(uint32_t objectType);

// Lets another library make its own kinds through VMSCreateObject (the event configuration 2817).
// A type the data model knows cannot be taken over. Answers 0, or -1 for a null factory or a known type.
using VMSObjectFactory = IVMSData* (*)();
int VMSRegisterObjectFactory(uint32_t objectType, VMSObjectFactory factory);
