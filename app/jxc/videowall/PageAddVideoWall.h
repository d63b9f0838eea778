#pragma once

#include "base/JXCDispatcher.h"

#include "Plimsa/FrameLessDialog.h"

#include <QString>

#include <cstdint>
#include <memory>

class DecoderView;
class DeviceTreeView;
class IVMSDataCHN;
class IVMSList;
struct VideoWall;

namespace Ui {
class PageAddVideoWall;
}

// The modal editor of a video wall: the decoders in a device tree on the left, on the right a grid of
// columns x rows cells (1 to 9 each) that take decoder outputs by drag and drop. Confirm hands the grid and
// the placed windows to the wall the page gave the dialog; nothing is stored here.
class PageAddVideoWall : public ZODUD::FrameLessDialog, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kWidth = 1200;
    static constexpr int kMinSide = 1;
    static constexpr int kMaxSide = 9;

    // The int is not used (the page passes the new wall's id).
    PageAddVideoWall(int id, QWidget* parent);
    ~PageAddVideoWall() override;

    void SetWallName(const QString& name);
    // A wall made for this dialog (adding): the dialog frees it on Cancel, the page takes it after Confirm.
    void SetWall(std::unique_ptr<VideoWall> wall);
    // A wall of the page (editing): kept, not owned; Confirm changes it in place, Cancel leaves it to the page.
    void SetWall(VideoWall* wall);
    // Null after Cancel of a new wall.
    VideoWall* GetWall() const { return m_wall; }
    // The new wall, once confirmed.
    std::unique_ptr<VideoWall> TakeWall();

    DecoderView* GetEditorView() const { return m_view; }
    DeviceTreeView* GetDecoderTree() const;
    Ui::PageAddVideoWall* GetForm() const { return m_ui; }
    static bool IsAutoBind() { return s_autoBind; }

    int OnDataChangeEvent(VMSAppEvent* event) override;

public slots:
    void OnConfirClick();
    void OnCancelClick();
    void OnEditClick();
    void OnOneKeyBindClick();
    void OnUnBindAllClick();
    void OnSearchTextChanged(QString text);
    void OnWallNameTextChanged(QString text);
    void OnAutoBindChecked(bool check);

private:
    void InitDialog();
    void SetTexts();
    void LoadDecoderTree();
    static void FilterDecoders(IVMSList* devices);
    void BindOutputToCell(IVMSDataCHN* channel, int cell);
    static QByteArray GetDecoderCgiUrl(uint32_t deviceId);
    // Reads a decoder's wall configuration and drops it.
    void QueryWallConfig(uint32_t deviceId);
    int OnDeviceChanged(VMSAppEvent* event);

    Ui::PageAddVideoWall* m_ui;
    DecoderView* m_view = nullptr;
    VideoWall* m_wall = nullptr;
    std::unique_ptr<VideoWall> m_ownedWall;
    // Shared by every editor of the process; the next dialog's check box shows it.
    static bool s_autoBind;
};
