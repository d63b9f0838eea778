#include "playback/classic/picture/PictureViewerPanel.h"

#include "playback/classic/picture/PictureText.h"

#include "base/OutsidePicture.h"

#include "VAZavu/CPacket.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>

using PictureText::Tr;

PicturePanelGrid::PicturePanelGrid(QWidget* parent) : QWidget(parent)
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
    const QImage image =
        OutsidePicture::DecodeRaw(m_packet->FrameGetData(), m_packet->FrameGetLength(), size());
    if (image.isNull())
        return;
    m_picture = QPixmap::fromImage(image.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    ++m_decoded;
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
    m_locator.clear();
    m_localPath.clear();
    m_loading = false;
    m_picture = QPixmap();
    update();
}

void PicturePanelGrid::SetShownFile(const QString& locator, const QString& localPath)
{
    m_locator = locator;
    m_localPath = localPath;
    m_picture = QPixmap();
    UpdateLoading();
}

void PicturePanelGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), QColor(0x20, 0x20, 0x20));
    painter.setPen(QColor(0x50, 0x50, 0x50));
    painter.drawRect(area);
    painter.setPen(Qt::white);
    const auto centred = [&](const QString& text) {
        const int width = painter.fontMetrics().horizontalAdvance(text);
        painter.drawText(area.center().x() - width / 2, area.center().y(), text);
    };
    if (m_loading) {
        centred(Tr("K3519_DownloadWaiting"));
    } else if (!m_picture.isNull()) {
        if (m_errorCode != 0) {
            centred(Tr("K3522_MsgDownloadFileErr"));
        } else {
            const QSize fitted = m_picture.size().scaled(area.size() - QSize(2, 2), Qt::KeepAspectRatio);
            QRect target(QPoint(0, 0), fitted);
            target.moveCenter(area.center());
            painter.drawPixmap(target, m_picture);
        }
    }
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
    while (m_grids.size() < m_layout.GetCellCount()) {
        auto* grid = new PicturePanelGrid(this);
        grid->setObjectName(QStringLiteral("picture_grid_%1").arg(m_grids.size()));
        m_grids.append(grid);
    }
    while (m_grids.size() > m_layout.GetCellCount())
        delete m_grids.takeLast();
    PlaceGrids();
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

void PictureViewerPanel::FullScreen()
{
    if (m_fullScreen)
        return;
    m_home = parentWidget();
    m_fullScreen = true;
    setParent(nullptr);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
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
        m_grids[i]->setGeometry(m_layout.GetPixelRect(size(), *cell));
        m_grids[i]->show();
    }
}
