#pragma once

#include "Plimsa/VideoPanel.h"
#include "Plimsa/VideoPanelGrid.h"

#include <QPixmap>

#include <cstdint>

class CPacket;
class PictureLoader;
class QPainter;

// One window of the picture viewer: it holds one decoded picture from a fetched packet, or shows that it
// waits, or that the last fetch failed over an earlier picture.
class PicturePanelGrid : public ZODUD::VideoPanelGrid
{
    Q_OBJECT

public:
    // State flags.
    enum : uint32_t { kStateSelected = 0x8 };
    // Position hints: the grid reaches the panel's right / bottom edge, where it draws the outer line (inside
    // the panel a grid's left and top lines part it from its neighbours).
    enum : uint32_t { kHintRightEdge = 0x4, kHintBottomEdge = 0x8 };

    // A window of panel (its parent), at index.
    explicit PicturePanelGrid(ZODUD::VideoPanel* panel, int index = 0);
    ~PicturePanelGrid() override;

    // Holds packet (one reference of its own); null only lets the held one go.
    void SetPacket(CPacket* packet);
    // Decodes the held packet into the picture, scaled to the window, off the GUI thread: the picture and
    // the waiting state change when it is ready (pictureDecoded); nothing without a packet.
    void DecodePacket();
    // Waiting while there is no picture.
    void UpdateLoading();
    void SetErrorCode(int code) { m_errorCode = code; }
    int GetErrorCode() const { return m_errorCode; }
    void SetLoading(bool loading);
    bool IsLoading() const { return m_loading; }
    // Empties the window.
    void Close();
    // A local file shown by name: the picture goes until it is fetched.
    void SetShownFile(const QString& locator, const QString& localPath);
    const QPixmap& Picture() const { return m_picture; }
    const QString& Locator() const { return m_locator; }
    const QString& LocalPath() const { return m_localPath; }
    // Bumped at every decoded picture (the slide show's measure).
    quint64 DecodedCount() const { return m_decoded; }

    uint32_t GetState() const { return m_state; }
    void SetState(uint32_t flags, bool on);
    uint32_t PositionHint() const { return m_positionHint; }
    void SetPositionHint(uint32_t hint) { m_positionHint = hint; }
    // Inside the grid's left and top lines (two pixels wide while it is selected).
    QRect GetBorderRect() const;
    // Where the content goes: a selected grid's wider frame, or the panel's outer line, takes the right and
    // bottom edge.
    QRect GetContentRect() const;
    // Background, then the waiting text, the error text or the picture scaled into rect.
    void DrawContent(QPainter* painter, const QRect& rect);

signals:
    // A decode asked for by DecodePacket ended (with a picture or without).
    void pictureDecoded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_locator;
    QString m_localPath;
    QPixmap m_picture;
    int m_errorCode = 0;
    CPacket* m_packet = nullptr;
    PictureLoader* m_loader;
    bool m_loading = false;
    quint64 m_decoded = 0;
    uint32_t m_state = 0;
    uint32_t m_positionHint = 0;
};

// The grid of picture windows of the picture playback page: a video panel whose windows hold pictures.
// Layout, selection and full screen are the panel's; a press selects a window, framed while the layout has
// several.
class PictureViewerPanel : public ZODUD::VideoPanel
{
    Q_OBJECT

public:
    // The kind of window this panel makes.
    static constexpr int kPictureGridType = 4;

    explicit PictureViewerPanel(QWidget* parent = nullptr);

    using ZODUD::VideoPanel::SetGridLayout;
    void SetGridLayout(const ZODUD::VideoPanelLayout& layout, int page = -1, int count = -1) override;
    int GetGridCount() const { return GetGridLayout().GetGridCount(); }
    // The window of that index, or null.
    PicturePanelGrid* GetIndexGrid(int index) const override;
    using ZODUD::VideoPanel::CloseGrid;
    int CloseGrid(ZODUD::VideoPanelGrid* window, bool flag) override;
    void CloseGrid(int index, bool flag);
    // Every window of the layout empties.
    void ClosePanel() override;
    // A new window of the panel (made as the layout needs them).
    PicturePanelGrid* CreateGrid() override;
    // The selected window, framed while the layout has several.
    void SelectGrid(int index);
    int GetSelectedIndex() const;

private:
    // Frames the selected window and tells each window whether it reaches the right or bottom edge.
    void MarkGrids();
};
