#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <QList>

class DeviceTreeView;
class IVMSDataDEV;

// Chooses the channels of a device that face comparison tasks are copied to.
class TaskCopyTo : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit TaskCopyTo(QWidget* parent = nullptr);

    void SetDevice(IVMSDataDEV* device);
    // Appends the channel index of every checked video channel; answers the number of checked items the tree
    // gives, of every kind (0 when nothing is checked).
    int GetCheckedChannels(QList<int32_t>& channels) const;
    DeviceTreeView* Tree() const { return m_tree; }

    // The frame's own confirmation: the dialog closes as confirmed (1).
    void OnConfirm() override;

private:
    DeviceTreeView* m_tree;
};
