#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include <QIcon>
#include <QMap>
#include <QTreeWidget>

#include <cstdint>
#include <map>
#include <vector>

// Devices with their face databases, each with a check box; tells its owner which databases of which devices
// are ticked. Ticking a device ticks its databases; a device shows partly ticked when some are.
class FaceListTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int kIdRole = Qt::UserRole + 1;

    explicit FaceListTree(QWidget* parent = nullptr);

    QTreeWidgetItem* AddItem(const QString& text, QTreeWidgetItem* parent, const QIcon& icon, bool checkable);
    void AddDevice(const QString& name, uint32_t deviceId, const QMap<int32_t, QString>& lists);
    void AddDevice(const QString& name, uint32_t deviceId, const std::vector<FaceListInfo>& lists);
    // Device id -> ticked database ids, for every ticked or partly ticked device; answers the device count.
    int GetCheckedFaceLists(std::map<uint32_t, std::vector<uint32_t>>& checked) const;
    void FilterItems(const QString& text);

public slots:
    void onItemChanged(QTreeWidgetItem* item, int column);

private:
    void UpdateParentCheckState(QTreeWidgetItem* parent, int column);
    void SetChildrenCheckState(QTreeWidgetItem* parent, Qt::CheckState state, int column);
};
