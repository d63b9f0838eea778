#include "Plimsa/NavigationButton.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace {
constexpr int kTileSize = 130;
constexpr int kIconSize = 48;
constexpr int kWideWidth = 270;
constexpr int kWideHeight = 64;
} // namespace

NavigationButton::NavigationButton(QWidget* parent) : QToolButton(parent)
{
    setMinimumSize(kTileSize, kTileSize);
    setIconSize(QSize(kIconSize, kIconSize));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [this]() { emit clicked(m_id); });
}

NavigationButtonH::NavigationButtonH(QWidget* parent) : NavigationButton(parent)
{
    setMinimumSize(kWideWidth, kWideHeight);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

SubPreviewButton::SubPreviewButton(QWidget* parent) : NavigationButton(parent) {}

void SubPreviewButton::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(tr("K0062_Open"), this, [this]() { emit NavigationButton::clicked(buttonID()); });
    menu.addAction(tr("K0863_BindScreen"), this, &SubPreviewButton::SignalSetPreviewScreen);
    menu.addAction(tr("K0063_Recall"), this, &SubPreviewButton::SignalPreviewRecall);
    menu.addSeparator();
    menu.addAction(tr("K0008_Delete"), this, &SubPreviewButton::SignalDeletePreview);
    menu.exec(event->globalPos());
}
