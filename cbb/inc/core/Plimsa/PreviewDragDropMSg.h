#pragma once

#include "Plimsa/JXCDragDropMessage.h"

#include <cstdint>

// Drag message of the group and view trees: one group, items of one group, a map binding or a saved view.
class PreviewDragDropMSg : public JXCDragDropMessage
{
public:
    enum DataSource { Group = 0, VideoItems = 1, AlarmInItems = 2, MapBinder = 3, SavedView = 5 };

    PreviewDragDropMSg() = default;

    void SetGroupId(uint32_t id) { m_groupId = id; }
    uint32_t GetGroupId() const { return m_groupId; }
    void SetFlags(int flags) { m_flags = flags; }
    int Flags() const { return m_flags; }

    bool Exchange(QJsonObject& node, bool save) override;
    // A known source type naming at least one record.
    bool IsValid() const override;

protected:
    ~PreviewDragDropMSg() override = default;

private:
    uint32_t m_groupId = 0;
    int m_flags = 0;
};
