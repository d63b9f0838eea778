#pragma once

#include "base/JXCDispatcher.h"

#include "Plimsa/VMSPermWidget.h"

#include <QModelIndex>
#include <QModelIndexList>

class DevNodeCreator;
class IVMSData;
class JXCDeviceTreeView;
class QLineEdit;

// Side panel that pages embed to pick a device or a channel: a filter box over the device and channel
// tree, kept in step with the data model (devices and channels) as a secondary dispatcher.
class DeviceChanWidget : public ZODUD::VMSPermWidget, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 275;
    static constexpr int kFilterHeight = 32;
    static constexpr int kFilterMaxLength = 64;

    explicit DeviceChanWidget(QWidget* parent = nullptr);
    ~DeviceChanWidget() override;

    // Ownership passes to the tree.
    void SetNodeCreator(DevNodeCreator* creator);
    void SetCreatorFlags(int flags);
    // Selected rows the filter has not hidden.
    QModelIndexList GetSelectedIndexes() const;
    QModelIndex CurrentIndex() const;
    JXCDeviceTreeView* TreeView() const { return m_tree; }
    QLineEdit* FilterBox() const { return m_filter; }

    // Fills the tree with every device but record and event servers.
    void LoadDevices();

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // The box's text changed: the tree shows what matches it.
    void SetFilterText(const QString& text);

signals:
    void OnAddChannel(QString info);
    void sigDeviceDelete(uint devid);
    void sigDoubleClicked(QModelIndex index);

protected slots:
    void treeViewDoubleClicked(const QModelIndex& index);

public:
    // A device the store added, deleted or modified; a modify lists a device the tree now takes.
    void OnDeviceChanged(int operation, IVMSData* record, IVMSData* oldRecord);
    void OnDeviceModified(IVMSData* newRecord, IVMSData* oldRecord);

private:
    void SetupUi();

    QLineEdit* m_filter = nullptr;
    JXCDeviceTreeView* m_tree = nullptr;
};
