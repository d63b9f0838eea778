/*
 * Keeps a column of comparison tiles and lays them out for the panel's width and height.
 * EnsureViews makes the tiles and Relayout places or hides them, so a change of size calls them in
 * that order. Tiles are added but not removed while the panel lives, so a pointer handed out by
 * GetView stays valid until then.
 */
#include "face/realtime/FaceComparePanel.h"

#include "face/realtime/FaceCompareView.h"
#include "face/realtime/FacePanelRules.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QPainter>
#include <QStyleOption>

FaceComparePanel::FaceComparePanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

int FaceComparePanel::SetPanelWidth(int width)
{
    // A negative width becomes 0 before the conversion, which would otherwise turn it into a huge
    // unsigned number.
    m_panelWidth = width > 0 ? static_cast<unsigned>(width) : 0;
    EnsureViews();
    Relayout();
    return 0;
}

int FaceComparePanel::EnsureViews(unsigned desktopHeight)
{
    if (desktopHeight == 0)
        desktopHeight = static_cast<unsigned>(QApplication::desktop()->height());
    m_itemHeight = FacePanelRules::CompareItemHeight(m_panelWidth);
    const int capacity = FacePanelRules::CompareCapacity(m_panelWidth, desktopHeight);
    // The GUI thread alone changes the list, so it reads the size without the lock and takes it
    // just for appending. A smaller capacity leaves the extra tiles to Relayout.
    if (m_tiles.size() < capacity) {
        CJXGuard lock(m_lock);
        while (m_tiles.size() < capacity) {
            auto* tile = new FaceCompareView(this, m_panelWidth / 2, static_cast<int>(m_panelWidth));
            tile->resize(static_cast<int>(m_panelWidth), static_cast<int>(m_itemHeight));
            m_tiles.append(tile);
        }
    }
    return capacity;
}

void FaceComparePanel::Relayout()
{
    const QVector<FacePanelRules::TileSlot> places =
        FacePanelRules::CompareLayout(m_tiles.size(), m_panelWidth, height());
    for (int i = 0; i < m_tiles.size(); ++i) {
        switch (places[i].action) {
        case FacePanelRules::TileSlot::Place:
            m_tiles[i]->setGeometry(places[i].rect);
            m_tiles[i]->show();
            break;
        case FacePanelRules::TileSlot::Hide:
            m_tiles[i]->hide();
            break;
        case FacePanelRules::TileSlot::Keep:
            break;
        }
    }
}

int FaceComparePanel::GetViewCount()
{
    CJXGuard lock(m_lock);
    return m_tiles.size();
}

// An index past the end gives nullptr, which the caller must expect.
IFaceCompareView* FaceComparePanel::GetView(unsigned index)
{
    CJXGuard lock(m_lock);
    return index < static_cast<unsigned>(m_tiles.size()) ? m_tiles[static_cast<int>(index)] : nullptr;
}

FaceCompareView* FaceComparePanel::GetTile(int index) const
{
    return index >= 0 && index < m_tiles.size() ? m_tiles[index] : nullptr;
}

void FaceComparePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    EnsureViews();
    Relayout();
}

// A QWidget subclass that paints itself has to draw this primitive for a style sheet's background
// and border to appear.
void FaceComparePanel::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
