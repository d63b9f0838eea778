/*
 * Drives the client's group management page with simulated mouse and key input, as a list of steps
 * that each pair a condition with an action. The conditions look at widgets, at item models and at
 * the group list read back from the server, so a step acts only on what earlier steps have brought
 * about. Pages, rows and editors are looked up anew in each step and not kept between steps.
 * Progress goes out as "groupflow" log lines and pictures, and the last step calls m_done.
 */
#include "GroupFlowHook.h"

#include "ProgramFlow.h"
#include "StagedFlow.h"
#include "LiveViewFlow.h"

#include "support/WidgetClicks.h"

#include "group/GroupDataModel.h"
#include "group/JXCGroupTreeView.h"
#include "group/PageGroupManager.h"
#include "group/VideoItemEdit.h"
#include "settings/PageCommonSettings.h"
#include "shell/VMSMainWindow.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/DeviceTreeView.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/VMSDelegate.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/VMSTreeModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
constexpr int kPollMs = 100;
// Conditions compare with this count for equality, so a stored device with three or five channels
// would keep the flow waiting at "add-group".
constexpr int kChannels = 4;
constexpr int kStepLimitMs = 30000;
// GroupRow and StoredGroup find the new group by this text alone, so no other group may already
// carry it.
const QString kGroupName = QStringLiteral("Lobby");
const QString kChannelName = QStringLiteral("Front door");

using StagedFlow::Server;
using StagedFlow::StoredChannels;

using WidgetClicks::ClickBranch;
using WidgetClicks::ClickCenter;
using WidgetClicks::ClickCheck;
using WidgetClicks::ClickRow;
using WidgetClicks::Visible;

// Reads the group list from the server afresh on each call and returns the first group with
// exactly this name, or null if none has it. Steps use it to wait until a change has reached the
// server and not just the page.
RefPtr<IVMSDataGRP> StoredGroup(const QString& name)
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(Server(), groups.get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        // The cast is unchecked and relies on the list holding nothing but groups.
        auto* group = static_cast<IVMSDataGRP*>(groups->At(i));
        if (group->GetName() == name)
            return RefPtr<IVMSDataGRP>::Share(group);
    }
    return RefPtr<IVMSDataGRP>();
}

// The steps run one after the other: each waits for its condition, then acts.
class GroupFlow : public ProgramFlow
{
public:
    GroupFlow(VMSMainWindow* window, std::function<void(const QString&)> log, std::function<void()> done,
              QString shots)
        : ProgramFlow(window, QStringLiteral("groupflow"), std::move(log), std::move(done), std::move(shots)),
          m_steps(NewSteps(kPollMs, kStepLimitMs, [this] {
              // A run that gets stuck still leaves a picture and calls m_done, so whoever waits
              // for the end is told.
              SettledShot(QStringLiteral("group-stuck"), m_window);
              m_done();
          }))
    {
        // The steps capture this, so the flow object has to live as long as they can run.
        m_steps->Start(BuildSteps());
    }

private:
    // Null while the page is not shown. "add-group" tests for that; the steps after it use the
    // page directly and rely on it staying open.
    PageGroupManager* Page() const { return Visible<PageGroupManager>(); }
    QModelIndex GroupRow(const QString& name) const
    {
        // With its default flags findItems compares the whole text and looks at top-level rows
        // only, so a channel of the same name further down is not taken for the group.
        const QList<QStandardItem*> found = Page()->GetGroupTree()->getModel()->findItems(name);
        return found.isEmpty() ? QModelIndex() : found.first()->index();
    }

    QList<Step> BuildSteps();

    FlowSteps* m_steps;
};

// Conditions are polled and may run many times, so they only look; clicking, typing, logging and
// taking pictures belong in the actions.
QList<GroupFlow::Step> GroupFlow::BuildSteps()
{
    return {
        {QStringLiteral("device-button"), [] { return true; },
         [this] {
             // The size of an operator's screen: the tree, the item table and its icons side by side.
             m_window->resize(1600, 900);
             ClickCenter(m_window->findChild<QAbstractButton*>(QStringLiteral("pageDevicemanageButton")));
         }},
        {QStringLiteral("group-tab"), [] { return Visible<PageCommonSettings>() != nullptr; },
         [] {
             // The group entry under the device tab of the settings' navigation box.
             const QString title = QCoreApplication::translate("QObject", "K0453_DevGroup");
             // The entries of the navigation box share one object name, so the translated title
             // and the visibility pick out the right one.
             for (QAbstractButton* entry : Visible<PageCommonSettings>()->findChildren<QAbstractButton*>(
                      QStringLiteral("ToolBoxItem"))) {
                 if (entry->isVisible() && entry->text() == title)
                     QTest::mouseClick(entry, Qt::LeftButton, Qt::NoModifier, entry->rect().center());
             }
         }},
        // The server stores the device's channels once it has been logged in for a moment.
        {QStringLiteral("add-group"),
         [this] { return Page() && Page()->IsReady() && StoredChannels() == kChannels; },
         [this] {
             // An invalid index gives empty text, so "groups=[]" in the log means that the default
             // group has no row in the tree.
             m_log(QStringLiteral("groupflow groups=[%1]")
                       .arg(GroupRow(JXCGroupTreeView::DefaultGroupName()).data().toString()));
             ClickCenter(Page()->findChild<QAbstractButton*>(QStringLiteral("btnAddGroup")));
         }},
        {QStringLiteral("name-group"),
         [this] { return Page()->GetGroupTree()->viewport()->findChild<QLineEdit*>() != nullptr; },
         [this] {
             QLineEdit* editor = Page()->GetGroupTree()->viewport()->findChild<QLineEdit*>();
             // Selecting the text first makes the typed name replace what the editor already
             // holds; otherwise the two would be joined and GroupRow would not find the name.
             QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(editor, kGroupName);
             QTest::keyClick(editor, Qt::Key_Return);
         }},
        {QStringLiteral("open-group"), [this] { return GroupRow(kGroupName).isValid(); },
         [this] { ClickBranch(Page()->GetGroupTree(), GroupRow(kGroupName)); }},
        {QStringLiteral("video-node"),
         [this] { return Page()->GetGroupTree()->isExpanded(GroupRow(kGroupName)); },
         [this] {
             // The node is the group's first child row. It can be clicked only once the branch is
             // open, which is what the condition waits for.
             ClickRow(Page()->GetGroupTree(),
                      GroupRow(kGroupName).model()->index(0, 0, GroupRow(kGroupName)));
         }},
        {QStringLiteral("import"),
         [this] { return Page()->findChild<QAbstractButton*>(QStringLiteral("btnImport"))->isVisible(); },
         [this] { ClickCenter(Page()->findChild<QAbstractButton*>(QStringLiteral("btnImport"))); }},
        {QStringLiteral("check-device"),
         [this] {
             auto* tree = Page()->findChild<DeviceTreeView*>(QStringLiteral("treeViewAvailable"));
             // The row count is tested first, so item(0) exists when it is read. The device may be
             // listed before its channels, hence the second count.
             return tree->isVisible() && tree->getModel()->rowCount() == 1 &&
                    tree->getModel()->item(0)->rowCount() == kChannels;
         },
         [this] {
             auto* tree = Page()->findChild<DeviceTreeView*>(QStringLiteral("treeViewAvailable"));
             tree->expandAll();
             // Only the device row is ticked, not its four channels one by one; the next step
             // waits until that row is fully checked, as a partial check does not pass.
             ClickCheck(tree, tree->getModel()->index(0, 0));
             SettledShot(QStringLiteral("group-import"), m_window);
         }},
        {QStringLiteral("add-selected"),
         [this] {
             auto* tree = Page()->findChild<DeviceTreeView*>(QStringLiteral("treeViewAvailable"));
             return tree->getModel()->item(0)->checkState() == Qt::Checked;
         },
         [this] { ClickCenter(Page()->findChild<QAbstractButton*>(QStringLiteral("btnImportSelect"))); }},
        {QStringLiteral("close-import"),
         [this] {
             const RefPtr<IVMSDataGRP> group = StoredGroup(kGroupName);
             // The server's group and the page's table must both hold the four channels before the
             // import area is closed, because the next steps work on the table.
             return group && group->GetVideoItemCount() == kChannels &&
                    Page()->GetItemModel()->GetRowCount() == kChannels;
         },
         [this] { ClickCenter(Page()->findChild<QAbstractButton*>(QStringLiteral("btnCloseImport"))); }},
        {QStringLiteral("edit-channel"),
         [this] {
             return Page()->findChild<QTableView*>(QStringLiteral("tableWidgetGroupItem"))->isVisible();
         },
         [this] {
             auto* table = Page()->findChild<QTableView*>(QStringLiteral("tableWidgetGroupItem"));
             SettledShot(QStringLiteral("group-items"), m_window);
             const QModelIndex cell = table->model()->index(0, GroupDataModel::ColOperation);
             // The delegate's actions have no button widgets to look up, so the flow asks the
             // delegate for their rectangles. The option carries the cell's rectangle in viewport
             // coordinates, the same system the click below uses.
             auto* delegate = static_cast<VMSDelegate*>(table->itemDelegate());
             QStyleOptionViewItem option;
             option.initFrom(table->viewport());
             option.rect = table->visualRect(cell);
             for (const VMSDelegate::ActionSlot& slot : delegate->ActionRects(option, cell)) {
                 // The click on this slot is what the next step relies on to bring up
                 // VideoItemEdit.
                 if (slot.number == 1)
                     QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, slot.rect.center());
             }
         }},
        {QStringLiteral("editor-picture"),
         [] {
             VideoItemEdit* editor = Visible<VideoItemEdit>();
             const auto* view = editor ? editor->findChild<ZODUD::RenderView*>() : nullptr;
             // The editor and its view may not be there yet on early polls, so both are tested
             // before the picture is asked for.
             return view && view->HasPicture();
         },
         [this] { m_log(QStringLiteral("groupflow editor-picture=1")); }},
        {QStringLiteral("rename-channel"), [] { return Visible<VideoItemEdit>() != nullptr; },
         [this] {
             VideoItemEdit* editor = Visible<VideoItemEdit>();
             auto* name = editor->findChild<QLineEdit*>(QStringLiteral("lineEditName"));
             ClickCenter(name);
             // As with the group name, the old text is selected so that typing replaces it.
             QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(name, kChannelName);
             SettledShot(QStringLiteral("group-edit-channel"), editor);
             ClickCenter(editor->findChild<QAbstractButton*>(QStringLiteral("btnOk")));
         }},
        {QStringLiteral("live-tree"),
         [this] {
             const RefPtr<IVMSDataGRP> group = StoredGroup(kGroupName);
             // The count is checked before item 0 is read. Both the stored item and the table's
             // first row must show the new name, so neither a page that is ahead of the server nor
             // one behind it passes.
             return group && group->GetVideoItemCount() == kChannels &&
                    group->GetVideoItemByIndex(0)->GetName() == kChannelName &&
                    Page()->GetItemModel()->index(0, GroupDataModel::ColName).data().toString() ==
                        kChannelName;
         },
         [this] {
             SettledShot(QStringLiteral("group-renamed"), m_window);
             ClickLiveViewButton(m_window);
         }},
        // The group with its four channels, the renamed one first, in the live view's tree.
        {QStringLiteral("live-group"),
         [] {
             // The list starts with the group itself, so four channels give five entries and at(1)
             // is the first channel. StoredGroup is used without a null test because "live-tree"
             // has already found the group.
             const QStringList shown = LiveTreeGroup(StoredGroup(kGroupName)->GetID());
             return shown.size() == kChannels + 1 && shown.at(1) == kChannelName;
         },
         [this] {
             m_log(QStringLiteral("groupflow live-tree=[%1]")
                       .arg(LiveTreeGroup(StoredGroup(kGroupName)->GetID()).join(QLatin1Char('|'))));
             SettledShot(QStringLiteral("group-tree"), m_window);
             m_done();
         }},
    };
}
} // namespace

void RunGroupFlow(VMSMainWindow* window, const std::function<void(const QString&)>& log,
                  const std::function<void()>& done, const QString& shot)
{
    // The constructor starts the steps, so creating the flow is enough. It takes copies of log and
    // done, while window is passed on as a plain pointer and must outlive the run.
    new GroupFlow(window, log, done, shot);
}
