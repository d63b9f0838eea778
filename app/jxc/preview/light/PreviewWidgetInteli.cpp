/*
 * Fills the display panel's window menu with four stream choices and two closing actions, and
 * turns each choice into a signal for the owner. Before the menu shows, the panel reports the
 * cell, and OnMenuPopup checks the action that matches its stream. The list of stream actions ties
 * both directions together: a position in it is also a stream code.
 */
#include "preview/light/PreviewWidgetInteli.h"

#include "preview/light/LightCellPanel.h"
#include "preview/light/LightViewRules.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellRules.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

PreviewWidgetInteli::PreviewWidgetInteli(QWidget* parent, int pageId)
    : PreviewWidget(parent, static_cast<unsigned>(pageId))
{
    LightCellPanel* panel = GetDisplayPanel();
    // LightCellPanel starts with its menu off, and PopupCellMenu returns early until this is set.
    panel->SetUsingMenu(true);
    QMenu* menu = panel->GetMenu();
    QMenu* streams = menu->addMenu(Tr("K0637_StreamType"));
    auto* group = new QActionGroup(streams);
    group->setExclusive(true);
    // Keep the order equal to the stream codes 0 to 3, because OnMenuPopup uses the code as an
    // index into m_streamActions.
    const std::pair<const char*, int> entries[] = {
        {"K6920_AutoSelectStream", LightViewRules::StreamAuto},
        {"K0435_MainStream", LightViewRules::StreamMain},
        {"K0436_SubStream", LightViewRules::StreamSub},
        {"K0642_ThirdStream", LightViewRules::StreamThird},
    };
    for (const auto& entry : entries) {
        QAction* action = streams->addAction(Tr(entry.first));
        action->setCheckable(true);
        // the stream travels with the action: two texts that translate alike cannot mix them up
        action->setData(entry.second);
        group->addAction(action);
        connect(action, &QAction::triggered, this, &PreviewWidgetInteli::OnSwitchStream);
        m_streamActions << action;
    }
    m_closeAction = menu->addAction(Tr("K0841_CloseWindow"));
    connect(m_closeAction, &QAction::triggered, this, &PreviewWidgetInteli::CloseWnd);
    m_closeAllAction = menu->addAction(Tr("K0842_CloseAllWindow"));
    connect(m_closeAllAction, &QAction::triggered, this, &PreviewWidgetInteli::CloseAllWnd);
    connect(panel, &LightCellPanel::SignalMenuPopup, this, &PreviewWidgetInteli::OnMenuPopup);
}

void PreviewWidgetInteli::CloseWnd()
{
    emit SignalCloseWnd();
}

void PreviewWidgetInteli::CloseAllWnd()
{
    emit SignalCloseAllWnd();
}

void PreviewWidgetInteli::OnSwitchStream()
{
    // Called directly rather than by an action's signal, sender() gives no listed action and
    // nothing is emitted.
    auto* action = qobject_cast<QAction*>(sender());
    if (action && m_streamActions.contains(action))
        emit signalSwitchStream(action->data().toUInt());
}

void PreviewWidgetInteli::OnMenuPopup(void* grid)
{
    // The pointer arrives untyped, so the cast is right only for the address of a PreviewCell,
    // which is what PopupCellMenu passes.
    auto* cell = static_cast<PreviewCell*>(grid);
    if (!cell || !PreviewCellRules::HasChannel(cell->Channel()))
        return;
    const int position =
        LightViewRules::CheckedStreamAction(static_cast<int>(cell->Channel().stream), m_streamActions.size());
    // setChecked does not emit triggered, so marking the current stream does not ask the owner to
    // switch. Stream 2 checks position 2, the sub stream.
    if (position >= 0)
        m_streamActions[position]->setChecked(true);
}
