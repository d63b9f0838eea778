/*
 * Drives a panel of live cells from a row of layout and page buttons and describes its state as
 * text. The constructor builds the bar, creates the panel on the base's host, lays it out and only
 * then gives each cell its channel's URL. Later layout changes go through ApplyLayout, which
 * refreshes the status at once, while page changes show with the base's next poll. Cell indexes
 * count from zero inside the panel and from one in both texts.
 */
#include "CellWindow.h"

#include "../livekind/SampleLiveCell.h"
#include "../livekind/SampleLiveCtrl.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
// These are layout ids, not always cell counts: 1007 is a merged layout with six cells. The list
// feeds both the buttons and the place lines, so a new id appears in both.
constexpr int kLayouts[] = {1, 4, 6, 9, 16, 1007};
} // namespace

CellWindow::CellWindow(int channels, UrlOf urlOf, QWidget* parent)
    : PanelTestWindow(QStringLiteral("Cell panel"), parent), m_channels(channels)
{
    for (int id : kLayouts) {
        auto* button = new QPushButton(QString::number(id), this);
        // LayoutButton finds the button again by this name, so the two patterns must match.
        button->setObjectName(QStringLiteral("layout%1").arg(id));
        connect(button, &QPushButton::clicked, this, [this, id] { ApplyLayout(id); });
        Bar()->addWidget(button);
    }
    Bar()->addSpacing(20);
    m_prev = new QPushButton(QStringLiteral("< Page"), this);
    m_next = new QPushButton(QStringLiteral("Page >"), this);
    Bar()->addWidget(m_prev);
    Bar()->addWidget(m_next);
    Bar()->addStretch();

    m_panel = new SampleLivePanel(PanelHost());
    SetPanel(m_panel);
    connect(m_prev, &QPushButton::clicked, m_panel, [this] { m_panel->PrevPage(); });
    connect(m_next, &QPushButton::clicked, m_panel, [this] { m_panel->NextPage(); });
    // The layout comes before the URLs because the loop below needs the cells to exist. Id 16 must
    // stay known to GetSplitLayout, as its result is dereferenced here.
    m_panel->SetSplitLayout(*GetSplitLayout(16), -1, channels);
    for (int i = 0; i < channels; ++i)
        m_panel->LiveCell(i)->SetLiveUrl(urlOf(i + 1), i + 1);
    UpdateStatus();
}

QPushButton* CellWindow::LayoutButton(int id) const
{
    return findChild<QPushButton*>(QStringLiteral("layout%1").arg(id));
}

void CellWindow::ApplyLayout(int id)
{
    // An unknown id gives null and leaves the present layout standing.
    if (const SplitLayout* layout = GetSplitLayout(id))
        m_panel->SetSplitLayout(*layout, 1, m_channels);
    UpdateStatus();
}

QString CellWindow::StatusText() const
{
    // Each entry pairs the cell's place with its channel. After cells 1 and 4 have been exchanged
    // by a drag, the list holds 1:ch4 and 4:ch1.
    QStringList playing;
    for (int i = 0; i < m_panel->GetCellCount(); ++i) {
        const SampleLiveCell* cell = m_panel->LiveCell(i);
        if (cell->IsPlaying())
            playing << QStringLiteral("%1:ch%2").arg(i + 1).arg(cell->Ctrl()->GetChannelRef()->channelIndex);
    }
    return QStringLiteral("page %1/%2 | layout %3 | selected %4 | maximised %5 | playing %6")
        .arg(m_panel->GetCurrentPage())
        .arg(m_panel->GetPageCount())
        .arg(m_panel->GetBaseLayout().GetId())
        .arg(m_panel->GetSelectedIndex() + 1)
        .arg(m_panel->GetSelectedCell() && m_panel->GetSelectedCell()->TestState(CELL_STATE_MAXIMIZED) ? 1
                                                                                                       : 0)
        .arg(playing.join(QLatin1Char(' ')));
}

QString CellWindow::PlacesText() const
{
    QStringList lines;
    const auto place = [&lines](const QString& name, const QWidget* widget) {
        lines << PlaceLine(name, widget, widget->rect().center());
    };
    for (int id : kLayouts)
        place(QStringLiteral("layout%1").arg(id), LayoutButton(id));
    place(QStringLiteral("prev"), m_prev);
    place(QStringLiteral("next"), m_next);
    // the panel's flip buttons, shown beside a maximised cell while the mouse is near the panel's sides
    if (const QWidget* flipNext = m_panel->findChild<QWidget*>(QStringLiteral("m_btnNextCell")))
        place(QStringLiteral("flipnext"), flipNext);
    // Only the current page's cells are listed, but numbered across the whole panel: page 2 of
    // layout 4 gives cell5 to cell8.
    for (const Cell* cell : m_panel->GetPageCells())
        place(QStringLiteral("cell%1").arg(cell->GetIndex() + 1), cell);
    return lines.join(QLatin1Char('\n'));
}
