/*
 * Shows the state of channel tours on the live page and turns the operator's clicks into calls on
 * the page, its session and its tour runner. Play hands the choice stored with the selected plan
 * row to the session. The windows change later, when TakeEcho receives the tour's record and
 * StartTourRuntime gives it first to the runner and then to ApplyTourTask. The chosen interval
 * lives as user data on the interval button. The page's form must be set up before the bar is
 * made, because the constructor writes to its widgets.
 */
#include "preview/LiveTourBar.h"

#include "preview/LiveNotice.h"
#include "preview/PagePreview.h"
#include "preview/session/LiveViewSession.h"
#include "ui_PagePreview.h"

#include "base/tour/CruiseManager.h"
#include "base/tour/TourRules.h"
#include "cell/live/PreviewCellPanel.h"
#include "Plimsa/SplitLayout.h"

#include "Dovrel/IVMSVirtualCruiseTask.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QWidgetAction>

namespace {
constexpr int kIntervalMenuWidth = 150;
constexpr int kIntervalEntryHeight = 35;
// The plan list's rows carry "id,object type" under this role.
constexpr int kPlanRole = Qt::UserRole + 1;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

} // namespace

// Qt 5 keeps user data beside properties; the button's interval is one, under its own id.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
int TimeIntervalData::Of(const QPushButton* button)
{
    // The static_cast relies on kId holding nothing but a TimeIntervalData on this button.
    const auto* data = button ? static_cast<const TimeIntervalData*>(button->userData(kId)) : nullptr;
    return data ? data->Seconds() : 0;
}

void TimeIntervalData::Set(QPushButton* button, int seconds)
{
    if (button)
        button->setUserData(kId, new TimeIntervalData(seconds));
}
QT_WARNING_POP

LiveTourBar::LiveTourBar(PagePreview* page) : QObject(page), m_page(page)
{
    Ui::PagePreview* form = page->GetForm();
    m_planModel = new QStandardItemModel(page);
    form->cbxMonitorPlan->setModel(m_planModel);
    // Text and stored seconds are set together, so the length the operator reads is the one a
    // group tour will take.
    form->btnTimeInterval->setText(Tr(TourRunner::IntervalKey(TourRules::kDefaultIntervalSeconds)));
    TimeIntervalData::Set(form->btnTimeInterval, TourRules::kDefaultIntervalSeconds);
    // pause and resume stay off the bar: the play button pauses and resumes
    form->btnStop->hide();
    form->btnResume->hide();
    // the monitor menu offers its one entry and does nothing with it
    m_monitorMenu = new QMenu(page);
    m_monitorMenu->setObjectName(QStringLiteral("monitorMenu"));
    m_monitorMenu->addAction(Tr("K0029_MonitorProject"));
}

bool LiveTourBar::Tell(TourRunner::Outcome outcome)
{
    const char* title = nullptr;
    const char* text = nullptr;
    int level = 0;
    if (TourRunner::NoticeOf(outcome, &title, &text, &level))
        ShowLiveNotice(title, text, level);
    // Success is judged apart from the notice: SomeRefused counts as a start even though part of
    // it was turned down.
    return outcome == TourRunner::Outcome::Written || outcome == TourRunner::Outcome::SomeRefused ||
           outcome == TourRunner::Outcome::PlanStarted;
}

void LiveTourBar::SetTourBar(bool running, bool showInterval)
{
    Ui::PagePreview* form = m_page->GetForm();
    for (QWidget* widget : {static_cast<QWidget*>(form->btnPre), static_cast<QWidget*>(form->btnNext)})
        widget->setVisible(running);
    // The casts give the braced list one element type, so the loop can run over different widget
    // classes.
    for (QWidget* widget :
         {static_cast<QWidget*>(form->widgetPage), static_cast<QWidget*>(form->labelPage),
          static_cast<QWidget*>(form->btnPreviousScreen), static_cast<QWidget*>(form->btnNextScreen)})
        widget->setVisible(!running);
    // the tour chooses the windows' streams
    m_page->GetVideoPanel()->SetStreamChoiceEnabled(!running);
    SetTourPlayButton(running);
    form->btnTimeInterval->setVisible(showInterval);
}

void LiveTourBar::SetTourPlayButton(bool running)
{
    QToolButton* play = m_page->GetForm()->btnMonitorPlay;
    // setChecked emits toggled but not clicked, and the page listens to clicked, so setting the
    // state here does not run Play again.
    play->setChecked(running);
    play->setToolTip(Tr(running ? "K10467_StopTour" : "K10466_StartTour"));
}

// The button has already flipped when clicked arrives, so a checked button here means the operator
// asked for play and an unchecked one for pause.
void LiveTourBar::Play()
{
    Ui::PagePreview* form = m_page->GetForm();
    TourRunner* tour = m_page->GetTourRunner();
    // unchecking pauses: closing all windows ends a tour
    if (!form->btnMonitorPlay->isChecked())
        return m_page->OnBtnStopClicked();
    // Section headers carry no data under kPlanRole, so a header as the current entry gives an
    // empty choice, just like no entry at all.
    const QString choice = form->cbxMonitorPlan->currentData(kPlanRole).toString();
    const bool running = m_page->Session()->IsTourRunning();
    // with nothing chosen to start (a group's tour) the paused tour goes on: the checked button would
    // otherwise say a tour runs while it stands paused
    if (running && choice.isEmpty())
        return m_page->OnBtnResumeClicked();
    if (!choice.isEmpty())
        Tell(m_page->Session()->StartChoice(choice));
    // the button says whether anything runs now
    SetTourPlayButton(m_page->Session()->IsTourRunning() || tour->IsPlanRunning());
}

// SetTourBar is not called here, so the step buttons stay visible while the tour is paused.
void LiveTourBar::Pause()
{
    m_page->GetTourRunner()->Pause(m_page->GetVideoPanel()->GetSelectedIndex());
    SetTourPlayButton(false);
}

void LiveTourBar::Resume()
{
    m_page->GetTourRunner()->Resume(m_page->GetVideoPanel()->GetSelectedIndex());
    SetTourPlayButton(true);
}

void LiveTourBar::LoadPlans()
{
    // The list is loaded again with each page load and each Lists echo; without the clear its
    // sections would pile up.
    m_planModel->clear();
    for (const TourRunner::ListSection& section : m_page->GetTourRunner()->PlanList()) {
        auto* header = new QStandardItem(Tr(section.titleKey));
        header->setEditable(false);
        for (const TourRunner::ListRow& entry : section.rows) {
            auto* row = new QStandardItem(entry.name);
            row->setEditable(false);
            row->setData(entry.choice, kPlanRole);
            header->appendRow(row);
        }
        m_planModel->appendRow(header);
    }
}

void LiveTourBar::BuildIntervalMenu()
{
    if (m_intervalMenu)
        return;
    m_intervalMenu = new QMenu(m_page);
    m_intervalMenu->setObjectName(QStringLiteral("tourIntervalMenu"));
    m_intervalMenu->setFixedWidth(kIntervalMenuWidth);
    for (const auto& [seconds, key] : TourRunner::IntervalChoices()) {
        auto* label = new QLabel(Tr(key), m_intervalMenu);
        label->setFixedSize(kIntervalMenuWidth, kIntervalEntryHeight);
        label->setAlignment(Qt::AlignCenter);
        auto* entry = new QWidgetAction(m_intervalMenu);
        entry->setDefaultWidget(label);
        // The label draws the entry, but TakeInterval copies the action's text to the button, so
        // the text is needed as well.
        entry->setText(Tr(key));
        entry->setData(seconds);
        m_intervalMenu->addAction(entry);
    }
    connect(m_intervalMenu, &QMenu::triggered, m_page, &PagePreview::On_TimeIntervalMenuTriggered);
}

void LiveTourBar::PopIntervalMenu()
{
    QPushButton* button = m_page->GetForm()->btnTimeInterval;
    BuildIntervalMenu();
    // centred just above the button
    const QSize hint = m_intervalMenu->sizeHint();
    // For a button 80 wide and a menu hint of 150 by 210, the menu opens at (-35, -210) from the
    // button's top left corner.
    m_intervalMenu->exec(button->mapToGlobal(QPoint((button->width() - hint.width()) / 2, -hint.height())));
}

void LiveTourBar::TakeInterval(QAction* action)
{
    // A null action or an entry without seconds gives 0 and changes nothing.
    const int seconds = action ? action->data().toInt() : 0;
    if (seconds <= 0)
        return;
    QPushButton* button = m_page->GetForm()->btnTimeInterval;
    button->setText(action->text());
    // Stored even when no tour runs, since StartGroupTour reads the next tour's length from the
    // button.
    TimeIntervalData::Set(button, seconds);
    m_page->Session()->ChangeInterval(seconds, m_page->GetVideoPanel()->GetSelectedIndex());
}

void LiveTourBar::FollowWindow(int window)
{
    bool stepping = false;
    // A value still negative after WindowTour means no interval was given, and the button keeps
    // the one it has.
    int seconds = -1;
    if (!m_page->GetTourRunner()->WindowTour(window, &stepping, &seconds))
        return;
    SetTourPlayButton(stepping);
    if (seconds >= 0) {
        QPushButton* button = m_page->GetForm()->btnTimeInterval;
        TimeIntervalData::Set(button, seconds);
        // the label follows only an interval the menu offers
        if (const char* key = TourRunner::IntervalKey(seconds))
            button->setText(Tr(key));
    }
}

int LiveTourBar::TakeEcho(VMSAppEvent* event)
{
    const TourRunner::Echo echo = m_page->Session()->ReadTourEcho(event);
    switch (echo.kind) {
    case TourRunner::EchoKind::Lists:
        m_page->OnCbxMonitorPlanLoadItems();
        break;
    case TourRunner::EchoKind::Failed:
        return -1;
    case TourRunner::EchoKind::Ended:
        if (m_page->Session()->IsTourRunning()) {
            // The tour has to stop before the view is applied again: OnMetaUpdated ends in
            // ApplyGrids, which does nothing while a tour runs.
            m_page->StopTour(false);
            m_page->OnMetaUpdated(nullptr);
        }
        ShowLiveNotice("K4503_Success", "K5332_CruiseStop", 0);
        break;
    case TourRunner::EchoKind::Started:
        // Stops the old task's windows before BeginRuntime takes the new record; ApplyTourTask
        // stops play again, but only after that.
        if (echo.replacesTask)
            m_page->OnAllStopPlay();
        StartTourRuntime(echo.record);
        // Only a tour without a plan is announced. The page sets planId to 0 before it starts a
        // group tour, so those get the notice.
        if (m_page->GetCruiseManager()->Record().planId == 0)
            ShowLiveNotice("K4503_Success",
                           echo.changed ? "K5330_UpdateCruiseSuccess" : "K5328_StartCruiseSuccess", 0);
        break;
    case TourRunner::EchoKind::None:
        break;
    }
    return 0;
}

void LiveTourBar::StartTourRuntime(const IVMSVirtualCruiseTask* record)
{
    m_page->GetTourRunner()->BeginRuntime(record);
    ApplyTourTask(record);
}

void LiveTourBar::ApplyTourTask(const IVMSVirtualCruiseTask* task)
{
    // the windows are the tour's from now on, in the task's layout
    m_page->OnAllStopPlay();
    PreviewCellPanel* panel = m_page->GetVideoPanel();
    ZODUD::VideoPanelLayout layout;
    m_page->MakePanelLayout(&layout, task->GetLayoutID(), !task->IsUserDefined());
    // The id alone does not identify a layout, so the built-in flag is compared too. An equal
    // layout is not set again, and an invalid one leaves the panel as it is.
    if (layout.IsValidLayout() && (layout.GetId() != panel->GetSplitLayout().GetId() ||
                                   layout.IsBuiltIn() != panel->GetSplitLayout().IsBuiltIn()))
        panel->SetGridLayout(layout, 1);
    CruiseManager* cruise = m_page->GetCruiseManager();
    cruise->SetGridData(m_page->Session()->View());
    cruise->SetTask(task);
    // the runtime's thread starts the task on the GUI thread
    if (cruise->IsRunning())
        cruise->PostMessage(CruiseManager::kCommandExecute);
    // A monitor task hides the interval button; other tour types show it.
    SetTourBar(true, task->GetType() != TourRules::kTourMonitorTask);
}
