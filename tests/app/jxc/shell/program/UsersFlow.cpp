/*
 * Checks user rights across three runs of the client, with a stage file choosing the run. First
 * the administrator creates an operator with a few channel rights, then the operator logs in and
 * meets both refused and allowed actions, and last the administrator reads the log. Each run is a
 * list of named steps, where a condition is polled and its action then clicks, types or logs.
 * UsersFlowLogin handles the log-in dialog of the later runs, and RunUsersFlow starts the steps
 * once there is a main window. The stage is moved on in a run's last step, just before the window
 * is closed.
 */
#include "UsersFlow.h"

#include "ProgramFlow.h"
#include "StagedFlow.h"
#include "LiveViewFlow.h"

#include "support/WidgetClicks.h"

#include "ui_PageLogManager.h"
#include "ui_PageUserManage.h"

#include "device/tools/PreviewForm.h"
#include "group/GroupDataModel.h"
#include "group/JXCGroupTreeView.h"
#include "group/PageGroupManager.h"
#include "log/LogRules.h"
#include "log/PageLogManager.h"
#include "log/SystemLogModel.h"
#include "playback/PagePlaybackNew.h"
#include "ui_PagePlaybackNew.h"
#include "settings/PageCommonSettings.h"
#include "shell/VMSMainWindow.h"
#include "user/AuthorityModel.h"
#include "user/PageUserManage.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/CLoginDlg.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

using WidgetClicks::ClickBranch;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickCheck;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

namespace {
constexpr int kPollMs = 100;
// Time limit handed to the step runner along with the poll interval; passing it ends the run
// through the callback given in the constructor.
constexpr int kStepLimitMs = 40000;
constexpr int kChannels = 4;
// Rows 0 and 1 of the default group are ticked, so position 2 is the first channel without a
// grant, and the operator's run uses it for the refused preview.
constexpr int kGranted = 2;
const QString kAdmin = QStringLiteral("admin");
const QString kOperator = QStringLiteral("watcher");

// The default group's row of the playback page's tree and the channels listed under it.
QStringList PlaybackTreeGroup()
{
    PagePlaybackNew* page = Visible<PagePlaybackNew>();
    QStandardItem* group = page ? StagedFlow::TopRow(page->GetForm()->treeViewGroup->getModel(),
                                                     JXCGroupTreeView::DefaultGroupName())
                                : nullptr;
    // An empty list means the page or the group is not there yet, which is what the playback step
    // polls for. Once the group exists its own name makes the list non-empty, even before a
    // channel is listed.
    if (!group)
        return {};
    QStringList shown{group->text()};
    for (int row = 0; row < group->rowCount(); ++row)
        shown << group->child(row)->text();
    return shown;
}
constexpr StagedFlow::Files kFiles{"usersflow-stage", "users-secrets"};
// A stage names the run that comes next, not the one that wrote it.
const char kStageOperator[] = "operator";
// Written but not compared: a non-empty stage other than the operator's leads to the
// administrator's log run.
const char kStageAdmin[] = "admin";

using StagedFlow::Server;
using StagedFlow::StoredAccount;
using StagedFlow::TopRow;

// Reads the group from the store into a new object on each call, so a polled condition sees the
// current channels. A result other than 0 gives a null pointer.
RefPtr<IVMSDataGRP> DefaultGroup()
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    return JXCGetGroup(Server(), IVMSDataGRP::kDefaultGroupId, group.get()) == 0 ? group
                                                                                 : RefPtr<IVMSDataGRP>();
}

// Holds the step lists of the three runs and the little state that passes between steps. The page
// getters look for a visible page on each call and give null until there is one, so a step's
// condition has to establish the page before an action uses its form.
class UsersFlow : public ProgramFlow
{
public:
    UsersFlow(VMSMainWindow* window, const UsersFlowHooks& hooks)
        : ProgramFlow(
              window, QStringLiteral("usersflow"), hooks.log,
              [window, close = hooks.close] { close(window); }, hooks.option(QStringLiteral("usersshots"))),
          m_steps(NewSteps(kPollMs, kStepLimitMs, [this] {
              // A stuck step leaves a picture and ends the run without going through Done(), so
              // the "usersflow done" line is not logged here and the stage file keeps its value.
              SettledShot(QStringLiteral("users-stuck"), m_window);
              m_done();
          }))
    {
        // Notices are gathered as they come, because a refused action is recognised by its notice
        // and not by a change on the page.
        connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, this,
                [this](const QString&, const QString& text, int) { m_notices << text; });
    }

    // Picks the step list from the stage file. The window gets its fixed size first, since later
    // clicks are aimed at positions in the laid-out widgets.
    void Start()
    {
        m_window->resize(1600, 900);
        const QString stage = kFiles.Stage();
        Log(QStringLiteral("run stage=[%1] user=[%2]").arg(stage, CurrentUser()));
        if (stage.isEmpty())
            m_steps->Start(AdministratorSteps());
        else if (stage == QLatin1String(kStageOperator))
            m_steps->Start(OperatorSteps());
        else
            m_steps->Start(LogSteps());
    }

private:
    void Log(const QString& line) const { m_log(QStringLiteral("usersflow ") + line); }
    static QString CurrentUser()
    {
        // Without an application or a logged-in user the name is empty, so the run line shows
        // user=[].
        ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
        IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
        return user ? user->GetName() : QString();
    }
    QAbstractButton* PanelButton(const char* name) const
    {
        return m_window->findChild<QAbstractButton*>(QLatin1String(name));
    }
    void Done()
    {
        Log(QStringLiteral("done"));
        m_done();
    }

    // ---- Run 1: the administrator makes the operator ----------------------------------------------------
    PageUserManage* UserPage() const { return Visible<PageUserManage>(); }
    Ui::PageUserManage* UserForm() const { return UserPage()->GetForm(); }
    // The table's top edge in page coordinates, taken before and after saving to tell whether the
    // form shifted.
    int RightsTop() const { return UserForm()->tableWidgetFunction->mapTo(UserPage(), QPoint()).y(); }
    // Clicks the check cell of a right's row, found through the model so that the row order does
    // not matter. The rectangle is in viewport coordinates, so the click goes to the viewport.
    // Nothing is scrolled, so the row must be in view.
    void ClickRight(int right) const
    {
        AuthorityModel* model = UserPage()->GetRightsModel();
        QTableView* table = UserForm()->tableWidgetFunction;
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, Qt::NoModifier,
            table->visualRect(model->index(model->RowOfRight(right), AuthorityModel::ColCheck)).center());
    }
    QStandardItem* DefaultGroupRow() const
    {
        return TopRow(UserForm()->treeViewGroup->getModel(), JXCGroupTreeView::DefaultGroupName());
    }
    // The first two channels of the (expanded) default group, checked where the tree paints their boxes.
    void CheckGrantedChannels() const
    {
        // The group needs at least two children here; the "add" step has already waited for all
        // four.
        QStandardItem* group = DefaultGroupRow();
        for (int row = 0; row < kGranted; ++row)
            ClickCheck(UserForm()->treeViewGroup, group->child(row)->index());
    }

    // The steps tick the rights one after another, and the channel tree is used again for each of
    // them. Every tick of a channel therefore has to wait until the table's current row is the
    // right it is meant for.
    QList<FlowSteps::Step> AdministratorSteps()
    {
        return {
            {QStringLiteral("accounts-button"), [] { return true; },
             [this] { ClickCenter(PanelButton("pageUsermanageButton")); }},
            // The server lists the device's channels in the default group once it has logged in.
            {QStringLiteral("add"),
             [this] {
                 // Both the store and the tree must show four channels. The store can be ahead of
                 // the page, and rows ticked by position need the full list. The page is tested
                 // first because the later terms dereference it.
                 const RefPtr<IVMSDataGRP> group = DefaultGroup();
                 return UserPage() && UserPage()->IsReady() && group &&
                        group->GetVideoItemCount() == kChannels && DefaultGroupRow() &&
                        DefaultGroupRow()->rowCount() == kChannels;
             },
             [this] { ClickCenter(UserForm()->m_btnAdd); }},
            {QStringLiteral("fill"), [this] { return UserPage()->IsNewAccountMode(); },
             [this] {
                 // One press of Down moves the type on from the entry the form starts with, as a
                 // user would do by keyboard.
                 QComboBox* type = UserForm()->comboBoxUserType;
                 type->setFocus();
                 QTest::keyClick(type, Qt::Key_Down);
                 ClickCenter(UserForm()->lineEditUsername);
                 // Selects whatever name the form has filled in, so that typing replaces it.
                 QTest::keyClick(UserForm()->lineEditUsername, Qt::Key_A, Qt::ControlModifier);
                 QTest::keyClicks(UserForm()->lineEditUsername, kOperator);
                 ClickCenter(UserForm()->lineEditPassword);
                 QTest::keyClicks(UserForm()->lineEditPassword, kFiles.Secret(1));
                 ClickCenter(UserForm()->lineEditConfirmPassword);
                 QTest::keyClicks(UserForm()->lineEditConfirmPassword, kFiles.Secret(1));
                 // Comes last in the form because the next step waits for the channel tree to be
                 // visible.
                 ClickRight(UA_MainView);
             }},
            {QStringLiteral("open-default-group"), [this] { return UserForm()->treeViewGroup->isVisible(); },
             [this] { ClickBranch(UserForm()->treeViewGroup, DefaultGroupRow()->index()); }},
            {QStringLiteral("watch-channels"),
             [this] { return UserForm()->treeViewGroup->isExpanded(DefaultGroupRow()->index()); },
             [this] {
                 // These ticks belong to the right chosen before, UA_MainView. The next right is
                 // clicked only afterwards, otherwise they would go to the wrong one.
                 CheckGrantedChannels();
                 ClickRight(UA_GroupManager);
             }},
            {QStringLiteral("manage-channels"),
             [this] {
                 // A visible tree is not enough, as it was already visible for the previous right.
                 // The current row of the table shows that the selection has moved to
                 // UA_GroupManager.
                 return UserForm()->treeViewGroup->isVisible() &&
                        UserPage()->GetRightsModel()->RightOfRow(
                            UserForm()->tableWidgetFunction->currentIndex().row()) == UA_GroupManager;
             },
             [this] {
                 CheckGrantedChannels();
                 ClickRight(UA_Playback);
             }},
            // playback of the first channel only
            {QStringLiteral("play-channel"),
             [this] {
                 return UserForm()->treeViewGroup->isVisible() &&
                        UserPage()->GetRightsModel()->RightOfRow(
                            UserForm()->tableWidgetFunction->currentIndex().row()) == UA_Playback;
             },
             [this] {
                 // Only row 0 is ticked, so playback covers one channel where watching and
                 // managing cover two. This lets the later runs tell the rights apart.
                 ClickCheck(UserForm()->treeViewGroup, DefaultGroupRow()->child(0)->index());
                 SettledShot(QStringLiteral("users-new-operator"), m_window);
                 // Must be read before the click on save, as it is the reference for form-moved; 0
                 // there means the table stayed in place.
                 m_rightsTop = RightsTop();
                 ClickCenter(UserForm()->btnSave);
             }},
            {QStringLiteral("saved"),
             [this] {
                 // Saving counts as finished when the store has the account, the page lists it and
                 // the form has left new-account mode. Testing one of them alone could let the
                 // step run while the page is still updating.
                 QListWidget* list = UserForm()->listWidgetUser;
                 return StoredAccount(kOperator) && !list->findItems(kOperator, Qt::MatchExactly).isEmpty() &&
                        !UserPage()->IsNewAccountMode();
             },
             [this] {
                 // The rights are read back from the store and not from the form, so the log shows
                 // what was really kept. The ticks made above were two channels to watch, two to
                 // manage and one to play.
                 const RefPtr<IVMSDataUSR> stored = StoredAccount(kOperator);
                 QStringList rights;
                 for (UserAuthority right : stored->GetAuthority())
                     rights << QString::number(int(right));
                 std::vector<GroupItemId> watch;
                 std::vector<GroupItemId> manage;
                 std::vector<GroupItemId> play;
                 stored->GetGroupAuthority(UA_MainView, watch);
                 stored->GetGroupAuthority(UA_GroupManager, manage);
                 stored->GetGroupAuthority(UA_Playback, play);
                 // the form stays where it was: the rights table has not moved
                 Log(QStringLiteral("saved form-moved=%1").arg(RightsTop() - m_rightsTop));
                 Log(QStringLiteral("saved type=%1 rights=[%2] watch=%3 manage=%4 play=%5 listed=%6")
                         .arg(stored->GetType())
                         .arg(rights.join(QLatin1Char(',')))
                         .arg(watch.size())
                         .arg(manage.size())
                         .arg(play.size())
                         .arg(UserForm()->listWidgetUser->count()));
                 SettledShot(QStringLiteral("users-saved"), m_window);
                 // Set only after the account was read back. A run that gets stuck earlier leaves
                 // the stage empty, so the next run starts with the administrator's steps again.
                 kFiles.SetStage(kStageOperator);
                 Done();
             }},
        };
    }

    // ---- Run 2: the operator ---------------------------------------------------------------------------
    PageGroupManager* GroupPage() const { return Visible<PageGroupManager>(); }
    // The row of the table showing the default group's video item of that position.
    QModelIndex ItemCell(int position) const
    {
        // The table may order its rows differently from the group, so the channel is matched by
        // ID. The index is mapped to the proxy because the view's rectangles are asked for with
        // it; no matching row gives an invalid index. The group must be readable and hold that
        // position.
        const RefPtr<IVMSDataGRP> group = DefaultGroup();
        const uint32_t id = group->GetVideoItemByIndex(position)->GetID();
        GroupDataModel* model = GroupPage()->GetItemModel();
        for (int row = 0; row < model->GetRowCount(); ++row) {
            if (model->GetRowData(row)->GetID() == id)
                return GroupPage()->GetItemProxy()->mapFromSource(
                    model->index(row, GroupDataModel::ColOperation));
        }
        return QModelIndex();
    }
    void ClickPreview(int position) const
    {
        // The buttons in the operation column are painted by the delegate and are not widgets. The
        // delegate is asked for their rectangles with an option carrying the viewport's state and
        // the cell's rectangle, and the slot numbered 0 is clicked.
        auto* table = GroupPage()->findChild<QTableView*>(QStringLiteral("tableWidgetGroupItem"));
        const QModelIndex cell = ItemCell(position);
        auto* delegate = static_cast<VMSDelegate*>(table->itemDelegate());
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.rect = table->visualRect(cell);
        for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, cell)) {
            if (slot.number == 0)
                QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, slot.rect.center());
        }
    }
    // Looked up again on each use, so no index is kept while the tree is being filled. It is
    // invalid until the group's row exists.
    QModelIndex GroupNode() const
    {
        QStandardItem* row =
            TopRow(GroupPage()->GetGroupTree()->getModel(), JXCGroupTreeView::DefaultGroupName());
        return row ? row->index() : QModelIndex();
    }

    QList<FlowSteps::Step> OperatorSteps()
    {
        return {
            {QStringLiteral("accounts-refused"), [] { return true; },
             [this] {
                 // The click is delivered before ClickCenter's caller goes on, so the log line can
                 // tell at once whether the page opened. The flow then moves to the device page
                 // whatever the outcome.
                 QAbstractButton* accounts = PanelButton("pageUsermanageButton");
                 ClickCenter(accounts);
                 Log(QStringLiteral("accounts enabled=%1 opened=%2")
                         .arg(accounts->isEnabled() ? 1 : 0)
                         .arg(UserPage() ? 1 : 0));
                 ClickCenter(PanelButton("pageDevicemanageButton"));
             }},
            {QStringLiteral("group-entry"), [] { return Visible<PageCommonSettings>() != nullptr; },
             [] {
                 // The entries share one object name, so the right one is told by its text. The
                 // title is translated by key to match the language the client runs in.
                 const QString title = QCoreApplication::translate("QObject", "K0453_DevGroup");
                 for (QAbstractButton* entry : Visible<PageCommonSettings>()->findChildren<QAbstractButton*>(
                          QStringLiteral("ToolBoxItem"))) {
                     if (entry->isVisible() && entry->text() == title)
                         ClickCenter(entry);
                 }
             }},
            {QStringLiteral("open-default-group"),
             [this] { return GroupPage() && GroupPage()->IsReady() && GroupNode().isValid(); },
             [this] { ClickBranch(GroupPage()->GetGroupTree(), GroupNode()); }},
            {QStringLiteral("video-node"),
             [this] { return GroupPage()->GetGroupTree()->isExpanded(GroupNode()); },
             [this] {
                 // The first child of the group is clicked to make the table list the group's
                 // items; the next step waits for those rows.
                 ClickRow(GroupPage()->GetGroupTree(), GroupNode().model()->index(0, 0, GroupNode()));
             }},
            {QStringLiteral("preview-refused"),
             [this] {
                 // The table is expected to list all four channels, including the ones not
                 // granted, since the refusal is tried on the third.
                 return GroupPage()->GetItemModel()->GetRowCount() == kChannels && ItemCell(2).isValid();
             },
             [this] {
                 SettledShot(QStringLiteral("users-operator-groups"), m_window);
                 // Earlier clicks may have raised notices of their own. Without clearing them the
                 // next step's condition could hold before the refusal arrives.
                 m_notices.clear();
                 ClickPreview(2);
             }},
            {QStringLiteral("preview-allowed"), [this] { return !m_notices.isEmpty(); },
             [this] {
                 // A refusal should leave a notice and no preview window, so both are logged
                 // before the allowed channel is clicked.
                 Log(QStringLiteral("refused notice=[%1] preview-open=%2")
                         .arg(m_notices.join(QLatin1Char('|')))
                         .arg(Visible<PreviewForm>() ? 1 : 0));
                 ClickPreview(0);
             }},
            {QStringLiteral("preview-shown"), [] { return Visible<PreviewForm>() != nullptr; },
             [this] {
                 PreviewForm* preview = Visible<PreviewForm>();
                 // The window is visible before it has had time to show a picture, so the shot
                 // waits 1.5 seconds.
                 QTest::qWait(1500);
                 SettledShot(QStringLiteral("users-operator-preview"), preview);
                 Log(QStringLiteral("allowed preview-open=1 device=%1").arg(preview->GetDeviceID()));
                 // Closed by its title bar button, and the next step waits until it is gone before
                 // the main window is clicked again.
                 ClickCenter(preview->GetTitleBar()->GetCloseButton());
             }},
            {QStringLiteral("preview-closed"), [] { return Visible<PreviewForm>() == nullptr; },
             [this] { ClickLiveViewButton(m_window); }},
            // The live view's tree lists only the channels the operator may watch.
            {QStringLiteral("live-tree"),
             [] { return !LiveTreeGroup(IVMSDataGRP::kDefaultGroupId).isEmpty(); },
             [this] {
                 QTest::qWait(500); // a tree still filling would show more rows now
                 Log(QStringLiteral("live-tree=[%1]")
                         .arg(LiveTreeGroup(IVMSDataGRP::kDefaultGroupId).join(QLatin1Char('|'))));
                 SettledShot(QStringLiteral("users-operator-live"), m_window);
                 ClickCenter(PanelButton("pagePlaybackButton"));
             }},
            // The playback tree lists only the channel the operator may play back.
            {QStringLiteral("playback-tree"), [] { return !PlaybackTreeGroup().isEmpty(); },
             [this] {
                 QTest::qWait(500); // a tree still filling would show more rows now
                 Log(QStringLiteral("playback-tree=[%1]").arg(PlaybackTreeGroup().join(QLatin1Char('|'))));
                 SettledShot(QStringLiteral("users-operator-playback"), m_window);
                 // The next start logs in as the administrator and goes to the log steps.
                 kFiles.SetStage(kStageAdmin);
                 Done();
             }},
        };
    }

    // ---- Run 3: the administrator reads the log --------------------------------------------------------
    PageLogManager* LogPage() const { return Visible<PageLogManager>(); }

    // The search needs at least one row to go on; an empty result keeps the "found" step waiting
    // until the limit.
    QList<FlowSteps::Step> LogSteps()
    {
        return {
            {QStringLiteral("log-button"), [] { return true; },
             [this] { ClickCenter(PanelButton("pageAlarmlogseachButton")); }},
            {QStringLiteral("search"), [this] { return LogPage() != nullptr; },
             [this] {
                 QComboBox* type = LogPage()->GetForm()->m_logtypecbx;
                 type->setFocus();
                 QTest::keyClick(type, Qt::Key_Down); // the system log
                 ClickCenter(LogPage()->GetForm()->m_buttonLogSearch);
             }},
            {QStringLiteral("found"), [this] { return LogPage()->GetModel()->GetRowCount() > 0; },
             [this] {
                 SystemLogModel* model = LogPage()->GetModel();
                 QStringList rows;
                 for (int row = 0; row < model->GetRowCount(); ++row) {
                     // Each row becomes "user operation", and the rows are joined with a bar in
                     // the model's order.
                     rows << model->data(model->index(row, LogRules::ColUser)).toString() + QLatin1Char(' ') +
                                 model->data(model->index(row, LogRules::ColOperation)).toString();
                 }
                 Log(QStringLiteral("log rows=[%1]").arg(rows.join(QLatin1Char('|'))));
                 SettledShot(QStringLiteral("users-log-page"), m_window);
                 // Removing the stage file makes the next start a first run again; left in place,
                 // it would lead back to these log steps.
                 QFile::remove(StagedFlow::DataFile(kFiles.stage));
                 Done();
             }},
        };
    }

    FlowSteps* m_steps;
    // Texts of the notices since the last clear, written by the notifier connection and read by
    // the preview steps.
    QStringList m_notices;
    // Set just before saving and compared in the "saved" step of the same run.
    int m_rightsTop = 0;
};
} // namespace

// Returns false without touching the dialog on the first run, when no stage is stored, or when the
// dialog reports a first start. True means the log-in was attempted, not that it succeeded; the
// outcome is in the logged line.
bool UsersFlowLogin(CLoginDlg* login, const UsersFlowHooks& hooks)
{
    const QString stage = kFiles.Stage();
    if (stage.isEmpty() || login->IsFirstStart())
        return false;
    const bool asOperator = stage == QLatin1String(kStageOperator);
    StagedFlow::LogIn(login, asOperator ? kOperator : kAdmin, kFiles.Secret(asOperator ? 1 : 0),
                      QStringLiteral("usersflow"), hooks.log);
    return true;
}

void RunUsersFlow(VMSMainWindow* window, const UsersFlowHooks& hooks)
{
    auto* flow = new UsersFlow(window, hooks);
    // Starting from a timer lets this call return to the event loop first. With the flow as
    // context, the start is dropped if the flow is destroyed before the timer fires.
    QTimer::singleShot(kPollMs, flow, [flow] { flow->Start(); });
}
