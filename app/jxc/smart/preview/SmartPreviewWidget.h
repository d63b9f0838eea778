#pragma once

#include "base/JXCDispatcher.h"
#include "cell/live/PreviewParam.h"

#include "Plimsa/PageBase.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QVector>

#include <cstdint>

class CustomizeGrid;
class DeviceChanWidget;
class GroupChanWidget;
class IJXCallback;
class IVMSDataCHN;
class PreviewCellPanel;
class QVBoxLayout;
class SplitLayout;
class ViewSelectWnd;
namespace ZODUD {
class ToolBox;
}
namespace Ui {
class SmartPreviewWidget;
}

// The live-video half of a smart page: a tree of channels on the left (the group tree, or on the realtime
// face page a device tree of face smart devices) and a grid of live cells with an operation bar. Every
// channel it opens carries the smart overlay flag, so that the cells attach its smart metadata stream; for
// each it reports the channel to the page (sigCellPlayInfo) before the cells open it.
class SmartPreviewWidget : public ZODUD::PageBase, public JXCDispatcher
{
    Q_OBJECT
public:
    static constexpr int kFaceSmartPage = 118;
    static constexpr int kRightPreview = 9;
    static constexpr int kDefaultWindowLimit = 128;

    SmartPreviewWidget(QWidget* parent, int pageId);
    ~SmartPreviewWidget() override;

    // Builds the device tree on the realtime face page; any other page keeps the group tree.
    void InitDeviceTree(int pageId);
    GroupChanWidget* GetGroupChanWidget() const { return m_groupTree; }
    DeviceChanWidget* GetDeviceTree() const { return m_deviceTree; }
    PreviewCellPanel* GetCellPanel() const { return m_cellPanel; }
    QVBoxLayout* GetPanelViewLayout() const;
    Ui::SmartPreviewWidget* GetUi() const { return m_ui; }
    void SetSmartCallback(IJXCallback* callback);
    void SetPanelFullScreen(bool fullScreen);
    void SetDeviceTreeVisible(bool visible);
    // Full screen hides the full-screen button, the left panel and its toggle; leaving shows them again, the
    // left panel only when it was shown.
    void ShowFullScreenControls(bool show, bool leftPanel);
    void SetGroupTreeOption(int option);
    bool IsLeftPanelShown() const { return m_leftShown; }
    void SetWindowLimit(int limit) { m_windowLimit = limit; }
    int GetWindowLimit() const { return m_windowLimit; }
    // 1 shows the face snapshot button, 2 both face buttons, anything else hides both.
    void SetSnapButtonsMode(int mode);
    // Every smart stream stops now: the page that handed the callback is going.
    void StopSmartStreams();

    int OnDataChangeEvent(VMSAppEvent*) override { return 0; }

signals:
    void sigFullScreen();
    void sigExitFullScreen();
    void sigClearPanel();
    void sigCellPlayInfo(int devId, int chnId, int chnIdx);

public slots:
    void OnAddChannel(const QString& text);
    void OnAddChannelIndex(int index, const QString& text);
    void OnCloseAll();
    void ShowViewSelect();
    void OnSelectView(int count);
    void OnSelectCustomizedGrid(int position);
    void OnEditCustomizeGrid();
    void OnLayoutChanged(unsigned layoutId);
    void UpdatePageLabel();
    void ToggleLeftPanel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitWidget();
    void OpenDeviceChannel(IVMSDataCHN* channel, int index);
    void OpenGroup(uint32_t groupId, int start);
    void OpenGroupChannels(uint32_t groupId, const QList<uint32_t>& ids, int start);
    // Tells the operator about refused items, reports the allowed ones and opens them.
    void OpenGranted(const QVector<CellPlayInfo>& params, int counted, int denied, int start);
    void ApplyLayout(const SplitLayout& layout);

    Ui::SmartPreviewWidget* m_ui;
    ZODUD::ToolBox* m_toolBox = nullptr;
    GroupChanWidget* m_groupTree = nullptr;
    DeviceChanWidget* m_deviceTree = nullptr;
    PreviewCellPanel* m_cellPanel = nullptr;
    ViewSelectWnd* m_viewSelect = nullptr;
    CustomizeGrid* m_layoutEditor = nullptr;
    int m_windowLimit = kDefaultWindowLimit;
    bool m_leftShown = true;
    // the left-panel toggle's icons, loaded once
    QIcon m_retractIcon;
    QIcon m_expandIcon;
};
