#pragma once

#include "Plimsa/FrameLessDialog.h"

#include "JXBase/RefPtr.h"

#include <memory>

class IVMSData;
class IVMSDataDEV;
class IVMSDataGRP;
class IVMSDataGRPVideoItem;
struct JXCServer;

namespace Ui {
class VideoItemEdit;
}
namespace ZODUD {
class VideoDisplayPanel;
}

// Edits one video item of a group (its name and the stream it opens) while the item plays at the top;
// confirming stores a modified copy of the whole group.
class VideoItemEdit : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 600;

    explicit VideoItemEdit(QWidget* parent = nullptr);
    ~VideoItemEdit() override;

    void SetServer(JXCServer* server) { m_server = server; }
    // Loads an item of the group (both kept, one reference each) and starts its preview.
    void SetItem(IVMSData* group, IVMSData* item);
    ZODUD::VideoDisplayPanel* GetPanel() const { return m_panel; }

signals:
    void SignalDeviceKeyChanged(int deviceId);

public slots:
    void on_comboBoxStreamType_currentIndexChanged(int index);
    void on_checkBox_stateChanged(int state);
    void on_btnOk_clicked();
    void on_btnCopyTo_clicked();
    void on_btnCancel_clicked();
    void OnDeviceKeyChanged(int deviceId);
    void OnProtocolChanged(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void startPreview(IVMSDataGRPVideoItem* item);
    void StopPreview();
    static void Select(class QComboBox* box, int value);
    JXCServer* Server() const;

    std::unique_ptr<Ui::VideoItemEdit> m_ui;
    RefPtr<IVMSDataGRP> m_group;
    RefPtr<IVMSDataGRPVideoItem> m_item;
    RefPtr<IVMSDataDEV> m_device;
    ZODUD::VideoDisplayPanel* m_panel;
    JXCServer* m_server = nullptr;
};
