/*
 * Wires a row of buttons to a live cell panel and describes the result as text. A click calls the
 * panel directly or, for the device, the callback in the sources, which may be empty. The status
 * and place texts are gathered from the page's cells on each call, so nothing about the cells is
 * cached here. Just the device of the last relogin request is kept, because it arrives as a
 * signal.
 */
#include "LiveWindow.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
constexpr int kLayouts[] = {1, 4, 9, 16};
} // namespace

LiveWindow::LiveWindow(const Sources& sources, QWidget* parent)
    : PanelTestWindow(QStringLiteral("Live cell panel"), parent), m_sources(sources)
{
    m_panel = new PreviewCellPanel(PanelHost());
    SetPanel(m_panel);

    for (int id : kLayouts) {
        AddButton(QStringLiteral("layout%1").arg(id), QString::number(id), [this, id] {
            // An id without a layout gives null, and the click then leaves the panel as it is.
            if (const SplitLayout* layout = GetSplitLayout(id))
                m_panel->SetSplitLayout(*layout, 1, -1);
        });
    }
    Bar()->addSpacing(20);
    AddButton(QStringLiteral("open"), QStringLiteral("Open channels"),
              [this] { m_panel->OpenChannels(0, m_sources.channels); });
    AddButton(QStringLiteral("closeall"), QStringLiteral("Close all"), [this] { m_panel->CloseAllCells(); });
    AddButton(QStringLiteral("drop"), QStringLiteral("Drop device"), [this] {
        if (m_sources.setOffline)
            m_sources.setOffline(true);
    });
    AddButton(QStringLiteral("restore"), QStringLiteral("Restore device"), [this] {
        if (m_sources.setOffline)
            m_sources.setOffline(false);
    });
    AddButton(QStringLiteral("password"), QStringLiteral("Password changed"), [this] {
        // A negative index, as with no selection, becomes 0, so the channel opens in the first
        // cell.
        const int index = qMax(0, m_panel->GetSelectedIndex());
        m_panel->OpenChannels(index, {m_sources.passwordChanged});
    });
    Bar()->addStretch();

    connect(m_panel, &PreviewCellPanel::sigDeviceRelogin, this, [this](uint device) {
        m_relogin = device;
        UpdateStatus();
    });
    // Starts with sixteen cells, the largest layout that has a button.
    m_panel->SetSplitLayout(*GetSplitLayout(16), -1, -1);
}

QString LiveWindow::StatusText() const
{
    QStringList cells;
    for (const Cell* page : m_panel->GetPageCells()) {
        const auto* cell = qobject_cast<const PreviewCell*>(page);
        // Cells that are not working are left out, so the list is shorter than the page while
        // channels are starting or closed.
        if (!cell || !cell->TestState(CELL_STATE_WORKING))
            continue;
        const PreviewState* state = cell->GetPreviewCtrl()->GetPreviewState();
        // Stream 1 is shown as M and 2 as S; any other value gives a question mark.
        const char* stream = state->streamInUse == 1 ? "M" : (state->streamInUse == 2 ? "S" : "?");
        // Numbers count from 1 on screen: index 0 on stream 2 at 640 by 360 reads "1:S640x360".
        QString text = QStringLiteral("%1:%2%3x%4")
                           .arg(cell->GetIndex() + 1)
                           .arg(QLatin1String(stream))
                           .arg(state->videoWidth)
                           .arg(state->videoHeight);
        if (cell->DisplayInfo().errorCode != 0)
            text += QStringLiteral("!%1").arg(cell->DisplayInfo().errorCode);
        if (cell->DisplayInfo().promptShown)
            text += QStringLiteral("!lock");
        cells << text;
    }
    const Cell* selected = m_panel->GetSelectedCell();
    // The cell texts go in before the relogin number, so they must not contain a percent sign with
    // a digit, which the last arg call could fill instead.
    return QStringLiteral("layout %1 | selected %2 | maximised %3 | %4 | relogin %5")
        .arg(m_panel->GetBaseLayout().GetId())
        .arg(m_panel->GetSelectedIndex() + 1)
        .arg(selected && selected->TestState(CELL_STATE_MAXIMIZED) ? 1 : 0)
        .arg(cells.join(QLatin1Char(' ')))
        .arg(m_relogin);
}

QString LiveWindow::PlacesText() const
{
    QStringList lines;
    const auto place = [&lines](const QString& name, const QWidget* widget, const QPoint& local) {
        lines << PlaceLine(name, widget, local);
    };
    for (const QPushButton* button : findChildren<QPushButton*>())
        if (!button->objectName().isEmpty())
            place(button->objectName(), button, button->rect().center());
    // Idle cells are listed here too, unlike in the status text, since they can be clicked as
    // well.
    for (const Cell* page : m_panel->GetPageCells()) {
        place(QStringLiteral("cell%1").arg(page->GetIndex() + 1), page, page->rect().center());
        const auto* cell = qobject_cast<const PreviewCell*>(page);
        if (cell && cell->DisplayInfo().promptShown)
            place(QStringLiteral("lock%1").arg(page->GetIndex() + 1), page,
                  cell->DisplayInfo().lockRect.center());
    }
    return lines.join(QLatin1Char('\n'));
}
