// The lighter live-view widget on a simulated NVR, driven as an operator would: mouse events at the
// places the trees, cells and menus are painted, delivered through the window system layer (so that a
// row dragged from the views tab runs as a real drag). A channel and a group open from the group tree
// into the selected window, all windows close by the button, a saved view dragged onto the windows opens
// as the owner is told, and the window menu switches a window's stream.
#include "LightStage.h"
#include "LightViewWindow.h"

#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"
#include "support/EnglishTexts.h"
#include "support/EventLoopWait.h"
#include "support/TempDataDir.h"
#include "support/WindowDrag.h"

#include "preview/light/LightCellPanel.h"
#include "preview/light/PreviewWidgetInteli.h"
#include "preview/tree/GroupChanWidget.h"
#include "preview/view/JXCViewTreeView.h"
#include "preview/view/PanelView.h"
#include "ui_PagePreview.h"

#include "cell/live/PreviewCell.h"
#include "group/JXCGroupTreeView.h"

#include "Plimsa/VMSTranslator.h"
#include "Plimsa/VMSTreeModel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr int kChannels = 4;
constexpr int kWaitMs = 20000;

class LightViewWindowTest : public DevsimSuite<LightViewWindowTest>
{
public:
    static void SetUpTestSuite()
    {
        InstallEnglishTexts();
        DevsimSuite::SetUpTestSuite();
    }
    static QStringList DevsimArguments() { return DevsimLauncher::NvrArguments(kChannels); }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_devsim && s_devsim->IsRunning());
        stage = std::make_unique<LightStage>(dir.path(), *s_devsim, kChannels);
        ASSERT_TRUE(stage->Error().isEmpty()) << stage->Error().toStdString();
        window = std::make_unique<LightViewWindow>(stage->Server());
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        handle = window->windowHandle();
        stage->Sync();
        ASSERT_TRUE(WaitFor([this] { return GroupRow().isValid() && ViewRow().isValid(); }))
            << "the tree lists the group's channels and the views tab the saved view";
    }
    void TearDown() override
    {
        window.reset();
        stage.reset();
    }

    static bool WaitFor(const std::function<bool()>& done) { return RunEventLoopUntil(done, kWaitMs); }
    PreviewWidgetInteli* Widget() const { return window->Widget(); }
    LightCellPanel* Panel() const { return Widget()->GetDisplayPanel(); }
    JXCGroupTreeView* Tree() const { return Widget()->GetGroupPanel()->GetTree(); }
    JXCViewTreeView* Views() const { return Widget()->GetViewPanel()->GetTree(); }
    QModelIndex GroupRow() const
    {
        const QModelIndex row = Tree()->IndexOfGroup(stage->Group()->GetID());
        return Tree()->GetModel()->rowCount(row) == kChannels ? row : QModelIndex();
    }
    QModelIndex ViewRow() const { return Views()->IndexOfView(stage->View()->GetID()); }
    // A point of a widget as painted, in the window's coordinates.
    QPoint At(const QWidget* widget, QPoint inside = QPoint(-1, -1)) const
    {
        return widget->mapTo(window.get(), inside.x() < 0 ? widget->rect().center() : inside);
    }
    QPoint AtRow(QAbstractItemView* view, const QModelIndex& row) const
    {
        view->scrollTo(row);
        return At(view->viewport(), view->visualRect(row).center());
    }
    void Click(const QWidget* widget, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(handle, button, Qt::NoModifier, At(widget));
        QTest::qWait(30);
    }
    // A mouse's double-click: a click, then the second press.
    void DoubleClickRow(QAbstractItemView* view, const QModelIndex& row)
    {
        const QPoint where = AtRow(view, row);
        QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, where);
        QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, where);
        QTest::qWait(30);
    }
    // A picture of the window when VMS_SCREENSHOT_DIR names a folder.
    void Shot(const QString& name) const
    {
        const QString folder = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    QWidget* CellAt(int index) const { return Panel()->GetCellByIndex(index); }
    bool Shows(const QString& windows) const
    {
        return window->StatusText().startsWith(QStringLiteral("windows=[%1]").arg(windows));
    }
    bool Plays(const QString& windows) const
    {
        return window->StatusText().contains(QStringLiteral("playing=[%1]").arg(windows));
    }

    TempDataDir dir;
    std::unique_ptr<LightStage> stage;
    std::unique_ptr<LightViewWindow> window;
    QWindow* handle = nullptr;
};
} // namespace

TEST_F(LightViewWindowTest, AChannelAndAGroupOpenFromTheTreeIntoTheSelectedWindowAndCloseByTheButton)
{
    QSignalSpy dropped(Widget(), &GroupPanelWidget::SignalDataDroped);
    // a double-clicked channel goes to the selected window, as the owner is told
    Click(CellAt(5));
    ASSERT_EQ(Panel()->GetSelectedIndex(), 5);
    DoubleClickRow(Tree(), Tree()->GetModel()->index(1, 0, GroupRow()));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.at(0).at(0).toInt(), 5);
    ASSERT_TRUE(WaitFor([this] { return Shows(QStringLiteral("5=2")) && Plays(QStringLiteral("5")); }))
        << window->StatusText().toStdString();

    // a double-clicked group fills the windows from the selected one on
    Click(CellAt(8));
    DoubleClickRow(Tree(), GroupRow());
    ASSERT_EQ(dropped.count(), 2);
    EXPECT_EQ(dropped.at(1).at(0).toInt(), 8);
    EXPECT_EQ(window->LastMessage(), QStringLiteral("0:%1").arg(stage->Group()->GetID()));
    ASSERT_TRUE(WaitFor([this] {
        return Shows(QStringLiteral("5=2 8=1 9=2 10=3 11=4")) && Plays(QStringLiteral("5 8 9 10 11"));
    })) << window->StatusText().toStdString();
    Shot(QStringLiteral("light-group-opened"));

    QSignalSpy closedAll(Widget(), &GroupPanelWidget::SignalCloseAllWnd);
    Click(Widget()->GetForm()->closeAllChannels);
    EXPECT_EQ(closedAll.count(), 1);
    EXPECT_TRUE(WaitFor([this] { return Shows(QString()) && Plays(QString()); }))
        << window->StatusText().toStdString();
}

TEST_F(LightViewWindowTest, AViewDraggedOntoTheWindowsOpensAndTheWindowMenuSwitchesItsStream)
{
    QSignalSpy dropped(Widget(), &GroupPanelWidget::SignalDataDroped);
    // the view row dragged onto window 6: a real drag from the views tab to the cell under the pointer
    const QPoint from = AtRow(Views(), ViewRow());
    const QPoint to = At(CellAt(6));
    WindowDrag::DragInWindow(handle, from, to);
    ASSERT_TRUE(WaitFor([&dropped] { return dropped.count() == 1; })) << "the drop reached the owner";
    EXPECT_EQ(dropped.at(0).at(0).toInt(), 6);
    EXPECT_EQ(window->LastMessage(), QStringLiteral("5:%1").arg(stage->View()->GetID()));
    // the view's windows open where the view keeps them
    ASSERT_TRUE(WaitFor([this] { return Shows(QStringLiteral("0=3 1=4")) && Plays(QStringLiteral("0 1")); }))
        << window->StatusText().toStdString();
    Shot(QStringLiteral("light-view-dropped"));

    // the window menu of window 0: its stream marked, the sub stream chosen
    QSignalSpy switched(Widget(), &PreviewWidgetInteli::signalSwitchStream);
    Click(CellAt(0));
    Click(CellAt(0), Qt::RightButton);
    QMenu* menu = Panel()->GetMenu();
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    EXPECT_TRUE(Widget()->StreamActions().at(0)->isChecked())
        << "the window plays the stream the panel chose";
    QAction* streams = menu->actions().at(0);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(streams).center());
    QMenu* submenu = streams->menu();
    ASSERT_TRUE(WaitFor([submenu] { return submenu->isVisible(); }));
    QAction* sub = Widget()->StreamActions().at(2);
    QTest::mouseClick(submenu, Qt::LeftButton, Qt::NoModifier, submenu->actionGeometry(sub).center());
    ASSERT_EQ(switched.count(), 1);
    EXPECT_EQ(switched.at(0).at(0).toUInt(), 2u);
    ASSERT_TRUE(
        WaitFor([this] { return Panel()->GetRecord(0).stream == 2 && Plays(QStringLiteral("0 1")); }));

    // the menu again: the sub stream is the marked one; closing the window is the owner's
    Click(CellAt(0));
    Click(CellAt(0), Qt::RightButton);
    ASSERT_TRUE(WaitFor([menu] { return menu->isVisible(); }));
    EXPECT_TRUE(sub->isChecked());
    QSignalSpy closed(Widget(), &GroupPanelWidget::SignalCloseWnd);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(Widget()->CloseAction()).center());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(WaitFor([this] { return Shows(QStringLiteral("1=4")); }))
        << window->StatusText().toStdString();
}
