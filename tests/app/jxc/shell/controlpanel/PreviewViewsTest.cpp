/*
 * These tests run the preview views against a real local server: views are added, renamed, rebound
 * and deleted, and the panel must follow. A change made on the server comes back through the
 * attached callback, which the router translates into an application event; the event is posted,
 * picked up by EventBridge and dispatched to the panel. Views therefore appear and vanish only
 * while the event loop runs, which is why the tests wait for a count of pages. The dialogs are
 * answered from timers or by a set answerer, prepared before the action that opens them. The
 * binding dialog is also tested alone.
 */
#include "shell/controlpanel/PageControlPanel.h"

#include "base/JXCDispatcher.h"
#include "base/VMSAppEvent.h"
#include "preview/PagePreview.h"
#include "shell/ServerNotifyRouter.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/BindScreenWidget.h"
#include "shell/controlpanel/ControlPanelContext.h"
#include "support/TempDataDir.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataPreviewScreen.h"
#include "Dovrel/IVMSDataUSR.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NavigationButton.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/VMSPermWidget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {
const QString kAdmin = QStringLiteral("admin");
const QString kPassword = QStringLiteral("Panel-Test-Pass-9");
constexpr int kWaitMs = 5000;

// Hands the application events to the dispatcher registry, as the application object does.
class EventBridge : public QObject
{
public:
    // A filter on the application object sees the events of all objects in its thread, so
    // eventFilter must pick out those sent to the application itself.
    EventBridge() { qApp->installEventFilter(this); }
    ~EventBridge() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != qApp)
            return false;
        if (VMSAppEvent* appEvent = VMSAppEvent::FromEvent(event)) {
            DispatchAppEvent(appEvent);
            // Returning true ends the event's delivery here, so it is dispatched once. Other
            // events go on untouched.
            return true;
        }
        return false;
    }
};

// Fills the name of the next screen binding dialog and confirms it; gives up (rejects) after a while so
// that a missing dialog cannot hang the test.
void AnswerBindDialog(const QString& name)
{
    // The counter and the timer are on the heap because they outlive this function: it returns at
    // once, and the caller then opens the dialog. Call it before the click that leads to the
    // dialog, whose own event loop lets the timer fire.
    auto* tries = new int(0);
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, tries, name]() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<BindScreenWidget*>(widget);
            if (dialog && dialog->isVisible()) {
                dialog->GetNameEdit()->setText(name);
                QTest::mouseClick(dialog->GetConfirmButton(), Qt::LeftButton);
                // The timer is inside its own timeout signal, so it may not be deleted on the
                // spot.
                timer->deleteLater();
                delete tries;
                return;
            }
        }
        // At 20 ms a tick, the 101st miss comes after about two seconds.
        if (++*tries > 100) {
            ZODUD::FrameLessDialog::RejectAllDialog();
            timer->deleteLater();
            delete tries;
        }
    });
    timer->start(20);
}

// Member order matters for destruction, which runs from the last to the first: the window goes
// before the bridge, the router and the callback, and the data folder goes last. Everything here
// outlives TearDown, so the window is still alive while the server is being deleted.
class PreviewViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Right 9 covers the preview pages. The set is applied before the window is built, as in
        // the other panel tests.
        QMap<int, QList<__AolAct>> rights;
        for (int right : {1, 2, 4, 9})
            rights.insert(right, {});
        ZODUD::VMSPermWidget::ApplyUserAOL(rights, 1);
        JXCInitialize();
        ASSERT_EQ(JXCCreateServer(&m_server, m_dir.path()), JXC_OK);
        ASSERT_EQ(JXCCreateAdministrator(m_server, kAdmin, kPassword), JXC_OK);
        IVMSData* user = nullptr;
        ASSERT_EQ(JXCUserLogin(m_server, kAdmin, kPassword, &user), JXC_OK);
        m_user.reset(dynamic_cast<IVMSDataUSR*>(user));
        ASSERT_TRUE(m_user);
        // The panel takes its server and user from this context, so both are set before the window
        // that creates it.
        ControlPanelContext::Override(m_server, m_user.get());

        // The callback only translates and posts; the panel is updated later, from the event loop.
        // Codes for which the router returns null are dropped.
        m_callback.reset(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef* record, IJXRef* object) {
            if (VMSAppEvent* event = m_router.Translate(code, record, object, true))
                PostAppEvent(event);
            return 0L;
        }));
        ASSERT_EQ(JXCAttachServer(m_server, m_callback.get()), JXC_OK);

        // The program's main window with its control panel: a deleted view's tab goes by the window's own
        // closePreviewTab.
        m_window = std::make_unique<VMSMainWindow>();
        m_panel = m_window->GetControlPanel();
        // Synchronising comes last, when the callback is attached and the panel exists to receive
        // what it reports. It does not wait for the views, so each test starts with
        // WaitForViews(1).
        ASSERT_EQ(JXCSyncronizeData(m_server, -1, true), JXC_OK);
    }

    void TearDown() override
    {
        ZODUD::MessageBox::SetAnswerer(nullptr);
        // TearDown also runs when an assertion in SetUp has failed, so there may be no server yet.
        if (m_server)
            JXCDeleteServer(m_server);
        // Events posted before the server went are delivered now, while the window and the bridge
        // still exist and before the context is cleared.
        QCoreApplication::sendPostedEvents();
        ControlPanelContext::Override(nullptr, nullptr);
        JXCInvalidate();
    }

    // Events are processed while waiting. It returns as soon as the count matches, so it cannot
    // show that no further view is on its way.
    bool WaitForViews(int count)
    {
        return QTest::qWaitFor([this, count]() { return m_panel->GetPreviewPageCount() == count; }, kWaitMs);
    }

    // The page id is the view id plus PagePreviewBase: view 3 has page 504. The text compared is
    // the one on the button, so the main view is found by its title and not by its stored name. -1
    // means no such view, and callers check for a positive id.
    int ViewIdNamed(const QString& text) const
    {
        for (int i = 0; i < m_panel->GetPreviewPageCount(); ++i) {
            const int id = m_panel->GetPreviewPage(i)->GetId() - PageControlPanel::PagePreviewBase;
            if (m_panel->GetPreviewButton(id)->getText() == text)
                return id;
        }
        return -1;
    }

    // A right-click on the view's button (its context menu, as the window system delivers it), then a click
    // on the menu's entry.
    void Trigger(int viewId, const char* action)
    {
        // The view must exist, as the button is used unchecked. An assertion that fails in this
        // helper ends only the helper, and the test goes on.
        SubPreviewButton* button = m_panel->GetPreviewButton(viewId);
        const QPoint at = button->rect().center();
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &rightClick);
        QMenu* menu = button->GetMenu();
        ASSERT_TRUE(QTest::qWaitFor([menu]() { return menu->isVisible(); }, kWaitMs));
        QAction* entry = menu->findChild<QAction*>(QLatin1String(action));
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    }
    // The operator's click on the add button of the preview group.
    void ClickAdd()
    {
        auto* add = m_panel->findChild<NavigationButton*>(QStringLiteral("pageAddViewButtion"));
        ASSERT_NE(add, nullptr);
        QTest::mouseClick(add, Qt::LeftButton, Qt::NoModifier, add->rect().center());
    }

    // The server keeps its data in this folder, so each test starts without views from an earlier
    // one.
    TempDataDir m_dir;
    JXCHandle m_server = nullptr;
    RefPtr<IVMSDataUSR> m_user;
    RefPtr<IJXCallback> m_callback;
    ServerNotifyRouter m_router;
    EventBridge m_bridge;
    std::unique_ptr<VMSMainWindow> m_window;
    PageControlPanel* m_panel = nullptr;
};
} // namespace

TEST_F(PreviewViews, FirstLoadCreatesTheMainView)
{
    ASSERT_TRUE(WaitForViews(1));
    const QString mainTitle = QCoreApplication::translate("PageControlPanel", "K0032_MainView");
    const int id = ViewIdNamed(mainTitle);
    ASSERT_GT(id, 0);
    PagePreview* page = m_panel->GetPreviewPage(0);
    EXPECT_EQ(page->GetId(), id + 501);
    EXPECT_EQ(page->title(), mainTitle);
    EXPECT_EQ(page->GetBindScreenNo(), 1);
    EXPECT_EQ(page->GetLevel(), JXCDispatcher::Secondary);
    // The page exists before its data does, so readiness is waited for and not read once.
    EXPECT_TRUE(QTest::qWaitFor([page]() { return page->IsReady(); }, kWaitMs));

    // The view button stands before the add button.
    auto* row = m_panel->findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout_preview"));
    ASSERT_NE(row, nullptr);
    // indexOf gives -1 for a widget that is not in the layout, and -1 would pass the comparison
    // below. This check rules that out.
    EXPECT_GE(row->indexOf(m_panel->GetPreviewButton(id)), 0);
    EXPECT_LT(row->indexOf(m_panel->GetPreviewButton(id)),
              row->indexOf(m_panel->findChild<QWidget*>(QStringLiteral("pageAddViewButtion"))));

    m_panel->OpenMainView();
    EXPECT_EQ(m_window->GetTabWidget()->currentWidget(), page);
}

TEST_F(PreviewViews, AddRenameAndDeleteFollowTheServer)
{
    ASSERT_TRUE(WaitForViews(1));

    // The blanks around the name are deliberate: the view is looked up as "Lobby", so they must
    // have been trimmed.
    AnswerBindDialog(QStringLiteral("  Lobby "));
    ClickAdd();
    ASSERT_TRUE(WaitForViews(2));
    const int lobby = ViewIdNamed(QStringLiteral("Lobby"));
    ASSERT_GT(lobby, 0);
    PagePreview* page = m_panel->GetPreviewPage(1);
    EXPECT_EQ(page->GetId(), lobby + 501);
    // The 2005 posted after the addition gives the new secondary page its initial data.
    EXPECT_TRUE(QTest::qWaitFor([page]() { return page->IsReady(); }, kWaitMs));
    // No screen is picked in the dialog, so the view is bound to the first one in the list.
    EXPECT_EQ(page->GetScreenName(),
              ZODUD::PageMainWindow::GetScreenMgr()->GetScreens().begin()->second.name);

    // A name equal to a view's title is refused.
    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    AnswerBindDialog(QStringLiteral("Lobby"));
    ClickAdd();
    // One notice and no new view: the name is compared after the dialog has closed, not inside it.
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(1).toString(),
              QCoreApplication::translate("PageControlPanel", "K0517_AddFail"));

    AnswerBindDialog(QStringLiteral("Hall"));
    Trigger(lobby, "actRenameView");
    // There is no waiting here: dialog, server update and new title are all done by the time the
    // menu click returns.
    EXPECT_EQ(m_panel->GetPreviewButton(lobby)->getText(), QStringLiteral("Hall"));
    EXPECT_EQ(page->title(), QStringLiteral("Hall"));
    RefPtr<IVMSDataPreviewScreen> stored(IVMSDataPreviewScreen::CreateObject());
    // The record is read back from the server, to show that the rename was stored and not only
    // displayed.
    ASSERT_EQ(JXCGetPreviewScreen(m_server, lobby, stored.get()), JXC_OK);
    EXPECT_EQ(stored->GetName(), QStringLiteral("Hall"));
    EXPECT_EQ(stored->GetScreenNo(), 1);

    // The view is opened first so that its deletion also has a tab to close: two tabs before, one
    // after.
    m_panel->OnOpenPreview(lobby);
    ASSERT_EQ(m_window->GetTabWidget()->count(), 2);
    QPointer<PagePreview> watched(page);
    // The answer must be in place before the menu click, because the confirmation is asked during
    // that click.
    ZODUD::MessageBox::SetAnswerer(
        [](QMessageBox::Icon, const QString&, const QString&, int) { return int(QMessageBox::Ok); });
    // Deletion has to reach every place that knows the view: the page object, its tab, its button,
    // the panel's page registry and the server's record.
    Trigger(lobby, "actDeleteView");
    ASSERT_TRUE(WaitForViews(1));
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(m_window->GetTabWidget()->count(), 1);
    EXPECT_EQ(m_panel->GetPreviewButton(lobby), nullptr);
    EXPECT_EQ(m_panel->GetPage(lobby + 501), nullptr);
    EXPECT_NE(JXCGetPreviewScreen(m_server, lobby, stored.get()), JXC_OK);
}

// The main view is offered under its title, which the dialog takes: confirmed as offered it moves to the
// chosen screen and keeps its stored name and title; renamed, it becomes an ordinary view.
TEST_F(PreviewViews, TheMainViewIsReboundUnderItsTitle)
{
    ASSERT_TRUE(WaitForViews(1));
    const QString mainTitle = QCoreApplication::translate("PageControlPanel", "K0032_MainView");
    const int id = ViewIdNamed(mainTitle);
    ASSERT_GT(id, 0);
    RefPtr<IVMSDataPreviewScreen> stored(IVMSDataPreviewScreen::CreateObject());
    ASSERT_EQ(JXCGetPreviewScreen(m_server, id, stored.get()), JXC_OK);
    const QString storedName = stored->GetName();
    // the screen the view is not bound to yet
    stored->SetScreenName(QStringLiteral("elsewhere"));
    ASSERT_EQ(JXCUpdatePreviewScreen(m_server, stored.get()), JXC_OK);

    QString offered;
    bool accepted = false;
    // AnswerBindDialog would overwrite the name, and here the offered text itself is under test.
    // The timer fires while Trigger is still running and confirms the dialog unchanged.
    QTimer::singleShot(20, [&offered, &accepted]() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<BindScreenWidget*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            offered = dialog->GetNameEdit()->text();
            QTest::mouseClick(dialog->GetConfirmButton(), Qt::LeftButton);
            // A refused name leaves the dialog open, so its being hidden right after the click
            // means that it was accepted. RejectAllDialog then closes one that stayed, so the test
            // cannot hang.
            accepted = !dialog->isVisible();
            ZODUD::FrameLessDialog::RejectAllDialog();
        }
    });
    Trigger(id, "actRenameView");
    EXPECT_EQ(offered, mainTitle);
    EXPECT_TRUE(accepted) << "the dialog refused the name it offered";
    ASSERT_EQ(JXCGetPreviewScreen(m_server, id, stored.get()), JXC_OK);
    // The offered title was turned back into the stored name; only the screen has changed. Had the
    // title been stored, the view would no longer count as the main view.
    EXPECT_EQ(stored->GetName(), storedName);
    EXPECT_EQ(stored->GetScreenName(),
              ZODUD::PageMainWindow::GetScreenMgr()->GetScreens().begin()->second.name);
    EXPECT_EQ(m_panel->GetPreviewButton(id)->getText(), mainTitle);
    EXPECT_EQ(m_panel->GetPreviewPage(0)->title(), mainTitle);

    AnswerBindDialog(QStringLiteral("Front desk"));
    Trigger(id, "actRenameView");
    ASSERT_EQ(JXCGetPreviewScreen(m_server, id, stored.get()), JXC_OK);
    EXPECT_EQ(stored->GetName(), QStringLiteral("Front desk"));
    EXPECT_EQ(m_panel->GetPreviewButton(id)->getText(), QStringLiteral("Front desk"));
}

TEST_F(PreviewViews, AddIsRefusedWithFourViews)
{
    ASSERT_TRUE(WaitForViews(1));
    // With the main view these make four. They are created on the server directly, so the panel
    // learns of them only through notifications.
    for (const char* name : {"Two", "Three", "Four"}) {
        RefPtr<IVMSDataPreviewScreen> view(IVMSDataPreviewScreen::CreateObject());
        view->SetUsrID(m_user->GetID());
        view->SetName(QLatin1String(name));
        ASSERT_EQ(JXCCreatePreviewScreen(m_server, view.get()), JXC_OK);
    }
    // Another user's view is none of this panel's business.
    RefPtr<IVMSDataPreviewScreen> foreign(IVMSDataPreviewScreen::CreateObject());
    foreign->SetUsrID(m_user->GetID() + 100);
    foreign->SetName(QStringLiteral("Foreign"));
    ASSERT_EQ(JXCCreatePreviewScreen(m_server, foreign.get()), JXC_OK);
    ASSERT_TRUE(WaitForViews(4));
    // The wait above ends at the fourth view. This extra time lets a notification for the foreign
    // view arrive, so that a wrong fifth page would show in the count.
    QTest::qWait(50);
    EXPECT_EQ(m_panel->GetPreviewPageCount(), 4);

    QSignalSpy notices(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    // No answer is prepared for the dialog, because the refusal must come before one is opened.
    ClickAdd();
    ASSERT_EQ(notices.count(), 1);
    EXPECT_EQ(notices.at(0).at(1).toString(),
              QCoreApplication::translate("PageControlPanel", "K2602_PreviewFull"));
}

TEST(BindScreenWidget, NameChecks)
{
    struct Case
    {
        QString name;
        BindScreenWidget::NameCheck check;
    };
    // The limit includes 32: that length is valid and 33 is too long. A blank inside a name is
    // allowed, while a slash or a bar is not.
    const Case cases[] = {
        {QString(), BindScreenWidget::NameEmpty},
        {QString(32, QLatin1Char('a')), BindScreenWidget::NameValid},
        {QString(33, QLatin1Char('a')), BindScreenWidget::NameTooLong},
        {QStringLiteral("a/b"), BindScreenWidget::NameSpecialChars},
        {QStringLiteral("a|b"), BindScreenWidget::NameSpecialChars},
        {QStringLiteral("Entrance 2"), BindScreenWidget::NameValid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BindScreenWidget::CheckName(c.name), c.check) << c.name.toStdString();
}

TEST(BindScreenWidget, ListsTheRealScreens)
{
    // The requested row lies beyond the real screens, so the dialog falls back to the first row.
    // Screen numbers count from 1, which makes row 0 screen 1.
    BindScreenWidget dialog(nullptr, 7);
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(dialog.GetScreenTable()->rowCount(), screens.size());
    EXPECT_EQ(dialog.GetScreenTable()->currentRow(), 0); // row 7 does not exist
    EXPECT_EQ(dialog.GetScreenName(), dialog.GetScreenTable()->item(0, 1)->text());
    EXPECT_EQ(dialog.GetScreenNo(), 1);

    // Blanks only count as empty: the dialog stays open.
    QSignalSpy accepted(&dialog, &BindScreenWidget::accepted);
    dialog.GetNameEdit()->setText(QStringLiteral("   "));
    QTest::mouseClick(dialog.GetConfirmButton(), Qt::LeftButton);
    EXPECT_EQ(accepted.count(), 0);
    dialog.GetNameEdit()->setText(QStringLiteral(" Gate "));
    QTest::mouseClick(dialog.GetConfirmButton(), Qt::LeftButton);
    // The spy counts from its creation, so the one signal belongs to this second click. The name
    // is returned without its blanks.
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dialog.GetName(), QStringLiteral("Gate"));
    EXPECT_EQ(dialog.GetScreenNo(), 1);
}
