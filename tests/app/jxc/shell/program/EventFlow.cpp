/*
 * Plays an alarm through the running client as a chain of steps, each a name, a condition on the
 * widgets and an action that clicks, types or logs. An action normally brings about the state the
 * next condition tests, so the order of the list in Steps is the order of the scenario. The
 * exception is the alarm itself, which comes from outside after the "armed" log line. Small
 * lookups find the pop-up, the dock and the event centre afresh at each use, and most give null,
 * -1 or an empty text while their widget is absent. Between steps the flow itself keeps only a
 * clock, started when it is armed.
 */
#include "EventFlow.h"

#include "ProgramFlow.h"
#include "StagedFlow.h"
#include "PlayingCells.h"

#include "support/WidgetClicks.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "eventcenter/PageEventCenter.h"
#include "eventcenter/dock/EventDock.h"
#include "eventcenter/model/EventModel.h"
#include "eventcenter/popup/AlarmPopup.h"
#include "eventcenter/realtime/EventHandleMsgWidget.h"
#include "eventcenter/realtime/PageEventRealtime.h"
#include "settings/popup/PopupConfig.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"
#include "ui_PageEventRealtime.h"
#include "ui_PopupConfig.h"

#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

namespace {
// Both values go to NewSteps: the interval between looks at a step's condition and the limit for
// one step, in milliseconds.
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
// Counted from one, while the tree's children are counted from zero, so ChannelRow takes child 1
// for channel 2.
constexpr int kAlarmChannel = 2;
const QString kNote = QStringLiteral("Guard checked: it's the cleaner");

using Step = FlowSteps::Step;
using WidgetClicks::ClickBox;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickCheck;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

using StagedFlow::Server;

// Holds the scenario and its lookups; whatever a step needs from an earlier one is read back from
// the widgets or the configuration, not from members.
class EventFlow : public ProgramFlow
{
public:
    EventFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
              QString shots)
        : ProgramFlow(window, QStringLiteral("eventflow"), std::move(log), std::move(done), std::move(shots),
                      false),
          m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("event-stuck")))
    {
        // Started in the body, when m_steps is already set; the step lambdas capture this, so the
        // object has to live until the last of them has run.
        m_steps->Start(Steps());
    }

private:
    AlarmPopup* Popup() const { return AlarmPopup::GetInstance(); }
    PopupConfig* Config() const { return Popup() ? Popup()->GetConfigPage() : nullptr; }
    // The event centre counts only while Visible finds it, so null also means that the page is not
    // on show yet.
    PageEventRealtime* Centre() const
    {
        auto* centre = Visible<PageEventCenter>();
        return centre ? centre->GetRealtimePage() : nullptr;
    }
    QDockWidget* Dock() const { return m_window->findChild<QDockWidget*>(QStringLiteral("EventDock")); }
    QWidget* DockButton(const char* name) const
    {
        return Dock() ? Dock()->findChild<QWidget*>(QLatin1String(name)) : nullptr;
    }
    PageEventRealtime* DockPage() const
    {
        // Null both without a dock and when the dock holds a widget of another type.
        return Dock() ? qobject_cast<PageEventRealtime*>(Dock()->widget()) : nullptr;
    }
    // -1 stands for no dock page and 0 for an empty one, so the test for more than 0 covers both.
    int DockRows() const { return DockPage() ? DockPage()->GetEventModel()->GetRowCount() : -1; }
    bool DockOpen() const
    {
        // A dock that is missing or of another class reads as folded.
        auto* dock = qobject_cast<EQADockWidget*>(Dock());
        return dock && dock->IsExpanded();
    }
    QString DockLine() const
    {
        auto* line = Dock() ? Dock()->findChild<QLabel*>(QStringLiteral("lblevent")) : nullptr;
        return line ? line->text() : QString();
    }
    NavigationButton* PanelButton(const char* name) const
    {
        return m_window->GetControlPanel()->findChild<NavigationButton*>(QLatin1String(name));
    }
    // The channel's row under the default group of the pop-up settings' tree.
    QModelIndex ChannelRow() const
    {
        // Walks the top-level rows and takes the first group with at least two children, then its
        // second child. The choice goes by position, so the channels must be listed in order from
        // channel 1. An invalid index tells the step to keep waiting while the tree is still being
        // filled.
        if (!Config())
            return QModelIndex();
        QStandardItemModel* model = Config()->GetForm()->treeViewGroup->getModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStandardItem* group = model->item(row);
            if (group->rowCount() >= kAlarmChannel)
                return group->child(kAlarmChannel - 1)->index();
        }
        return QModelIndex();
    }
    // Pop-up windows that decode their stream and show it.
    int Playing() const { return PlayingCells(Popup() ? Popup()->GetPanel() : nullptr); }
    // Row 0 of the centre's model, which is also the row clicked later; null without a visible
    // centre or without rows.
    IVMSEvent* CentreEvent() const
    {
        return Centre() && Centre()->GetEventModel()->GetRowCount() > 0 ? Centre()->EventAt(0) : nullptr;
    }
    // Asks the device's event store instead of the page's models, so the number shows whether the
    // note really arrived there. -1 means no event, a failed query or no list, which keeps it
    // apart from 0 notes.
    int StoredNotes() const
    {
        const IVMSEvent* event = CentreEvent();
        IVMSList* notes = nullptr;
        if (!event ||
            JXCEQueryNotes(JXCEVTGetHandle(Server()), event->GetEVTDeviceID(), event->GetID(), &notes,
                           5000) != 0 ||
            !notes)
            return -1;
        const int count = notes->GetCount();
        // The list is handed over by the query and released here, after its count has been read.
        notes->Release();
        return count;
    }
    QString State() const override
    {
        // Goes through the null-tolerant lookups, so it can be called at any step; before the
        // event centre is opened it reports centre-rows=-1.
        return QStringLiteral("popup=%1 playing=%2 dock=[%3] centre-rows=%4")
            .arg(Popup() && Popup()->isVisible() ? 1 : 0)
            .arg(Playing())
            .arg(DockLine())
            .arg(Centre() ? Centre()->GetEventModel()->GetRowCount() : -1);
    }

    // Each entry is a name, a condition and an action. The conditions only look, since they may be
    // evaluated many times; clicks and key presses belong in the actions.
    QList<Step> Steps()
    {
        return {
            {QStringLiteral("open-popup"), [this] { return PanelButton("alarmPopupButton") != nullptr; },
             [this] {
                 // The first tab is brought to the front before the button of the control panel is
                 // clicked.
                 m_window->GetTabWidget()->setCurrentIndex(0);
                 ClickCenter(PanelButton("alarmPopupButton"));
             }},
            {QStringLiteral("popup-settings"), [this] { return Popup() && Popup()->isVisible(); },
             [this] {
                 // The settings button is pressed only while its page is hidden; the next step
                 // waits for the page whichever way it came up.
                 if (!Config()->isVisible())
                     ClickCenter(Popup()->findChild<QToolButton*>(QStringLiteral("btnset")));
             }},
            {QStringLiteral("choose-channel"),
             [this] { return Config() && Config()->isVisible() && ChannelRow().isValid(); },
             [this] {
                 Ui::PopupConfig* form = Config()->GetForm();
                 // A click toggles the box, so it is clicked only when clear; clicking a ticked
                 // one would switch the pop-up off.
                 if (!form->checkBox->isChecked())
                     ClickBox(form->checkBox);
                 GroupTreeView* tree = form->treeViewGroup;
                 // The group is unfolded first, because a row in a folded group has no place on
                 // screen to click.
                 tree->expand(ChannelRow().parent());
                 ClickCheck(tree, ChannelRow());
                 // the sub stream, by keyboard: the pop-up then opens that stream
                 form->cbstreamtype->setFocus();
                 // Each key press moves the selection by one entry and at most one of the two
                 // loops does anything: starting one entry past StreamSub, this loop is skipped
                 // and the next sends a single Up. Both rely on the box having an entry at index
                 // StreamSub.
                 while (form->cbstreamtype->currentIndex() < PopupConfig::StreamSub)
                     QTest::keyClick(form->cbstreamtype, Qt::Key_Down);
                 while (form->cbstreamtype->currentIndex() > PopupConfig::StreamSub)
                     QTest::keyClick(form->cbstreamtype, Qt::Key_Up);
                 // Taken before Save is pressed, so the picture shows the choices as they were
                 // entered.
                 Shot(QStringLiteral("popup-settings"), Popup());
                 ClickCenter(form->btnsave);
             }},
            {QStringLiteral("saved"),
             [] {
                 // Read from the configuration and not from the form, so the step passes only once
                 // Save has taken effect there.
                 const JXC::PopupOption& option = JXCConfiguration::GetJXCConfig()->GetPopupOption();
                 return option.enabled && !option.channels.isEmpty();
             },
             [this] {
                 const JXC::PopupOption& option = JXCConfiguration::GetJXCConfig()->GetPopupOption();
                 m_log(QStringLiteral("eventflow popup-saved enabled=%1 channels=%2 first=%3 stream=%4")
                           .arg(option.enabled ? 1 : 0)
                           .arg(option.channels.size())
                           .arg(option.channels.value(0).second)
                           .arg(option.streamType));
                 // The pop-up is closed before the armed line is logged. Were it still open, the
                 // visibility test of the next step would say nothing about the alarm.
                 QTest::keyClick(Popup(), Qt::Key_Escape);
                 m_log(QStringLiteral("eventflow armed popup=%1").arg(Popup()->isVisible() ? 1 : 0));
                 // Zero point for both ms values logged later: the pop-up's appearance and its
                 // first playing cell.
                 m_clock.start();
             }},
            {QStringLiteral("alarm-pops-up"),
             [this] { return Popup()->isVisible() && !DockLine().isEmpty(); },
             [this] {
                 // Reached only when the window is up and the dock's line has text, so ms covers
                 // the later of the two, to within the polling interval.
                 m_log(QStringLiteral("eventflow popped ms=%1 dock=[%2]")
                           .arg(m_clock.elapsed())
                           .arg(DockLine()));
             }},
            {QStringLiteral("live-video"), [this] { return Playing() > 0; },
             [this] {
                 // Both the cell and its state may be null; the fields then log as -1 and the line
                 // is still written.
                 PreviewCell* cell = Popup()->GetPanel()->LiveCell(0);
                 const PreviewState* state = cell ? cell->GetPreviewCtrl()->GetPreviewState() : nullptr;
                 m_log(
                     QStringLiteral("eventflow popup cells=%1 playing=%2 channel=%3 stream=%4 width=%5 ms=%6")
                         .arg(Popup()->GetGrid().Ages().size())
                         .arg(Playing())
                         .arg(cell ? int(cell->Channel().channelIndex) : -1)
                         .arg(state ? state->streamInUse : -1)
                         .arg(state ? state->videoWidth : -1)
                         .arg(m_clock.elapsed()));
                 // Both pictures come before Escape, which takes the live window off the screen.
                 Shot(QStringLiteral("popup-live"), Popup());
                 Shot(QStringLiteral("main-dock"));
                 QTest::keyClick(Popup(), Qt::Key_Escape);
                 // the dock opened by its direction button
                 ClickCenter(DockButton("btnDirection"));
             }},
            {QStringLiteral("dock-open"),
             [this] { return !Popup()->isVisible() && DockOpen() && DockRows() > 0; },
             [this] {
                 // The name is read from the dock's own model at row 0, to be compared with the
                 // alarm that was raised.
                 m_log(QStringLiteral("eventflow dock open rows=%1 name=[%2]")
                           .arg(DockRows())
                           .arg(DockPage()->GetEventModel()->index(0, EVT_COL_NAME).data().toString()));
                 Shot(QStringLiteral("dock-open"));
                 // its maximise button opens the event centre and folds the dock
                 ClickCenter(DockButton("btnMaximize"));
             }},
            {QStringLiteral("centre-row"), [this] { return CentreEvent() != nullptr && !DockOpen(); },
             [this] {
                 // This step also waited for the dock to fold, so the row seen here belongs to the
                 // centre opened from it.
                 m_log(QStringLiteral("eventflow centre from dock rows=%1 dock-open=%2")
                           .arg(Centre()->GetEventModel()->GetRowCount())
                           .arg(DockOpen() ? 1 : 0));
                 // Selecting the row is what the next step depends on: it waits until the Handle
                 // button is enabled.
                 QTableView* table = Centre()->GetForm()->m_EventTable;
                 ClickRow(table, table->model()->index(0, EVT_COL_NAME));
             }},
            {QStringLiteral("handle"), [this] { return Centre()->GetForm()->m_BtnHandle->isEnabled(); },
             [this] {
                 // Connected before Handle is clicked, so that the signal sent as the dialog opens
                 // is not missed. The dialog is filled from a timer 300 ms later, which leaves it
                 // time to appear; with the dialog as the timer's context, nothing runs if it is
                 // destroyed first.
                 connect(Centre(), &PageEventRealtime::SigHandleDialogOpened, this,
                         [this](EventHandleMsgWidget* dialog) {
                             QTimer::singleShot(300, dialog, [this, dialog] {
                                 QTest::keyClicks(dialog->Editor(), kNote);
                                 Shot(QStringLiteral("handle-dialog"), dialog);
                                 ClickCenter(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
                             });
                         });
                 ClickCenter(Centre()->GetForm()->m_BtnHandle);
             }},
            {QStringLiteral("handled"),
             [this] {
                 // Waits for two separate effects: the note listed in the handle model and the
                 // note count on the event itself.
                 return Centre()->GetHandleModel()->GetRowCount() > 0 && CentreEvent()->GetNoteNum() > 0;
             },
             [this] {
                 // The cast relies on the handle model's rows being event notes; the condition has
                 // made sure that row 0 exists.
                 const auto* note =
                     static_cast<const IVMSEventNote*>(Centre()->GetHandleModel()->GetRowData(0));
                 const QModelIndex status = Centre()->GetEventModel()->index(0, EVT_COL_HANDLED);
                 // Puts the page's view (status, notes) beside the store's (stored), so a note
                 // that is shown but was not saved can be told apart.
                 m_log(QStringLiteral(
                           "eventflow handled rows=%1 status=%2 notes=%3 stored=%4 user=[%5] note=[%6]")
                           .arg(Centre()->GetEventModel()->GetRowCount())
                           .arg(status.data().toInt())
                           .arg(Centre()->GetHandleModel()->GetRowCount())
                           .arg(StoredNotes())
                           .arg(note->GetUser(), note->GetNote()));
                 Shot(QStringLiteral("centre-handled"));
                 m_done();
             }},
        };
    }

    FlowSteps* m_steps;
    // Valid only from the "saved" step on; earlier steps must not read it.
    QElapsedTimer m_clock;
};
} // namespace

void RunEventFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                  const std::function<void()>& done, const QString& shots)
{
    // The pointer is not kept here; the flow runs on by its steps after this call returns and
    // reports its end through done.
    new EventFlow(window, log, done, shots);
}
