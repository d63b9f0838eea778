/*
 * Shows fetched pictures in a grid of windows, each decoding its own packet and painting its own
 * lines. A caller names the file with SetShownFile, hands over the data with SetPacket and then
 * calls DecodePacket; the loader's result sets the picture, ends or renews the waiting state and
 * emits pictureDecoded. The panel adds selection and layout: whenever either changes through it,
 * MarkGrids works out which window is framed and which ones touch the outer edge. Painting reads
 * these flags to decide how much room the picture gets.
 */
#include "playback/classic/picture/PictureViewerPanel.h"

#include "playback/classic/picture/PictureText.h"

#include "base/PictureLoader.h"

#include "VAZavu/CPacket.h"

#include <QGridLayout>
#include <QImage>
#include <QPainter>

using PictureText::Tr;

namespace {
const QColor kBackground(0x20, 0x20, 0x20);
const QColor kFrame(0x50, 0x50, 0x50);
const QColor kSelectedFrame(0x2e, 0x8b, 0xe6);
// Width of the selected grid's frame.
constexpr int kSelectedLine = 2;
} // namespace

PicturePanelGrid::PicturePanelGrid(ZODUD::VideoPanel* panel, int index)
    : ZODUD::VideoPanelGrid(index, panel), m_loader(new PictureLoader(this))
{
    SetPanel(panel);
    // Qt does not clear the background of such a widget, so paintEvent has to cover the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PicturePanelGrid::~PicturePanelGrid()
{
    // Gives back the reference that SetPacket took.
    SetPacket(nullptr);
}

void PicturePanelGrid::SetPacket(CPacket* packet)
{
    if (m_packet)
        m_packet->Release();
    m_packet = packet;
    if (m_packet)
        m_packet->AddRef();
}

void PicturePanelGrid::DecodePacket()
{
    if (!m_packet)
        return;
    // The size is read here, before the work is handed over, because a widget may be asked for it
    // on the GUI thread alone.
    const QSize box = size();
    m_loader->Run(
        [bytes = m_packet->FrameGetBuffer(), box] {
            const QImage image = OutsidePicture::Decode(bytes, box);
            // The sides keep their ratio: an 800x400 image for a 400x400 window becomes 400x200.
            return image.isNull() ? image : image.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
        },
        [this](const QImage& image) {
            // a packet that is no picture leaves no picture: the window waits again
            m_picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
            if (!image.isNull())
                ++m_decoded;
            // The waiting state depends on m_picture, so it is worked out after the picture is set
            // and before the signal, whose receivers then see both up to date.
            UpdateLoading();
            emit pictureDecoded();
        });
}

void PicturePanelGrid::UpdateLoading()
{
    SetLoading(m_picture.isNull());
}

void PicturePanelGrid::SetLoading(bool loading)
{
    m_loading = loading;
    update();
}

void PicturePanelGrid::Close()
{
    // The loader is cancelled first, since a decode ending later would fill the emptied window
    // again. Unlike SetShownFile, this also switches the waiting off, so a closed window shows
    // bare background and no waiting text. The held packet and the error code are left as they
    // are.
    m_loader->Cancel();
    m_locator.clear();
    m_localPath.clear();
    m_loading = false;
    m_picture = QPixmap();
    update();
}

void PicturePanelGrid::SetShownFile(const QString& locator, const QString& localPath)
{
    // Work for the previous file must not deliver its picture under the new name.
    m_loader->Cancel();
    m_locator = locator;
    m_localPath = localPath;
    m_picture = QPixmap();
    UpdateLoading();
}

void PicturePanelGrid::SetState(uint32_t flags, bool on)
{
    const uint32_t state = on ? (m_state | flags) : (m_state & ~flags);
    // No repaint when nothing changes, which matters because MarkGrids sets the state of every
    // window each time.
    if (state == m_state)
        return;
    m_state = state;
    update();
}

QRect PicturePanelGrid::GetBorderRect() const
{
    const int line = (m_state & kStateSelected) ? kSelectedLine : 1;
    return rect().adjusted(line, line, 0, 0);
}

QRect PicturePanelGrid::GetContentRect() const
{
    // A selected 100x80 window has a border rect of 98x78 and a content rect of 96x76, which
    // leaves two pixels on each side. Unselected, it loses one pixel at the left and top, and one
    // more on the right or bottom where it reaches the panel's edge.
    const QRect border = GetBorderRect();
    if (m_state & kStateSelected)
        return border.adjusted(0, 0, -kSelectedLine, -kSelectedLine);
    return border.adjusted(0, 0, (m_positionHint & kHintRightEdge) ? -1 : 0,
                           (m_positionHint & kHintBottomEdge) ? -1 : 0);
}

void PicturePanelGrid::DrawContent(QPainter* painter, const QRect& rect)
{
    // Uses the background and pen the caller has set on the painter.
    painter->fillRect(rect, painter->background());
    const auto centred = [&](const QString& text) {
        // The text starts half its width left of the middle: centre 200 and width 100 start it at
        // 150. The vertical middle is the text's baseline.
        const int width = painter->fontMetrics().horizontalAdvance(text);
        painter->drawText(rect.center().x() - width / 2, rect.center().y(), text);
    };
    if (m_loading) {
        centred(Tr("K3519_DownloadWaiting"));
    } else if (!m_picture.isNull()) {
        // The error text needs an earlier picture to be present. A window with neither picture nor
        // waiting state keeps the plain background.
        if (m_errorCode != 0) {
            centred(Tr("K3522_MsgDownloadFileErr"));
        } else {
            painter->drawPixmap(rect, m_picture);
        }
    }
}

void PicturePanelGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole window is filled with the line colour first; the content then covers the inside,
    // and what stays visible is the frame. The clip keeps the content from painting over it.
    painter.fillRect(rect(), (m_state & kStateSelected) ? kSelectedFrame : kFrame);
    painter.setBackground(kBackground);
    painter.setPen(Qt::white);
    painter.setClipRect(GetContentRect());
    DrawContent(&painter, GetContentRect());
}

PictureViewerPanel::PictureViewerPanel(QWidget* parent) : ZODUD::VideoPanel(kPictureGridType, parent)
{
    setObjectName(QStringLiteral("PictureViewerPanel"));
    setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    // The index sent along is ignored, since MarkGrids asks the panel for the selected window.
    connect(this, &ZODUD::VideoPanel::SignalGridSelected, this, [this](int) { MarkGrids(); });
    if (const ZODUD::VideoPanelLayout* one = ZODUD::VideoPanelLayout::GetPredefinedLayout(1))
        SetGridLayout(*one);
}

void PictureViewerPanel::SetGridLayout(const ZODUD::VideoPanelLayout& layout, int page, int count)
{
    // The base arranges the windows first, so that the spacing and marks below apply to the new
    // arrangement.
    ZODUD::VideoPanel::SetGridLayout(layout, page, count);
    // the windows draw their own lines: they touch
    if (auto* grid = qobject_cast<QGridLayout*>(this->layout()))
        grid->setSpacing(0);
    MarkGrids();
}

PicturePanelGrid* PictureViewerPanel::CreateGrid()
{
    auto* grid = new PicturePanelGrid(this, GridCount());
    grid->setObjectName(QStringLiteral("picture_grid_%1").arg(GridCount()));
    return grid;
}

void PictureViewerPanel::SelectGrid(int index)
{
    SetCurrentGrid(index);
    MarkGrids();
}

int PictureViewerPanel::GetSelectedIndex() const
{
    const ZODUD::VideoPanelGrid* current = GetCurrentGrid();
    // Without a current window the answer is 0, the first index, so callers get no negative value
    // from here.
    return current ? current->Index() : 0;
}

PicturePanelGrid* PictureViewerPanel::GetIndexGrid(int index) const
{
    return qobject_cast<PicturePanelGrid*>(ZODUD::VideoPanel::GetIndexGrid(index));
}

int PictureViewerPanel::CloseGrid(ZODUD::VideoPanelGrid* window, bool /*flag*/)
{
    auto* grid = qobject_cast<PicturePanelGrid*>(window);
    // A null window or one of another kind is refused with -1 and left untouched.
    if (!grid)
        return -1;
    grid->Close();
    return 0;
}

void PictureViewerPanel::CloseGrid(int index, bool flag)
{
    if (PicturePanelGrid* grid = GetIndexGrid(index))
        CloseGrid(grid, flag);
}

void PictureViewerPanel::ClosePanel()
{
    for (int i = 0; i < GetGridCount(); ++i)
        CloseGrid(i, true);
}

void PictureViewerPanel::MarkGrids()
{
    const ZODUD::VideoPanelLayout layout = GetGridLayout();
    const int selected = GetSelectedIndex();
    for (int i = 0; i < GridCount(); ++i) {
        PicturePanelGrid* grid = GetIndexGrid(i);
        const std::optional<CellRect> cell = layout.GetCellRect(i);
        if (!grid || !cell)
            continue;
        uint32_t hint = 0;
        // In a layout of 3 columns, a cell at column 2 with width 1 and a cell at column 1 with
        // width 2 both reach 3, so both touch the right edge.
        if (cell->x + cell->width >= layout.GetColumns())
            hint |= PicturePanelGrid::kHintRightEdge;
        if (cell->y + cell->height >= layout.GetRows())
            hint |= PicturePanelGrid::kHintBottomEdge;
        grid->SetPositionHint(hint);
        // The flag is set or cleared on each window, so the old selection loses its frame in the
        // same pass. A single window gets no frame.
        grid->SetState(PicturePanelGrid::kStateSelected, i == selected && GridCount() > 1);
    }
}
