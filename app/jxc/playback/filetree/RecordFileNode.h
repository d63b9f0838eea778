#pragma once

#include "Dovrel/IVMSData.h"
#include "JXBase/RefPtr.h"

#include <QString>

class CJXFileDesc;
class IVMSArray;

// One row of a found-file tree: a group row (level 1) or a file row (level 2) with its copy of the found
// file's descriptor. Reference counted; a node holds a reference to each child, not to its parent.
class RecordFileNode : public IVMSData
{
public:
    enum Kind { kRecord = 1, kPicture = 2 };
    enum Level { kGroup = 1, kFile = 2 };

    // One reference for the caller. A null descriptor gives the group rows' default one.
    static RecordFileNode* Create(int kind, int level, const CJXFileDesc* desc, const QString& text, int key);

    void AddChild(RecordFileNode* child);
    int ChildCount() const;
    RecordFileNode* Child(int row) const;
    // The node's row among its parent's children, -1 without parent.
    int Row() const;

    const CJXFileDesc& Desc() const { return *m_desc; }
    QString Uri() const;

protected:
    RecordFileNode();
    ~RecordFileNode() override;

public:
    int key = 0;
    int kind = kRecord;
    int level = kGroup;
    bool playing = false;
    RecordFileNode* parent = nullptr;

private:
    RefPtr<IVMSArray> m_children;
    CJXFileDesc* m_desc;

public:
    QString text;
};
