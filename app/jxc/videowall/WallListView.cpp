/*
 * Shows walls as a horizontal strip, each list entry carrying a WallListItem as its widget.
 * AddWall appends a tile and connects its signals, which pass through to this view's own signals
 * with the wall id. Positions follow the order of the AddWall calls, so RemoveAt and ItemAt take a
 * position while SetCurrent and ItemOf take an id. The walls stay with the caller, and the tiles
 * read them through plain pointers.
 */
#include "videowall/WallListView.h"

#include "ui_WallListView.h"
#include "videowall/VideoWall.h"
#include "videowall/WallListItem.h"

#include "Plimsa/DAVIrovude.h"

#include <QPainter>
#include <QStyleOption>

namespace {
const QString kBackgroundSetting = QStringLiteral("Color/ColorSelectVie");
const QString kBackgroundDefault = QStringLiteral("#F0F0F0");
const QString kListStyle = QStringLiteral(
    "QListWidget::item{ border: 1px solid #434343; } QListWidget::item:focus{ border: 1px solid #1d6dc3; }");
} // namespace

WallListView::WallListView(QWidget* parent) : QWidget(parent), m_ui(new Ui::WallListView)
{
    m_ui->setupUi(this);
    InitView();
}

WallListView::~WallListView()
{
    delete m_ui;
}

void WallListView::InitView()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Window,
                     QColor(DAVIrovude::GetAppSettings(kBackgroundSetting, kBackgroundDefault).toString()));
    setPalette(colours);
    // Without this the window colour set above would not be painted by the widget itself.
    setAutoFillBackground(true);
    QListWidget* list = m_ui->listView;
    list->setViewMode(QListView::ListMode);
    list->setFlow(QListView::LeftToRight);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setResizeMode(QListView::Adjust);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    list->setStyleSheet(kListStyle);
}

void WallListView::AddWall(VideoWall* wall)
{
    auto* item = new WallListItem(m_ui->listView);
    item->setFixedSize(kTileSize, kTileSize);
    item->SetWall(wall);
    connect(item, &WallListItem::onDelete, this, &WallListView::OnDelete);
    connect(item, &WallListItem::onUpdate, this, &WallListView::OnUpdate);
    connect(item, &WallListItem::onApply, this, &WallListView::OnApply);
    // Joined signal to signal; the other three go through slots that do the same.
    connect(item, &WallListItem::onRename, this, &WallListView::onRename);
    // Giving the list as parent appends the entry, which must be in the list before setItemWidget
    // can place the tile on it.
    auto* entry = new QListWidgetItem(m_ui->listView);
    // The entry is larger than the tile: 210 against 160 leaves 50 pixels each way.
    entry->setSizeHint(QSize(kEntrySize, kEntrySize));
    m_ui->listView->setItemWidget(entry, item);
}

void WallListView::SetCurrent(int id)
{
    for (int i = 0; i < m_ui->listView->count(); ++i) {
        // Every tile is told, so the one marked before clears itself when the id is not its own.
        if (WallListItem* item = ItemAt(i))
            item->SetCurrent(id);
    }
}

void WallListView::RemoveAt(int i)
{
    if (i < 0 || i >= m_ui->listView->count())
        return;
    // takeItem hands the entry to the caller, who has to delete it. The wall itself is not
    // touched.
    delete m_ui->listView->takeItem(i);
}

int WallListView::Count() const
{
    return m_ui->listView->count();
}

WallListItem* WallListView::ItemAt(int i) const
{
    // Null when the entry carries no tile, which is why callers test the result.
    return qobject_cast<WallListItem*>(m_ui->listView->itemWidget(m_ui->listView->item(i)));
}

WallListItem* WallListView::ItemOf(int id) const
{
    for (int i = 0; i < Count(); ++i) {
        WallListItem* item = ItemAt(i);
        // Ids are compared as int, the type the signals carry. The wall is read here, so a tile
        // must be removed before its wall is destroyed.
        if (item && item->GetWall() && static_cast<int>(item->GetWall()->id) == id)
            return item;
    }
    return nullptr;
}

void WallListView::OnDelete(int id)
{
    emit onDelete(id);
}

void WallListView::OnUpdate(int id)
{
    emit onUpdate(id);
}

void WallListView::OnApply(int id)
{
    emit onApply(id);
}

void WallListView::leaveEvent(QEvent* event)
{
    hide();
    QWidget::leaveEvent(event);
}

void WallListView::paintEvent(QPaintEvent*)
{
    // A plain QWidget subclass does not draw a style sheet background by itself; the style is
    // asked to paint it here.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
