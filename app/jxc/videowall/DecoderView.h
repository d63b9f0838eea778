#pragma once

#include "videowall/VideoWall.h"

#include "ZOZizIRI/JXCGIVideoWall.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class IVMSData;
class IVMSDataCHN;
class QPushButton;

namespace Ui {
class DecoderView;
}

// The view of a video wall that shows its windows and sends every decoder command. Views nest: a view laid
// out as a grid owns one child view per cell. On the wall page (kind 1) the wall's children are its wall
// windows and theirs the panes a decoder splits a wall window into; a camera dropped on a pane is bound to
// it. In the wall editor (kind 2) one level of cells takes decoder outputs. The wall list shows a view as a
// passive preview of a wall's grid.
//
// Decoder commands run on the decoder's queue (DecoderQueue); each answers true when it was sent (false
// when it was refused before any call) and applies its outcome when the decoder's answer is back.
class DecoderView : public QWidget
{
    Q_OBJECT
public:
    explicit DecoderView(QWidget* parent = nullptr);
    ~DecoderView() override;

    // ---- Structure and layout ----
    void SetKind(int kind) { m_kind = kind; }
    int GetKind() const { return m_kind; }
    void SetSelectable(bool selectable);
    bool IsSelectable() const { return m_selectable; }
    bool IsSelected() const { return m_selected; }
    void SetPlaceholderShown(bool shown) { m_placeholder = shown; }
    DecoderView* EnsureChild(int n);
    void SetGrid(int columns, int rows);
    void LayoutEight();
    void SetSplitMode(int mode);
    void ClearChildren();
    DecoderView* GetChild(unsigned i) const;
    int ChildCount() const { return m_children.size(); }
    QList<DecoderView*> CollectChildren() const { return m_children; }
    DecoderView* GetSelectedChild() const;
    // The window the view shows; a wall page's windows belong to the page.
    void SetWindow(WallWindow* window);
    WallWindow* GetWindow() const { return m_window; }
    // An editor cell's own window (freed with the cell unless taken).
    void SetOwnedWindow(std::unique_ptr<WallWindow> window);
    std::unique_ptr<WallWindow> TakeWindow();
    void SetIndex(int number) { m_number = number; }
    int GetIndex() const { return m_number; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    void SetLines(const QStringList& lines);
    const QStringList& GetLines() const { return m_lines; }
    void ShowToolbar(bool shown);
    bool IsToolbarShown() const;
    int GetPreviewMode() const { return m_previewMode; }
    // The last binding of a pane (its password cleared once sent), or null.
    const WallBindParam* GetBindRecord() const { return m_bindRecord.get(); }
    const std::vector<WallWindowState>& GetStateList() const { return m_states; }
    QPushButton* UnbindButton() const;

    // ---- Decoder commands ----
    bool BindDecoderOutput(IVMSDataCHN* channel);
    bool BindChannel(IVMSDataCHN* channel);
    bool ChangePreviewMode(int mode);
    bool ClearPane(int wallWindowId, int number);
    // Sends the switch when the pane was bound here; its outcome is not looked at, and it answers false.
    bool SetChannelDecoding(bool on);
    bool RefreshStatus();
    bool RemoveWindow();
    bool IsOutputTaken(uint32_t deviceId, int channelIndex) const;
    void StartWallCfgQuery();
    static bool SwitchSelectedDecoding(DecoderView* view, bool on);

    // The decoder's side of the wall commands, by its CGI address; they block, so they run on the decoder's
    // queue (any thread but the GUI thread).
    static int ModifyWallConfig(const QByteArray& url, int rows, int columns);
    static int GetWallConfig(const QByteArray& url, WallConfig* config);
    static int UnbindWallWindows(const QByteArray& url, const WallConfig& config);
    static int BindOutputToWall(const QByteArray& url, int outputId, int wallWindowId);
    static int QueryWallWindows(const QByteArray& url, std::vector<WallWindowState>* windows);
    // A status query's work: the decoder's wall windows and the call's result.
    static std::pair<int, std::vector<WallWindowState>> GetWallCfgTask(const QByteArray& url);
    static QByteArray GetDecoderCgiUrl(uint32_t deviceId);
    // Binds what a tree row holds: a device's first video channel, a channel, a group item's channel, or
    // each channel of a group in turn.
    void DropRecord(const IVMSData* record);

signals:
    void onGetWallCfg();

public slots:
    void OnUnBindClick();
    void OnMenuPopup(QPoint pos);
    void OnUnbindTrigger(bool check);
    void OnStartDecodeTrigger(bool check);
    void OnStopDecodeTrigger(bool check);
    void OnGetWallCfg();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void InitView();
    void Bind(IVMSDataCHN* channel);
    // Whether the user may put the channel on the wall; the refusal's notice when not.
    bool MayShow(uint32_t channelId, uint32_t groupId) const;
    // Applies a wall window list to this view's panes (kind 1) or window (kind 2).
    void ApplyRefresh(const std::vector<WallWindowState>& windows);
    void ApplyPaneState(const WallWindowState& state);
    bool WindowStillShown(const WallWindow* window) const { return window && window == m_window; }
    // The CGI address of the shown window's decoder; empty without a window or an address.
    QByteArray WindowCgiUrl() const;

    Ui::DecoderView* m_ui;
    QList<DecoderView*> m_children;
    QStringList m_lines;
    int m_columns = 0;
    int m_rows = 0;
    int m_number = 1;
    int m_kind = 1;
    bool m_selectable = true;
    bool m_selected = false;
    bool m_placeholder = true;
    WallWindow* m_window = nullptr;
    std::unique_ptr<WallWindow> m_ownedWindow;
    std::unique_ptr<WallBindParam> m_bindRecord;
    int m_previewMode = 0;
    std::vector<WallWindowState> m_states;
    bool m_queryPending = false;
    // Outputs being placed in an editor cell, taken before the decoder answers.
    uint32_t m_pendingDevice = 0;
    int m_pendingChannel = -1;
    QColor m_border;
    QColor m_fill;
    QColor m_selectedBorder;
    QColor m_selectedFill;
    QPixmap m_picture;
};
