#pragma once

#include <QPoint>
#include <QString>

class EMapItem;

// What the map canvas asks of the page that owns it.
class EMapCanvasHost
{
public:
    virtual ~EMapCanvasHost() = default;
    virtual bool isEditing() const = 0;
    // The group of the shown map.
    virtual int currentGroupId() const = 0;
    // A drop of a tree's drag message at pos (viewport coordinates).
    virtual void OnAddItem(QPoint pos, QString message) = 0;
    // The map right on a group member: {member id, group id, 0 camera or hot zone / 1 alarm input}.
    virtual bool hasMemberRight(uint32_t id, uint32_t groupId, int kind) const = 0;
    virtual bool isItemAnimating(EMapItem* item) const = 0;
    virtual void removeHotZoneLink(uint32_t targetBinder) = 0;
    // The add-map action; true when a map was added.
    virtual bool AddPic() = 0;
    // Keeps whether the add-map action of the canvas's button succeeded.
    virtual void setAddPicResult(bool added) = 0;
};
