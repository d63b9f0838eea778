/*
 * Checks a restricted account over four runs of the client, by mouse: the administrator creates an
 * operator who may watch two of four channels, the operator tries a refused and a permitted
 * action, the administrator takes channel 1 away, and the operator is refused on a window still
 * showing it. A stage file links the runs: WindowRightsLogin() reads it to pick the account, and
 * Start() to pick the step list. The first three runs write the next stage before they report
 * done, and the fourth removes the file. Notifier texts gather in m_notices, which is emptied
 * before each of the operator's attempts so that a logged text belongs to that attempt.
 */
#include "WindowRightsFlow.h"

#include "ProgramFlow.h"
#include "PlayingCells.h"
#include "StagedFlow.h"
#include "LiveViewFlow.h"

#include "support/WidgetClicks.h"

#include "ui_PageUserManage.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/PreviewState.h"
#include "cell/live/PanelGridControl.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/live/bars/ToolBarRules.h"
#include "device/maintenance/RemoteConfigurationDialog.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"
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
#include "Plimsa/MessageBox.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/VMSTreeModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using WidgetClicks::ClickBranch;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickCheck;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

namespace {
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 40000;
constexpr int kChannels = 4;
// The first rows of the default group that run 1 ticks. Run 2 waits for a tree of this many
// channels, and runs 3 and 4 for one fewer.
constexpr int kGranted = 2;
const QString kAdmin = QStringLiteral("admin");
// The same name is typed into the new account, looked up in the store, searched for in the user
// list and used to log in, so all of these have to stay in step.
const QString kOperator = QStringLiteral("viewer");
// The stage file comes first, the secrets file second. Secret(0) is the administrator's password
// and Secret(1) the operator's, both when the account is created and when he logs in.
constexpr StagedFlow::Files kFiles{"rightsflow-stage", "rights-secrets"};
// The first run has no name here, since it is the one that finds an empty stage. A run is started
// by the name its predecessor wrote: run 1 leaves "operator" for run 2.
const char kStageOperator[] = "operator";
const char kStageRevoke[] = "revoke";
const char kStageRefused[] = "refused";

using StagedFlow::StoredAccount;
using StagedFlow::TopRow;

// Menu entries are compared by their displayed text, so they are looked up in the language the
// client has loaded.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// How many channels the stored operator may watch; -1 without him.
int WatchedChannels()
{
    // Asks the stored account, not the page, so a step waiting on the count knows that the save
    // has arrived. The value -1 keeps a missing account apart from one with no channels, which
    // gives 0.
    const RefPtr<IVMSDataUSR> stored = StoredAccount(kOperator);
    if (!stored)
        return -1;
    std::vector<GroupItemId> watch;
    stored->GetGroupAuthority(UA_MainView, watch);
    return static_cast<int>(watch.size());
}

class WindowRightsFlow : public ProgramFlow
{
public:
    // Only builds the flow; Start() must follow. The close hook is copied into the callback, so
    // finishing the run does not depend on the hooks object still existing.
    WindowRightsFlow(VMSMainWindow* window, const WindowRightsHooks& hooks)
        : ProgramFlow(
              window, QStringLiteral("rightsflow"), hooks.log,
              [window, close = hooks.close] { close(window); }, hooks.option(QStringLiteral("rightsshots"))),
          m_steps(NewSteps(kPollMs, kStepLimitMs, QStringLiteral("rights-stuck")))
    {
        // Passing this as the context ends the connection together with the flow, so no notice
        // reaches a destroyed object.
        connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, this,
                [this](const QString&, const QString& text, int) { m_notices << text; });
    }

    void Start()
    {
        m_window->resize(1600, 900);
        const QString stage = kFiles.Stage();
        Log(QStringLiteral("run stage=[%1]").arg(stage));
        QList<FlowSteps::Step> steps;
        // An empty stage is the first run. A stage that is neither "operator" nor "revoke" falls
        // through to the last run, which is how "refused" is handled.
        if (stage.isEmpty())
            steps = AdministratorSteps();
        else if (stage == QLatin1String(kStageOperator))
            steps = OperatorSteps();
        else if (stage == QLatin1String(kStageRevoke))
            steps = RevokeSteps();
        else
            steps = RefusedSteps();
        m_steps->Start(steps);
    }

private:
    void Log(const QString& line) const { m_log(QStringLiteral("rightsflow ") + line); }
    // The stage must be written or removed before this is called: the callback closes the client,
    // and the next start chooses its run from that file.
    void Done()
    {
        Log(QStringLiteral("done"));
        m_done();
    }
    // Searches the whole window for a button by its Qt object name and gives null when there is
    // none, so the name must match the one set on the widget.
    QAbstractButton* PanelButton(const char* name) const
    {
        return m_window->findChild<QAbstractButton*>(QLatin1String(name));
    }

    // ---- The live window ---------------------------------------------------------------------------------
    PagePreview* Page() const { return Visible<PagePreview>(); }
    PreviewCellPanel* Panel() const { return Page() ? Page()->GetVideoPanel() : nullptr; }
    PreviewCell* Cell() const { return Panel() ? Panel()->LiveCell(0) : nullptr; }
    const PreviewState* CellState() const
    {
        return Cell() ? Cell()->GetPreviewCtrl()->GetPreviewState() : nullptr;
    }
    SubWinToolbar* ToolBar() const { return PreviewCell::SharedToolBar(); }
    // Needs the right channel, an open live stream and a decoded picture all at once. Cell() is
    // tested first because CellState() is null without it.
    bool Playing(uint32_t channelIndex) const
    {
        return Cell() && Cell()->Channel().channelIndex == channelIndex && CellState()->live > 0 &&
               Cell()->GetRenderView(0) && Cell()->GetRenderView(0)->HasPicture();
    }
    QString State() const override
    {
        const PreviewState* state = CellState();
        if (!state)
            return QStringLiteral("no window");
        return QStringLiteral("channel=%1 live=%2 recording=%3")
            .arg(Cell()->Channel().channelIndex)
            .arg(state->live)
            .arg(state->recording);
    }
    // The number of rows is what the current account should see: 4 for the administrator, 2 for
    // the operator, 1 after the revocation. Any other number gives an invalid index, so a step
    // waiting for it also checks how the tree is filtered.
    QModelIndex GroupRow(int rows) const
    {
        JXCGroupTreeView* tree = Page()->GetGroupTree();
        const QModelIndex row = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return tree->GetModel()->rowCount(row) == rows ? row : QModelIndex();
    }
    // Channel 1 into the first window, from the live view's tree.
    void OpenFirstChannel(int rows)
    {
        // The window is clicked before the tree row. The group's first child has to be channel 1,
        // because the next step waits for exactly that channel in window 0.
        QWidget* first = Panel()->GetCellByIndex(0, false);
        QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
        JXCGroupTreeView* tree = Page()->GetGroupTree();
        ClickRow(tree, tree->GetModel()->index(0, 0, GroupRow(rows)), true);
    }
    void HoverCell() { ::HoverCell(m_window, Cell()); }
    bool ButtonReady(int id) const { return ToolButtonReady(Cell(), id); }
    void RightClickCell()
    {
        QTest::mouseClick(Cell(), Qt::RightButton, Qt::NoModifier, Cell()->rect().center());
    }
    static QAction* MenuEntry(const QString& text) { return WidgetClicks::PopupEntry(text); }
    static void ClickMenuEntry(const QString& text) { WidgetClicks::ClickPopupEntry(text); }
    static ZODUD::MessageBox* SavedBox() { return Visible<ZODUD::MessageBox>(); }
    static RemoteConfigurationDialog* ConfigDialog() { return Visible<RemoteConfigurationDialog>(); }
    bool MenuClosed() const { return QApplication::activePopupWidget() == nullptr; }
    // Time for a refused action to have done anything it would have done.
    bool Settled() const { return m_settle.isValid() && m_settle.elapsed() > 1500; }

    // ---- The user page ---------------------------------------------------------------------------------
    PageUserManage* UserPage() const { return Visible<PageUserManage>(); }
    // Dereferences the page without a check, so it is for steps that have already waited for
    // UserPage().
    Ui::PageUserManage* UserForm() const { return UserPage()->GetForm(); }
    void ClickRight(int right, int column) const
    {
        // The row is asked of the model by the right it stands for, so the order of rights in the
        // table does not matter. visualRect() is in viewport coordinates, hence the click on the
        // viewport.
        AuthorityModel* model = UserPage()->GetRightsModel();
        QTableView* table = UserForm()->tableWidgetFunction;
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(model->index(model->RowOfRight(right), column)).center());
    }
    // The default group is found by its displayed name; the result is null until the user page has
    // listed it.
    QStandardItem* DefaultGroupRow() const
    {
        return TopRow(UserForm()->treeViewGroup->getModel(), JXCGroupTreeView::DefaultGroupName());
    }
    bool WatchRowCurrent() const
    {
        // Channel boxes are ticked only after this holds: the group tree is visible and the
        // current row of the rights table is the one for watching.
        return UserForm()->treeViewGroup->isVisible() &&
               UserPage()->GetRightsModel()->RightOfRow(
                   UserForm()->tableWidgetFunction->currentIndex().row()) == UA_MainView;
    }

    QList<FlowSteps::Step> LiveSteps(int rows, const char* who);
    QList<FlowSteps::Step> AdministratorSteps();
    QList<FlowSteps::Step> OperatorSteps();
    QList<FlowSteps::Step> RevokeSteps();
    QList<FlowSteps::Step> RefusedSteps();

    FlowSteps* m_steps;
    // Collected for the whole run; an action whose notices matter empties the list just before its
    // click.
    QStringList m_notices;
    // Invalid until the first start, and Settled() is false for an invalid timer. Invalidating it
    // after a refusal keeps that wait from counting for a later step.
    QElapsedTimer m_settle;
};

// The live view with channel 1 playing in the first window, opened from the tree of rows channels.
QList<FlowSteps::Step> WindowRightsFlow::LiveSteps(int rows, const char* who)
{
    // The last action right-clicks the window, so whatever steps are appended must begin by
    // waiting for an entry of its menu. The steps keep who as a bare pointer, so it must outlive
    // them, as a string literal does.
    return {
        {QStringLiteral("live-view-button"), [] { return true; }, [this] { ClickLiveViewButton(m_window); }},
        {QStringLiteral("tree-listed"),
         [this, rows] { return Page() && Page()->GetPreviewData() && GroupRow(rows).isValid(); },
         [this, rows] { OpenFirstChannel(rows); }},
        {QStringLiteral("window-playing"), [this] { return Playing(1); },
         [this, who] {
             Log(QStringLiteral("%1 playing %2").arg(QLatin1String(who), State()));
             RightClickCell();
         }},
    };
}

// ---- Run 1: the administrator ---------------------------------------------------------------------------
QList<FlowSteps::Step> WindowRightsFlow::AdministratorSteps()
{
    QList<FlowSteps::Step> steps = LiveSteps(kChannels, "admin");
    steps << FlowSteps::Step{QStringLiteral("config-entry"),
                             [] { return MenuEntry(Tr("K0033_RemoteConfig")) != nullptr; },
                             [this] {
                                 // The picture is taken before the click, because choosing the
                                 // entry closes the menu.
                                 Shot(QStringLiteral("rights-admin-menu"));
                                 ClickMenuEntry(Tr("K0033_RemoteConfig"));
                             }}
          << FlowSteps::Step{QStringLiteral("config-open"), [] { return ConfigDialog() != nullptr; },
                             [this] {
                                 QTest::qWait(1000); // it loads and paints
                                 Shot(QStringLiteral("rights-admin-config"));
                                 // device=1 means that the dialog's session belongs to the device
                                 // of the channel in the window. It is compared while the dialog
                                 // is still open.
                                 Log(QStringLiteral("admin config dialog=1 device=%1")
                                         .arg(RemoteConfigurationDialog::SessionDevice() ==
                                                      static_cast<int>(Cell()->Channel().deviceId)
                                                  ? 1
                                                  : 0));
                                 ClickCenter(
                                     ConfigDialog()->findChild<QPushButton*>(QStringLiteral("btnClose")));
                             }}
          << FlowSteps::Step{QStringLiteral("config-closed"), [] { return ConfigDialog() == nullptr; },
                             [this] { RightClickCell(); }}
          << FlowSteps::Step{QStringLiteral("snapshot-entry"),
                             [] { return MenuEntry(Tr("K3540_Snapshot")) != nullptr; },
                             [] { ClickMenuEntry(Tr("K3540_Snapshot")); }}
          << FlowSteps::Step{
                 QStringLiteral("snapshot-saved"), [] { return SavedBox() != nullptr; },
                 [this] {
                     // The saved box alone does not prove a file, so the path is also checked on
                     // disk.
                     Log(QStringLiteral("admin snapshot box=1 file=%1")
                             .arg(QFile::exists(Page()->GetRecordControl()->GetSnapshotPath()) ? 1 : 0));
                     ClickCenter(SavedBox()->button(QMessageBox::Ok));
                 }} // the operator, who may watch the first two channels and nothing else
          << FlowSteps::Step{QStringLiteral("accounts-button"), [] { return SavedBox() == nullptr; },
                             [this] { ClickCenter(PanelButton("pageUsermanageButton")); }}
          << FlowSteps::Step{QStringLiteral("add"),
                             [this] {
                                 // Waits until the group has all four channel rows, since the rows
                                 // ticked later are addressed by their position.
                                 return UserPage() && UserPage()->IsReady() && DefaultGroupRow() &&
                                        DefaultGroupRow()->rowCount() == kChannels;
                             },
                             [this] { ClickCenter(UserForm()->m_btnAdd); }}
          << FlowSteps::Step{QStringLiteral("fill"), [this] { return UserPage()->IsNewAccountMode(); },
                             [this] {
                                 QComboBox* type = UserForm()->comboBoxUserType;
                                 // The type is changed by keyboard: one Down moves one entry on
                                 // from the type the new account starts with.
                                 type->setFocus();
                                 QTest::keyClick(type, Qt::Key_Down);
                                 ClickCenter(UserForm()->lineEditUsername);
                                 // Ctrl+A selects whatever the field already holds, so the typed
                                 // name replaces it instead of being added to it.
                                 QTest::keyClick(UserForm()->lineEditUsername, Qt::Key_A,
                                                 Qt::ControlModifier);
                                 QTest::keyClicks(UserForm()->lineEditUsername, kOperator);
                                 ClickCenter(UserForm()->lineEditPassword);
                                 QTest::keyClicks(UserForm()->lineEditPassword, kFiles.Secret(1));
                                 ClickCenter(UserForm()->lineEditConfirmPassword);
                                 QTest::keyClicks(UserForm()->lineEditConfirmPassword, kFiles.Secret(1));
                                 // The click goes to the check column to grant the right. The next
                                 // step then waits for the watching row to be current before it
                                 // touches the group tree.
                                 ClickRight(UA_MainView, AuthorityModel::ColCheck);
                             }}
          << FlowSteps::Step{QStringLiteral("open-default-group"), [this] { return WatchRowCurrent(); },
                             [this] { ClickBranch(UserForm()->treeViewGroup, DefaultGroupRow()->index()); }}
          << FlowSteps::Step{
                 QStringLiteral("watch-channels"),
                 [this] { return UserForm()->treeViewGroup->isExpanded(DefaultGroupRow()->index()); },
                 [this] {
                     // With kGranted at 2 this ticks rows 0 and 1 and leaves rows 2 and 3
                     // unticked.
                     for (int row = 0; row < kGranted; ++row)
                         ClickCheck(UserForm()->treeViewGroup, DefaultGroupRow()->child(row)->index());
                     Shot(QStringLiteral("rights-new-operator"));
                     ClickCenter(UserForm()->btnSave);
                 }}
          << FlowSteps::Step{
                 QStringLiteral("saved"),
                 [this] { return WatchedChannels() == kGranted && !UserPage()->IsNewAccountMode(); },
                 [this] {
                     // Cannot be null here: the condition has just found two watched channels, and
                     // a missing account would have counted as -1.
                     const RefPtr<IVMSDataUSR> stored = StoredAccount(kOperator);
                     QStringList rights;
                     for (UserAuthority right : stored->GetAuthority())
                         rights << QString::number(int(right));
                     Log(QStringLiteral("saved rights=[%1] watch=%2")
                             .arg(rights.join(QLatin1Char(',')))
                             .arg(WatchedChannels()));
                     kFiles.SetStage(kStageOperator);
                     Done();
                 }};
    return steps;
}

// ---- Run 2: the operator, allowed to watch, refused the device's configuration --------------------------
QList<FlowSteps::Step> WindowRightsFlow::OperatorSteps()
{
    // Opening the channel from a tree of two rows already shows that the operator's tree leaves
    // out the two channels he was not given.
    QList<FlowSteps::Step> steps = LiveSteps(kGranted, "operator");
    steps << FlowSteps::Step{QStringLiteral("config-entry"),
                             [] { return MenuEntry(Tr("K0033_RemoteConfig")) != nullptr; },
                             [this] {
                                 m_notices.clear();
                                 ClickMenuEntry(Tr("K0033_RemoteConfig"));
                                 // A refusal brings no widget to wait for, so the next step lets
                                 // the settling time pass and then looks at what did not happen.
                                 m_settle.start();
                             }}
          << FlowSteps::Step{QStringLiteral("config-refused"), [this] { return Settled() && MenuClosed(); },
                             [this] {
                                 Shot(QStringLiteral("rights-operator-config-refused"));
                                 // A refusal shows as a notice text together with dialog=0; the
                                 // dialog is looked for only after the settling time, so one that
                                 // opens slowly within it is still seen.
                                 Log(QStringLiteral("operator config notice=[%1] dialog=%2")
                                         .arg(m_notices.join(QLatin1Char('|')))
                                         .arg(ConfigDialog() ? 1 : 0));
                                 m_settle.invalidate();
                                 HoverCell();
                             }}
          << FlowSteps::Step{QStringLiteral("tool-bar"), [this] { return ButtonReady(TOOL_SNAPSHOT); },
                             [this] {
                                 // Emptied again so that the notice from the refused configuration
                                 // does not appear in the snapshot's line.
                                 m_notices.clear();
                                 ClickCenter(ToolBar()->Button(TOOL_SNAPSHOT));
                             }}
          << FlowSteps::Step{QStringLiteral("snapshot-saved"), [] { return SavedBox() != nullptr; },
                             [this] {
                                 Log(QStringLiteral("operator snapshot box=1 notices=[%1]")
                                         .arg(m_notices.join(QLatin1Char('|'))));
                                 ClickCenter(SavedBox()->button(QMessageBox::Ok));
                             }}
          << FlowSteps::Step{QStringLiteral("closed-box"), [] { return SavedBox() == nullptr; },
                             [this] {
                                 // Written only after the box has gone, as the last thing before
                                 // the run ends, so a run that gets stuck earlier leaves the stage
                                 // as it was.
                                 kFiles.SetStage(kStageRevoke);
                                 Done();
                             }};
    return steps;
}

// ---- Run 3: the administrator takes channel 1 away ------------------------------------------------------
QList<FlowSteps::Step> WindowRightsFlow::RevokeSteps()
{
    // This run needs no live view: it logs in as the administrator and goes straight to the
    // accounts page.
    return {
        {QStringLiteral("accounts-button"), [] { return true; },
         [this] { ClickCenter(PanelButton("pageUsermanageButton")); }},
        {QStringLiteral("listed"),
         [this] {
             return UserPage() && UserPage()->IsReady() &&
                    !UserForm()->listWidgetUser->findItems(kOperator, Qt::MatchExactly).isEmpty();
         },
         [this] {
             QListWidget* list = UserForm()->listWidgetUser;
             // first() must not be called on an empty list; the condition of this step has made
             // sure that the name is found.
             QListWidgetItem* item = list->findItems(kOperator, Qt::MatchExactly).first();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                               list->visualItemRect(item).center());
         }},
        {QStringLiteral("operator-shown"),
         [this] {
             // The list and the form must both show the operator before any right is touched,
             // because the changes are made in the form. The click that follows goes to the name
             // column, which selects the row without aiming at its check box.
             QListWidgetItem* current = UserForm()->listWidgetUser->currentItem();
             return current && current->text() == kOperator &&
                    UserForm()->lineEditUsername->text() == kOperator;
         },
         [this] { ClickRight(UA_MainView, AuthorityModel::ColName); }},
        {QStringLiteral("watch-row"), [this] { return WatchRowCurrent() && DefaultGroupRow(); },
         [this] {
             // A click on the branch toggles it, so an already open group is left alone; clicking
             // it would close the group and hide the rows needed next.
             if (!UserForm()->treeViewGroup->isExpanded(DefaultGroupRow()->index()))
                 ClickBranch(UserForm()->treeViewGroup, DefaultGroupRow()->index());
         }},
        {QStringLiteral("uncheck-channel"),
         [this] {
             // The box must be seen ticked first: the click toggles it, and on an unticked box it
             // would grant the channel instead of taking it away.
             return UserForm()->treeViewGroup->isExpanded(DefaultGroupRow()->index()) &&
                    DefaultGroupRow()->rowCount() == kChannels &&
                    DefaultGroupRow()->child(0)->checkState() == Qt::Checked;
         },
         [this] {
             ClickCheck(UserForm()->treeViewGroup, DefaultGroupRow()->child(0)->index());
             Shot(QStringLiteral("rights-revoke"));
             ClickCenter(UserForm()->btnSave);
         }},
        {QStringLiteral("saved"), [] { return WatchedChannels() == kGranted - 1; },
         [this] {
             // The condition waited for a stored count of 1, so this line reports the account as
             // saved, not merely the form as edited.
             Log(QStringLiteral("revoked watch=%1").arg(WatchedChannels()));
             kFiles.SetStage(kStageRefused);
             Done();
         }},
    };
}

// ---- Run 4: the operator, refused the channel his view still shows --------------------------------------
QList<FlowSteps::Step> WindowRightsFlow::RefusedSteps()
{
    // No step opens a channel here. Channel 1 has to come back by itself when the live page is
    // shown, while the tree already lists a single channel, 2 - 1 = 1.
    return {
        {QStringLiteral("live-view-button"), [] { return true; }, [this] { ClickLiveViewButton(m_window); }},
        {QStringLiteral("window-restored"),
         [this] { return Page() && Playing(1) && GroupRow(kGranted - 1).isValid(); },
         [this] {
             Log(QStringLiteral("refused playing %1 tree=[%2]")
                     .arg(State(), LiveTreeGroup(IVMSDataGRP::kDefaultGroupId).join(QLatin1Char('|'))));
             HoverCell();
         }},
        {QStringLiteral("tool-bar"), [this] { return ButtonReady(TOOL_SNAPSHOT); },
         [this] {
             m_notices.clear();
             ClickCenter(ToolBar()->Button(TOOL_SNAPSHOT));
             // Started after the click, so the 1500 ms count from the attempt itself and leave
             // time for a box or a notice to appear.
             m_settle.start();
         }},
        {QStringLiteral("snapshot-refused"), [this] { return Settled(); },
         [this] {
             Shot(QStringLiteral("rights-refused-snapshot"));
             // Whether a box appeared is logged next to the notice: box=0 with a text is a
             // refusal, box=1 a snapshot that went through.
             Log(QStringLiteral("refused snapshot notice=[%1] box=%2")
                     .arg(m_notices.join(QLatin1Char('|')))
                     .arg(SavedBox() ? 1 : 0));
             // Ends this wait before the menu is opened; the record attempt starts its own.
             m_settle.invalidate();
             RightClickCell();
         }},
        {QStringLiteral("record-entry"), [] { return MenuEntry(Tr("K0843_LocalRecord")) != nullptr; },
         [this] {
             Shot(QStringLiteral("rights-refused-menu"));
             m_notices.clear();
             ClickMenuEntry(Tr("K0843_LocalRecord"));
             m_settle.start();
         }},
        {QStringLiteral("record-refused"), [this] { return Settled() && MenuClosed(); },
         [this] {
             // State() adds the recording count, which shows whether a recording began in spite of
             // the notice.
             Log(QStringLiteral("refused record notice=[%1] %2")
                     .arg(m_notices.join(QLatin1Char('|')), State()));
             // With the stage file gone the next start finds an empty stage and begins again with
             // run 1.
             QFile::remove(StagedFlow::DataFile(kFiles.stage));
             Done();
         }},
    };
}
} // namespace

bool WindowRightsLogin(CLoginDlg* login, const WindowRightsHooks& hooks)
{
    const QString stage = kFiles.Stage();
    // False means that nothing was done to the dialog and the login is left to the caller. That is
    // so in run 1, where no stage exists, and whenever the dialog is at its first start.
    if (stage.isEmpty() || login->IsFirstStart())
        return false;
    // Run 1 has already returned, so "revoke" is the only stage left for the administrator. It
    // logs in "admin" with Secret(0), while "operator" and "refused" log in "viewer" with
    // Secret(1).
    const bool asOperator = stage != QLatin1String(kStageRevoke);
    StagedFlow::LogIn(login, asOperator ? kOperator : kAdmin, kFiles.Secret(asOperator ? 1 : 0),
                      QStringLiteral("rightsflow"), hooks.log);
    return true;
}

void RunWindowRightsFlow(VMSMainWindow* window, const WindowRightsHooks& hooks)
{
    auto* flow = new WindowRightsFlow(window, hooks);
    // Starting is put off to the event loop, so this function returns before any step runs. With
    // flow as the context, the call is dropped if the object is destroyed first.
    QTimer::singleShot(kPollMs, flow, [flow] { flow->Start(); });
}
