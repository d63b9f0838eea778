/*
 * Keeps a list of result tiles and passes each batch of results through them from the blending
 * thread to the GUI thread. On the GUI thread SetPanelMode and resizeEvent work out the tile
 * geometry, add tiles and place them. On the blending thread ShowResult collects records,
 * OnResultAdded sorts them and prepares one per tile, and TakePassWork gives the prepared items
 * away as two steps, decode and then post. The two threads meet at the tile list, which m_lock
 * guards.
 */
#include "face/realtime/SmartPanel.h"

#include "face/realtime/SmartView.h"

#include "smart/records/ISmartInfo.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <memory>

namespace {
QSize DesktopSize()
{
    return QApplication::desktop()->size();
}
} // namespace

SmartPanel::SmartPanel(QWidget* parent) : ISmartPanelBase(parent)
{
    setObjectName(QStringLiteral("widgetSmartPanel"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
}

SmartPanel::~SmartPanel() = default;

void SmartPanel::SetPanelMode(int mode, int size, int kind, double ratio)
{
    m_ratio = ratio;
    m_mode = mode;
    m_kind = kind;
    if (DesktopSize().isEmpty())
        return;
    if (mode != FacePanelRules::kVerticalMode && mode != FacePanelRules::kHorizontalMode)
        return;
    // A negative size becomes 0 here, because casting -1 straight to unsigned would ask for a
    // panel of 4294967295 pixels.
    m_panelSize = size > 0 ? static_cast<unsigned>(size) : 0;
    EnsureViews();
}

int SmartPanel::EnsureViews(unsigned length)
{
    const QSize desktop = DesktopSize();
    if (length == 0) {
        if (desktop.isEmpty())
            return 0;
        length = static_cast<unsigned>(m_mode == FacePanelRules::kVerticalMode ? desktop.height()
                                                                               : desktop.width());
    }
    m_geometry = FacePanelRules::ResultTiles(m_mode, m_panelSize, m_kind, m_ratio, length);
    const int capacity = m_geometry.capacity;
    // The list only grows: with 5 tiles and a capacity of 8 three are added, while a smaller
    // capacity leaves the surplus for Relayout to deal with. Tiles made earlier keep the kind and
    // picture width they were built with.
    if (m_tiles.size() < capacity) {
        CJXGuard lock(m_lock);
        while (m_tiles.size() < capacity) {
            m_tiles.append(new SmartView(this, m_kind, m_geometry.pictureWidth));
        }
    }
    return capacity;
}

void SmartPanel::Relayout()
{
    // only this thread changes the list
    const QVector<FacePanelRules::TileSlot> places =
        FacePanelRules::ResultLayout(m_mode, m_tiles.size(), m_geometry, m_panelSize, width(), height());
    for (int i = 0; i < m_tiles.size(); ++i) {
        SmartView* tile = m_tiles[i];
        switch (places[i].action) {
        case FacePanelRules::TileSlot::Place:
            tile->setGeometry(places[i].rect);
            tile->show();
            break;
        case FacePanelRules::TileSlot::Hide:
            // Hiding also makes the tile refuse results, since SmartView::setVisible records it
            // for PrepareResult.
            tile->hide();
            break;
        case FacePanelRules::TileSlot::Keep:
            break;
        }
    }
}

SmartView* SmartPanel::GetView(int index) const
{
    return index >= 0 && index < m_tiles.size() ? m_tiles[index] : nullptr;
}

int SmartPanel::GetItemCount()
{
    CJXGuard lock(m_lock);
    return m_tiles.size();
}

void SmartPanel::ShowResult(int index, ISmartInfo* record)
{
    if (!record || index < 0)
        return;
    m_pass.push_back(RefPtr<ISmartInfo>::Share(record));
}

void SmartPanel::OnResultAdded()
{
    // newest first: the blending thread numbers the results in the order it takes them
    std::stable_sort(m_pass.begin(), m_pass.end(),
                     [](const RefPtr<ISmartInfo>& a, const RefPtr<ISmartInfo>& b) {
                         // Serials 7, 9, 8 become 9, 8, 7, so 9 goes to tile 0.
                         return a->GetSerial() > b->GetSerial();
                     });
    QVector<SmartView*> tiles;
    {
        CJXGuard lock(m_lock);
        tiles = m_tiles;
    }
    // With 5 results and 3 tiles the two oldest are dropped. A result whose tile is hidden is
    // skipped and does not move on to another tile.
    for (size_t place = 0; place < m_pass.size() && place < static_cast<size_t>(tiles.size()); ++place) {
        SmartView* tile = tiles[static_cast<int>(place)];
        SmartView::Pending prepared = tile->PrepareResult(m_pass[place].get());
        if (prepared.kind >= 0)
            m_prepared.emplace_back(tile, std::move(prepared));
    }
    m_pass.clear();
}

SmartPassWork SmartPanel::TakePassWork()
{
    if (m_prepared.empty())
        return {};
    // Both steps need the same items, and Pending holds unique_ptrs and cannot be copied, so the
    // steps share one vector.
    auto prepared =
        std::make_shared<std::vector<std::pair<SmartView*, SmartView::Pending>>>(std::move(m_prepared));
    m_prepared.clear();
    SmartPassWork work;
    // the pictures decoded with no lock held; the tiles, which live as long as the panel, get them while it
    // is still attached
    work.prepare = [prepared] {
        for (auto& item : *prepared)
            SmartView::DecodePicture(&item.second);
    };
    work.hand = [prepared] {
        // Post moves each item out, so this step can run only once and has to come after the
        // decoding.
        for (auto& item : *prepared)
            item.first->Post(std::move(item.second));
    };
    return work;
}

void SmartPanel::resizeEvent(QResizeEvent* event)
{
    ISmartPanelBase::resizeEvent(event);
    // Relayout reads the geometry and the tiles that EnsureViews settles, so it has to come
    // second.
    EnsureViews();
    Relayout();
}

void SmartPanel::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
