#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include "device/tools/FaceSmartV2DevCreator.h"

#include "Dovrel/IVMSData.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSDelegate.h"

#include <QMap>

// One comparison task as a table row, with the names of its linked face databases.
class IVMSDataMonitoringTask : public IVMSData
{
public:
    static constexpr uint32_t kLocalRow = 0xFFFFFFFF;

    static IVMSDataMonitoringTask* CreateObject() { return new IVMSDataMonitoringTask(); }
    void SetTask(const FaceTaskInfo& task) { m_task = task; }
    const FaceTaskInfo& GetTask() const { return m_task; }
    void SetEnabled(bool enabled) { m_task.enabled = enabled; }
    void SetFaceListNames(const QMap<int32_t, QString>& names);
    QString GetFaceListText() const { return m_names; }

    // never stored: it has no JSON form
    bool Exchange(QJsonObject&, bool) override { return false; }

protected:
    IVMSDataMonitoringTask() : IVMSData(kLocalRow) {}
    ~IVMSDataMonitoringTask() override = default;

private:
    FaceTaskInfo m_task;
    QString m_names;
};

class MonitoringTaskModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { kCheck = 0, kName, kThreshold, kFaceLists, kType, kMemo, kEnabled, kActions };

    explicit MonitoringTaskModel(QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant GetColumnData(IVMSData* record, int column) const override;
    QVariant GetUserData(const QModelIndex&) const override { return QVariant(); }
};

// The enable switch of column 6 and the row actions (0 modify, 1 delete) of column 7.
class MonitoringTaskDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    explicit MonitoringTaskDelegate(QAbstractItemView* view);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

signals:
    void SignalEnabledStatusChanged(const QModelIndex& index);
};

// The device tree's devices with face comparison tasks (ability 26, FaceSmartV2DevCreator) left to those
// the user may manage: that creator offers every such device, whatever the user's rights.
class FaceTaskDevCreator : public FaceSmartV2DevCreator
{
public:
    IVMSDataDevNode* CreateNode(IVMSData* record) override;
};
