/*
 * Searches yesterday's motion events of one channel in the event centre by mouse and keyboard,
 * then follows one of two endings. With download set, the first row's recording is queued and run
 * to its end; otherwise it is played, and the first twenty rows are handled in one batch with a
 * note. Steps builds the common part and appends the ending, each step pairing a condition on the
 * widgets with an action. The lookups reach the page, its form and the player anew each time, so
 * later steps depend on the page opened by earlier ones. Log lines put what the page shows beside
 * what was asked for or stored.
 */
#include "EventSearchFlow.h"

#include "ProgramFlow.h"
#include "StagedFlow.h"

#include "support/WidgetClicks.h"

#include "base/MultiComboBox.h"
#include "download/DownLoadDialog.h"
#include "download/DownLoadItemWidget.h"
#include "download/DownloadRecManager.h"
#include "download/DownloadTaskState.h"
#include "download/RecordClipDialog.h"
#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"
#include "eventcenter/PageEventCenter.h"
#include "eventcenter/model/EventDelegate.h"
#include "eventcenter/model/EventModel.h"
#include "eventcenter/realtime/EventHandleMsgWidget.h"
#include "eventcenter/search/PageEventSearch.h"
#include "eventcenter/video/EventVideoOPT.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"
#include "ui_DownLoadItemWidget.h"
#include "ui_PageEventSearch.h"

#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/CombineToolBox.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/ToolBox.h"
#include "Plimsa/ToolBoxHeader.h"
#include "Plimsa/ToolBoxWidget.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "VAZavu/JXPlayerRecord.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QProgressBar>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

namespace {
// The polling interval and the limit for one step, in milliseconds, both handed to NewSteps.
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
// Compared with the tree item's channel index and with the channel of each event found, so the
// same number must hold for both.
constexpr int kChannel = 2;
// The search has to find at least this many events, since rows 0 to 19 are ticked without looking
// at the row count.
constexpr int kToHandle = 20;
const QString kNote = QStringLiteral("Checked on the recording: a cat");

using Step = FlowSteps::Step;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickCheck;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

using StagedFlow::Server;

// Types a date and time into the edit as an operator does: the year's digits deleted, then every digit.
void TypeDateTime(QDateTimeEdit* edit, const QString& digits)
{
    // The click six pixels from the left edge puts the cursor in the first section, which must be
    // the year. The digits follow without separators, as the edit moves on when a section is full:
    // 5 March 2024 at midnight is typed as 20240305000000. The display format therefore has to run
    // from year to second with two-digit fields after the year.
    edit->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(6, edit->height() / 2));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, digits);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Holds the search scenario with both endings; only the choice between them is kept as a member,
// the rest is read from the page.
class EventSearchFlow : public ProgramFlow
{
public:
    EventSearchFlow(VMSMainWindow* window, std::function<void(const QString&)> log,
                    std::function<void()> done, QString shots, bool download)
        : ProgramFlow(window, QStringLiteral("evsearchflow"), std::move(log), std::move(done),
                      std::move(shots), false),
          m_download(download), m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("evsearch-stuck")))
    {
        // Steps reads m_download to choose the ending, so the flag has to be set before this call;
        // the initialiser list sees to that.
        m_steps->Start(Steps());
    }

private:
    // Null until the event centre is on show. Page, Form and Types build on it and pass the null
    // on, which lets the early conditions call them before the page exists.
    PageEventCenter* Centre() const { return Visible<PageEventCenter>(); }
    PageEventSearch* Page() const { return Centre() ? Centre()->GetSearchPage() : nullptr; }
    Ui::PageEventSearch* Form() const { return Page() ? Page()->GetForm() : nullptr; }
    MultiComboBox* Types() const
    {
        return Page() ? Page()->findChild<MultiComboBox*>(QStringLiteral("lineEditMultiCb_AlarmName"))
                      : nullptr;
    }
    NavigationButton* PanelButton(const char* name) const
    {
        return m_window->GetControlPanel()->findChild<NavigationButton*>(QLatin1String(name));
    }
    // The tree row of the device's channel under the default group.
    QModelIndex ChannelRow() const
    {
        // Uses Form without a check, so call it only once Page is known to exist, as the "period"
        // condition does by testing Page first.
        GroupTreeView* tree = Form()->m_GroupTreeView;
        QStandardItemModel* model = tree->getModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStandardItem* group = model->item(row);
            for (int child = 0; child < group->rowCount(); ++child) {
                // The match goes by the item's kind and channel index, not by its position, so
                // other entries in a group do no harm. A row whose data is of another type gives
                // null from the cast and is skipped.
                const auto* item =
                    dynamic_cast<const IVMSDataGRPItem*>(tree->getItemData(group->child(child)));
                if (item && item->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM && item->GetChnIndex() == kChannel)
                    return group->child(child)->index();
            }
        }
        // An invalid index means the channel is not in the tree yet, and the "period" step goes on
        // waiting.
        return QModelIndex();
    }
    // -1 without a page, 0 for a page with no events.
    int Rows() const { return Page() ? Page()->GetEventModel()->GetRowCount() : -1; }
    // Null when nothing is playing or the active player is of another class; the "closed" step
    // waits for that null after Escape.
    JXCPlayer* Player() const { return qobject_cast<JXCPlayer*>(EventVideoPlayback::ActivePlayer()); }
    QString State() const override
    {
        // Tolerates a missing page, so it can describe a flow that is stuck before the centre
        // opened, as rows=-1.
        return QStringLiteral("rows=%1 player=%2 types=[%3]")
            .arg(Rows())
            .arg(Player() ? 1 : 0)
            .arg(Types() ? Types()->GetDisplayText() : QString());
    }
    // Opens the type list with a click on the box, moves to the entry with that text by the arrow keys and
    // takes it with Enter.
    bool PickType(const QString& text)
    {
        // Expects Types to be there, which the "types" step has waited for. False means the text
        // is not in the list or the list did not open; true means the keys were sent, so the
        // caller logs the checked entries as the proof.
        MultiComboBox* box = Types();
        const int row = box->findText(text);
        if (row < 0)
            return false;
        QAbstractItemView* list = box->view();
        // The list may still be open from the pick before, and a second click on the box could
        // close it, so the click is made only while it is hidden.
        if (!list->isVisible()) {
            // An editable box is covered by its line edit, which is then the widget that has to
            // receive the click.
            QWidget* edit = box->lineEdit() ? static_cast<QWidget*>(box->lineEdit()) : box;
            QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, edit->rect().center());
            if (!QTest::qWaitForWindowExposed(list->window()))
                return false;
        }
        // Counts from the highlighted entry, or from 0 when there is none. At most one of the
        // loops runs: from entry 3 to entry 1 sends two Ups and no Down.
        const int from = list->currentIndex().isValid() ? list->currentIndex().row() : 0;
        for (int step = from; step < row; ++step)
            QTest::keyClick(list, Qt::Key_Down);
        for (int step = from; step > row; --step)
            QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        return true;
    }
    // Clicks the icon of a row's action where the delegate paints it.
    void ClickAction(int viewRow, int action)
    {
        QTableView* table = Form()->m_EventTable;
        const QModelIndex index = table->model()->index(viewRow, EVT_COL_ACTION);
        // Scrolled into view first, because the rectangle taken below has to lie inside the
        // viewport for the click to land.
        table->scrollTo(index);
        QStyleOptionViewItem option;
        // The delegate works out its icon places from this option, so it needs the viewport's
        // style and the cell's rectangle, as in painting.
        option.initFrom(table->viewport());
        option.rect = table->visualRect(index);
        auto* delegate = static_cast<EventDelegate*>(table->itemDelegate());
        // Rectangles and click share the viewport's coordinates. If the row offers no such action
        // nothing is clicked, and the next step's condition stays unmet.
        for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, index)) {
            if (slot.number == action)
                QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, slot.rect.center());
        }
    }
    int StoredHandled() const
    {
        // The store's own view: the handled motion events of the device.
        RefPtr<IVMSArray> queries(IVMSArray::CreateObject());
        // The condition set here is the HANDLED status alone, so events handled before this run
        // would be counted too.
        RefPtr<IVMSEventQuery> query(IVMSEventQuery::CreateObject());
        query->SetHandleStatus(IVMSEventQuery::HANDLED);
        queries->Add(query.get());
        RefPtr<IVMSList> found(IVMSList::CreateObject());
        // A failed query gives -1, which cannot be mistaken for a store without handled events.
        if (JXCEQueryEvents2(JXCEVTGetHandle(Server()), 0, queries.get(), found.get(), 5000) != 0)
            return -1;
        return found->GetCount();
    }

    DownLoadDialog* Downloads() const { return m_window->GetDownloadDialog(); }
    // One number per row, joined by commas, with -1 for a row that has no widget. The "downloaded"
    // step compares the whole text with the single number of TaskStopped, so it passes only when
    // there is exactly one row and that row has stopped; two stopped rows would not match.
    QString RowStates() const
    {
        QStringList states;
        for (int i = 0; i < Downloads()->GetRowCount(); ++i)
            states << QString::number(Downloads()->GetRow(i) ? Downloads()->GetRow(i)->GetDownState() : -1);
        return states.join(QLatin1Char(','));
    }

    // The first row's recording queued from its download icon: the format dialog confirmed, the download
    // window lists it and runs it to its end.
    QList<Step> DownloadSteps()
    {
        // Follows the click on the download icon made at the end of the "found" step, so the first
        // thing to wait for is the format dialog.
        return {
            {QStringLiteral("format"),
             [] {
                 // The dialog is found as the application's active modal window; a modal window of
                 // another class gives null and the step waits on.
                 auto* dialog = qobject_cast<RecordClipDialog*>(QApplication::activeModalWidget());
                 return dialog && dialog->isVisible();
             },
             [this] {
                 // Looked up again, since the condition hands nothing over; its success just
                 // before is what makes the pointer usable here.
                 auto* dialog = qobject_cast<RecordClipDialog*>(QApplication::activeModalWidget());
                 Shot(QStringLiteral("evsearch-format"), dialog);
                 ClickCenter(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
             }},
            {QStringLiteral("queued"), [this] { return Downloads()->GetRowCount() > 0; },
             [this] {
                 // Logged before the download window is opened, so the states are those of a task
                 // that has only just been queued.
                 m_log(QStringLiteral("evsearchflow queued rows=%1 states=%2")
                           .arg(Downloads()->GetRowCount())
                           .arg(RowStates()));
                 ClickCenter(m_window->GetBtnDownload());
             }},
            {QStringLiteral("downloaded"), [this] { return RowStates() == QString::number(TaskStopped); },
             [this] {
                 // The row knows its file name, while the path written to is kept in the task
                 // record found by that name. Without a record the path stays empty and bytes is
                 // logged as 0, the size QFileInfo gives for a file that does not exist.
                 const DownloadRecManager::TaskRecord* task =
                     DownloadRecManager::GetInstance()->FindTask(0, 0, Downloads()->GetRow(0)->GetFileName());
                 const QString path = task ? task->writtenPath : QString();
                 m_log(QStringLiteral("evsearchflow downloaded bar=%1 bytes=%2")
                           .arg(Downloads()->GetRow(0)->GetForm()->progressBar_downloadProgress->value())
                           .arg(QFileInfo(path).size()));
                 Shot(QStringLiteral("evsearch-downloaded"), Downloads());
                 m_done();
             }},
        };
    }

    QList<Step> Steps()
    {
        // Worked out once, when the list is built, and captured by value, so a run that passes
        // midnight still searches and checks the same day.
        const QDate yesterday = QDate::currentDate().addDays(-1);
        const QString day = yesterday.toString(QStringLiteral("yyyyMMdd"));
        QList<Step> found = {
            {QStringLiteral("open-centre"),
             [this] { return PanelButton("pageEventCenterButton") != nullptr; },
             [this] {
                 // The first tab is made current before the button of the control panel is
                 // clicked.
                 m_window->GetTabWidget()->setCurrentIndex(0);
                 ClickCenter(PanelButton("pageEventCenterButton"));
             }},
            {QStringLiteral("search-tab"), [this] { return Centre() != nullptr; },
             [this] {
                 // The header is what an operator clicks to change pages; the next step then waits
                 // for the search page to be visible.
                 ZODUD::ToolBoxWidget* tab =
                     Centre()->GetNavigationBox()->GetToolBox()->GetTab(PageEventCenter::TabSearch);
                 ClickCenter(tab->GetHeader());
             }},
            {QStringLiteral("period"),
             [this] { return Page() && Page()->isVisible() && ChannelRow().isValid(); },
             [this, day, yesterday] {
                 // Covers the whole day in both edits, from 00:00:00 to 23:59:59.
                 TypeDateTime(Form()->m_StartTime, day + QStringLiteral("000000"));
                 TypeDateTime(Form()->m_EndTime, day + QStringLiteral("235959"));
                 // The values are read back from the edits, so a digit that landed in the wrong
                 // section shows up beside the wanted date.
                 m_log(QStringLiteral("evsearchflow period start=[%1] end=[%2] wanted=%3")
                           .arg(Form()->m_StartTime->dateTime().toString(Qt::ISODate),
                                Form()->m_EndTime->dateTime().toString(Qt::ISODate),
                                yesterday.toString(Qt::ISODate)));
             }},
            {QStringLiteral("types"), [this] { return Types() != nullptr; },
             [this] {
                 // The first entry clears every type; then motion detection alone.
                 const bool cleared = PickType(Types()->itemText(0));
                 const bool picked = PickType(QObject::tr("K6062_MotionDetection"));
                 // Two successful picks should leave one checked type; the count and the texts
                 // show whether the list agrees.
                 m_log(QStringLiteral("evsearchflow types cleared=%1 picked=%2 checked=%3 [%4]")
                           .arg(cleared ? 1 : 0)
                           .arg(picked ? 1 : 0)
                           .arg(Types()->GetCheckedData().size())
                           .arg(Types()->GetCheckedTexts().join(QLatin1Char(','))));
                 // Picking does not have to close the list, so it is closed here; the next step
                 // waits until it is gone before clicking in the tree.
                 Types()->hidePopup();
             }},
            {QStringLiteral("channel"), [this] { return !Types()->view()->isVisible(); },
             [this] {
                 GroupTreeView* tree = Form()->m_GroupTreeView;
                 // Unfolded before the tick, as a row inside a folded group cannot be clicked.
                 tree->expand(ChannelRow().parent());
                 ClickCheck(tree, ChannelRow());
                 // Asks the tree for its checked items instead of assuming that the click took, so
                 // the log shows what the search will be given.
                 RefPtr<IVMSList> checked(IVMSList::CreateObject());
                 tree->getCheckedItems(checked.get(), false);
                 m_log(QStringLiteral("evsearchflow ticked=%1").arg(checked->GetCount()));
                 // Connected before Search is clicked, so that even a quick answer is logged.
                 connect(Page(), &PageEventSearch::SigSearchAnswered, this, [this](int code) {
                     m_log(QStringLiteral("evsearchflow answered code=%1").arg(code));
                 });
                 ClickCenter(Form()->m_BtnSearch);
             }},
            {QStringLiteral("found"), [this] { return Rows() > 0 && !Page()->IsLoadingRest(); },
             [this, yesterday] {
                 // The step waited until the rest of the result was loaded, so the loop covers the
                 // full list. Each filter has its own counter, and if all three worked every
                 // counter equals the number of rows: for 50 rows, 50, 50 and 50. A smaller one
                 // names the filter that let something through.
                 int yesterdays = 0;
                 int motion = 0;
                 int channel = 0;
                 for (int row = 0; row < Rows(); ++row) {
                     const IVMSEvent* event = Page()->EventAt(row);
                     yesterdays += event->GetTimeS().ToQDateTime().date() == yesterday ? 1 : 0;
                     motion += event->GetEvent() == 0x03010002 ? 1 : 0;
                     channel += event->GetChnID() == kChannel ? 1 : 0;
                 }
                 m_log(QStringLiteral("evsearchflow found rows=%1 yesterday=%2 motion=%3 channel=%4 pages=%5")
                           .arg(Rows())
                           .arg(yesterdays)
                           .arg(motion)
                           .arg(channel)
                           .arg(Form()->pageNavigatorEvtSearch->GetPageCount()));
                 Shot(QStringLiteral("evsearch-found"));
                 // Row 0 is a row of the view. The action chosen here must fit the ending appended
                 // below, because the first step of that ending waits for its result.
                 ClickAction(0,
                             m_download ? PageEventSearch::ActionDownload : PageEventSearch::ActionPlayback);
             }},
        };
        // The six steps above are common; downloading adds three, playback and batch handling add
        // four.
        if (m_download)
            return found + DownloadSteps();
        return found +
               QList<Step>{
                   {QStringLiteral("playing"),
                    [this] {
                        // The tests run from left to right and stop at the first failure, so the
                        // player is checked for null before it is used. A picture alone is not
                        // enough: the playback time must also be readable and set, since the
                        // action logs an offset from it.
                        JXCPlayer* player = Player();
                        CJXTime now;
                        return player && player->isVisible() &&
                               player->GetPlayerWidget()->GetPlayWindow()->HasPicture() &&
                               JXPlayerGetPlaybackTime(player->GetPlayerWidget()->GetPlayer(), &now) == 0 &&
                               !now.IsEmpty();
                    },
                    [this] {
                        // Player and time are fetched again, as the condition's variables are its
                        // own; the time is thus the one at the moment of logging.
                        JXCPlayer* player = Player();
                        CJXTime now;
                        JXPlayerGetPlaybackTime(player->GetPlayerWidget()->GetPlayer(), &now);
                        // The click went to a row of the view, which may be sorted differently
                        // from the model, so ModelRowOf translates the row before the event is
                        // looked up.
                        const IVMSEvent* event = Page()->EventAt(
                            Page()->ModelRowOf(Form()->m_EventTable->model()->index(0, EVT_COL_NAME)));
                        m_log(QStringLiteral("evsearchflow played offset=%1 event=[%2] title=[%3]")
                                  .arg(CJXTime::GetTimeSpan(now, event->GetTimeS()) / 1000)
                                  .arg(event->GetTimeS().ToString(true),
                                       player->GetPlayerWidget()->GetTitle()));
                        Shot(QStringLiteral("evsearch-player"), player);
                        // Closes the player, which the next step confirms before it touches the
                        // table.
                        QTest::keyClick(player, Qt::Key_Escape);
                    }},
                   {QStringLiteral("closed"), [this] { return Player() == nullptr; },
                    [this] {
                        QTableView* table = Form()->m_EventTable;
                        // Every row is scrolled into view before its rectangle is taken, because
                        // twenty rows may not fit on the screen and scrolling moves the ones
                        // already there.
                        for (int row = 0; row < kToHandle; ++row) {
                            const QModelIndex index = table->model()->index(row, EVT_COL_CHECK);
                            table->scrollTo(index);
                            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                                              VMSDelegate::CheckRect(table->visualRect(index)).center());
                        }
                        // Should read checked=20 with the batch button enabled; fewer means that
                        // some clicks missed their box.
                        m_log(QStringLiteral("evsearchflow checked=%1 batch=%2")
                                  .arg(Page()->GetEventModel()->GetDetailCheckedCount())
                                  .arg(Form()->m_BtnBatchHandle->isEnabled() ? 1 : 0));
                        ClickCenter(Form()->m_BtnBatchHandle);
                    }},
                   {QStringLiteral("note"), [this] { return Page()->GetBatchDialog()->isVisible(); },
                    [this] {
                        // The batch dialog belongs to the page and is filled directly once
                        // visible, without the signal and timer a dialog created on demand would
                        // need.
                        EventHandleMsgWidget* dialog = Page()->GetBatchDialog();
                        QTest::keyClicks(dialog->Editor(), kNote);
                        Shot(QStringLiteral("evsearch-batch"), dialog);
                        ClickCenter(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton));
                    }},
                   {QStringLiteral("handled"),
                    [this] {
                        // The dialog closing is not enough, as the answer may come later; handled
                        // ids must have arrived as well.
                        return !Page()->GetBatchDialog()->isVisible() && !Page()->GetHandledIds().empty();
                    },
                    [this] {
                        // Counts the rows whose status cell reads 1, over the whole list and not
                        // just the twenty ticked ones, so a row marked by mistake raises the
                        // number.
                        int shown = 0;
                        for (int row = 0; row < Rows(); ++row)
                            shown += Page()->GetEventModel()->index(row, EVT_COL_HANDLED).data().toInt() == 1
                                         ? 1
                                         : 0;
                        // Three views of the same batch: the ids the page received, the rows it
                        // shows as handled and the count in the store.
                        m_log(QStringLiteral("evsearchflow handled ids=%1 shown=%2 stored=%3")
                                  .arg(Page()->GetHandledIds().size())
                                  .arg(shown)
                                  .arg(StoredHandled()));
                        Shot(QStringLiteral("evsearch-handled"));
                        m_done();
                    }},
               };
    }

    // Set once by the constructor; the click in "found" and the choice of ending both read it and
    // have to agree.
    bool m_download = false;
    FlowSteps* m_steps;
};
} // namespace

void RunEventSearchFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                        const std::function<void()>& done, const QString& shots, bool download)
{
    // Returns at once with the flow under way; the pointer is not kept, and the end is reported
    // through done.
    new EventSearchFlow(window, log, done, shots, download);
}
