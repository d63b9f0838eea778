#pragma once

#include "Plimsa/DragableTreeView.h"

#include <memory>

class DevNodeCreator;
class DeviceTreeModel;
class IVMSData;
class IVMSList;
class JXCDragDropMessage;

// The device and channel tree: loads devices through its node creator, keeps them current, filters by
// text and turns an online row into a drag message.
class JXCDeviceTreeView : public DragableTreeView
{
    Q_OBJECT
public:
    explicit JXCDeviceTreeView(QWidget* parent = nullptr);
    ~JXCDeviceTreeView() override;

    void LoadDevices(IVMSList* devices);
    // -1 for null, a device already present or one the creator refuses; 0 when added.
    int AddDevice(IVMSData* device);
    bool HasDevice(const IVMSData* record) const;
    int RemoveDevice(IVMSData* device);
    int UpdateDevice(IVMSData* newRecord, IVMSData* oldRecord);
    void UpdateChannel(IVMSData* newRecord, IVMSData* oldRecord);
    // A channel stored or deleted after its device was listed (a recorder's channels follow the recorder).
    void AddChannel(IVMSData* record);
    void RemoveChannel(IVMSData* record);
    // Shows devices whose name contains the text (any case) with the channels that contain it (exact
    // case), and devices holding such channels. The text is taken literally.
    void SetFilterText(const QString& text);
    void Clear();
    // Takes ownership.
    void SetNodeCreator(DevNodeCreator* creator);
    void SetCreatorFlags(int flags);
    DevNodeCreator* GetNodeCreator() const { return m_creator.get(); }
    DeviceTreeModel* GetModel() const { return m_model; }

    // The drag message of an online device, video channel or IP-speaker channel (one reference, the caller
    // releases it), else null.
    JXCDragDropMessage* GenerateDragMessage(const QModelIndex& index) override;

private:
    DeviceTreeModel* m_model;
    std::unique_ptr<DevNodeCreator> m_creator;
};
