#include "playback/classic/picture/PictureViewerPanel.h"

#include "playback/classic/picture/PictureText.h"

#include "base/PictureLoader.h"

#include "VAZavu/CPacket.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

using PictureText::Tr;

namespace {
const QColor kBackground(0x20, 0x20, 0x20);
const QColor kFrame(0x50, 0x50, 0x50);
const QColor kSelectedFrame(0x2e, 0x8b, 0xe6);
// Width of the selected grid's frame.
constexpr int kSelectedLine = 2;
} // namespace

PicturePanelGrid::PicturePanelGrid(QWidget* parent) : QWidget(parent), m_loader(new PictureLoader(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PicturePanelGrid::~PicturePanelGrid()
{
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
    const QSize box = size();
    m_loader->Run(
        [bytes = m_packet->FrameGetBuffer(), box] {
            const QImage image = OutsidePicture::Decode(bytes, box);
            return image.isNull() ? image : image.scaled(box, Qt::KeepAspectRatio, Qt::FastTransformation);
        },
        [this](const QImage& image) {
            // a packet that is no picture leaves no picture: the window waits again
            m_picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
            if (!image.isNull())
                ++m_decoded;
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
    m_loader->Cancel();
    m_locator.clear();
    m_localPath.clear();
    m_loading = false;
    m_picture = QPixmap();
    update();
}

void PicturePanelGrid::SetShownFile(const QString& locator, const QString& localPath)
{
    m_loader->Cancel();
    m_locator = locator;
    m_localPath = localPath;
    m_picture = QPixmap();
    UpdateLoading();
}

void PicturePanelGrid::SetState(uint32_t flags, bool on)
{
    const uint32_t state = on ? (m_state | flags) : (m_state & ~flags);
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
    const QRect border = GetBorderRect();
    if (m_state & kStateSelected)
        return border.adjusted(0, 0, -kSelectedLine, -kSelectedLine);
    return border.adjusted(0, 0, (m_positionHint & kHintRightEdge) ? -1 : 0,
                           (m_positionHint & kHintBottomEdge) ? -1 : 0);
}

void PicturePanelGrid::DrawContent(QPainter* painter, const QRect& rect)
{
    painter->fillRect(rect, painter->background());
    const auto centred = [&](const QString& text) {
        const int width = painter->fontMetrics().horizontalAdvance(text);
        painter->drawText(rect.center().x() - width / 2, rect.center().y(), text);
    };
    if (m_loading) {
        centred(Tr("K3519_DownloadWaiting"));
    } else if (!m_picture.isNull()) {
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
    painter.fillRect(rect(), (m_state & kStateSelected) ? kSelectedFrame : kFrame);
    painter.setBackground(kBackground);
    painter.setPen(Qt::white);
    painter.setClipRect(GetContentRect());
    DrawContent(&painter, GetContentRect());
}

void PicturePanelGrid::mousePressEvent(QMouseEvent* event)
{
    emit SignalPressed(this);
    QWidget::mousePressEvent(event);
}

PictureViewerPanel::PictureViewerPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureViewerPanel"));
    setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    if (const SplitLayout* one = GetSplitLayout(1))
        SetGridLayout(*one);
}

void PictureViewerPanel::SetGridLayout(const SplitLayout& layout)
{
    if (!layout.IsValid())
        return;
    m_layout = layout;
    while (m_grids.size() < m_layout.GetCellCount())
        m_grids.append(CreateGrid());
    while (m_grids.size() > m_layout.GetCellCount())
        delete m_grids.takeLast();
    SelectGrid(m_selected < m_grids.size() ? m_selected : 0);
    PlaceGrids();
}

PicturePanelGrid* PictureViewerPanel::CreateGrid()
{
    auto* grid = new PicturePanelGrid(this);
    grid->setObjectName(QStringLiteral("picture_grid_%1").arg(m_grids.size()));
    connect(grid, &PicturePanelGrid::SignalPressed, this,
            [this](PicturePanelGrid* pressed) { SelectGrid(m_grids.indexOf(pressed)); });
    return grid;
}

void PictureViewerPanel::SelectGrid(int index)
{
    if (index < 0 || index >= m_grids.size())
        return;
    m_selected = index;
    for (int i = 0; i < m_grids.size(); ++i)
        m_grids[i]->SetState(PicturePanelGrid::kStateSelected, i == m_selected && m_grids.size() > 1);
}

PicturePanelGrid* PictureViewerPanel::GetIndexGrid(int index) const
{
    return index >= 0 && index < m_grids.size() ? m_grids.at(index) : nullptr;
}

void PictureViewerPanel::CloseGrid(int index, bool)
{
    if (PicturePanelGrid* grid = GetIndexGrid(index))
        grid->Close();
}

void PictureViewerPanel::ClosePanel()
{
    for (int i = 0; i < GetGridCount(); ++i)
        CloseGrid(i, true);
}

void PictureViewerPanel::FullScreen(QScreen* screen)
{
    if (m_fullScreen)
        return;
    m_home = parentWidget();
    m_fullScreen = true;
    setParent(nullptr);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    if (screen)
        setGeometry(screen->geometry());
    showFullScreen();
    setFocus();
}

void PictureViewerPanel::ExitFullScreen()
{
    if (!m_fullScreen)
        return;
    m_fullScreen = false;
    setParent(m_home);
    setWindowFlags(Qt::Widget);
    show();
    emit SignalPanelExitFullScreen();
}

void PictureViewerPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceGrids();
}

void PictureViewerPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_fullScreen) {
        ExitFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PictureViewerPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_fullScreen) {
        ExitFullScreen();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void PictureViewerPanel::PlaceGrids()
{
    for (int i = 0; i < m_grids.size(); ++i) {
        const std::optional<CellRect> cell = m_layout.GetCellRect(i);
        if (!cell)
            continue;
        uint32_t hint = 0;
        if (cell->x + cell->width >= m_layout.GetColumns())
            hint |= PicturePanelGrid::kHintRightEdge;
        if (cell->y + cell->height >= m_layout.GetRows())
            hint |= PicturePanelGrid::kHintBottomEdge;
        m_grids[i]->SetPositionHint(hint);
        m_grids[i]->setGeometry(m_layout.GetPixelRect(size(), *cell));
        m_grids[i]->show();
    }
}
