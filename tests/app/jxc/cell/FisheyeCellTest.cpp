// A cell on the simulator's fisheye channel: the dewarped layouts of its modes, turning and zooming the
// views, the joined snapshot, and the way back to the plain picture.
#include "CellFixture.h"
#include "livekind/SampleLiveCell.h"
#include "livekind/SampleLiveCtrl.h"

#include "cell/panel/CellPanelMenu.h"
#include "cell/video/VideoMenuCtrl.h"

#include "JXFishEye/CJXFishEyeDewarper.h"
#include "Plimsa/FisheyeWnd.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/RenderView.h"

#include <QApplication>
#include <QAction>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

namespace {
// A fisheye camera of its own: square pictures would slow the shared NVR's many-player tests.
class FisheyeCellTest : public CellFixture
{
public:
    static void SetUpTestSuite()
    {
        CellFixture::SetUpTestSuite();
        s_camera = new DevsimLauncher({QStringLiteral("--channels"), QStringLiteral("1"),
                                       QStringLiteral("--fisheye"), QStringLiteral("1")});
        if (!s_camera->Start())
            qWarning("fisheye devsim did not start: %s", qPrintable(s_camera->Error()));
    }
    static void TearDownTestSuite()
    {
        delete s_camera;
        s_camera = nullptr;
        CellFixture::TearDownTestSuite();
    }

protected:
    static DevsimLauncher* s_camera;
};
DevsimLauncher* FisheyeCellTest::s_camera = nullptr;

// The menu entries every video cell has, for one cell.
class OneCellMenu : public VideoMenuCtrl
{
public:
    explicit OneCellMenu(VideoActionCtrl* ctrl) : m_ctrl(ctrl) {}
    void UpdateForCell(VideoActionCtrl*, CellPanelMenu*, bool) override {}
    VideoActionCtrl* GetActionCtrl() override { return m_ctrl; }

private:
    VideoActionCtrl* m_ctrl;
};

bool AllViewsDraw(SampleLiveCell* cell, int views)
{
    for (int i = 1; i <= views; ++i) {
        const ZODUD::RenderView* view = cell->GetRenderView(i);
        if (!view || !view->isVisible() || !view->HasPicture())
            return false;
    }
    return true;
}
} // namespace

TEST_F(FisheyeCellTest, FourDewarpedViewsTurnZoomAndSnapTogether)
{
    const RefPtr<IVMSDataDEV> device = AddDevsimNvr();
    JXCConfiguration::GetJXCConfig()->GetFileOption().pictureFolder = m_dir->filePath(QStringLiteral("pics"));
    SampleLiveCell cell;
    cell.resize(640, 400);
    cell.show();
    cell.Ctrl()->GetChannelRef()->deviceId = device->GetID();
    cell.SetLiveUrl(s_camera->DeviceUrl() + QStringLiteral("mode=real&idc=1&ids=2"), 1);
    cell.ShowCell(true);
    SampleLiveCtrl* ctrl = cell.Ctrl();
    ASSERT_TRUE(WaitFor([ctrl] { return ctrl->IsFisheyeVideo(); })) << "the fisheye channel is square";

    // ceiling mount, the fisheye picture and three views round the room: picked on the cell's picker
    QSignalSpy acts(ctrl, &VideoActionCtrl::sigActionCtrl);
    cell.ToggleFisheyePicker();
    auto* picker = cell.findChild<ZODUD::FisheyeWnd*>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->isVisible());
    const QPointer<ZODUD::FisheyeWnd> shown(picker);
    QTest::mouseClick(picker->modeButton(19), Qt::LeftButton);
    ASSERT_NE(ctrl->GetDewarper(), nullptr);
    EXPECT_EQ(ctrl->GetState()->fisheyeMode, 19);
    EXPECT_TRUE(shown.isNull() || shown->isHidden()) << "a pick hides the picker";
    ASSERT_TRUE(WaitFor([&cell] { return AllViewsDraw(&cell, 4); })) << "every dewarped view gets pictures";
    EXPECT_FALSE(cell.GetRenderView(0)->isVisible()) << "the plain picture gives way";
    ASSERT_EQ(acts.count(), 2);
    EXPECT_EQ(acts[0][0].toInt(), VIDEO_ACT_DIGITAL_ZOOM) << "digital zoom goes off first";
    EXPECT_EQ(acts[1][0].toInt(), VIDEO_ACT_FISHEYE_VIEW);
    CJXFishEyeDewarper* dewarper = ctrl->GetDewarper();
    EXPECT_EQ(dewarper->GetAllViewNum(), 4);
    EXPECT_EQ(dewarper->GetInstallMode(), FISHEYE_INSTALL_CEILING);

    // the outline of each sub view on the fisheye picture belongs to its render view
    for (int sub = 0; sub < 3; ++sub) {
        std::vector<QPoint> outline;
        ASSERT_EQ(dewarper->GetSubViewPoints(sub, &outline), 0);
        int view = 0;
        ASSERT_EQ(ctrl->HitTestFisheyeView(outline.front(), &view), 0);
        EXPECT_EQ(view, sub + 2) << "sub view " << sub;
    }
    const QSize mainSize = dewarper->GetViewSize(kFishEyeMainView);
    int view = 0;
    ASSERT_EQ(ctrl->HitTestFisheyeView(QPoint(mainSize.width() / 2, mainSize.height() / 2), &view), 0);
    EXPECT_EQ(view, 1) << "the lens axis is in no sub view";

    // the dewarped view the mouse comes into is framed, until it comes into another
    const auto enter = [](QWidget* widget) {
        const QPoint at = widget->rect().center();
        QEnterEvent event(at, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
    };
    enter(cell.GetRenderView(3));
    EXPECT_TRUE(cell.GetRenderView(3)->IsHighlighted());
    enter(cell.GetRenderView(2));
    EXPECT_TRUE(cell.GetRenderView(2)->IsHighlighted());
    EXPECT_FALSE(cell.GetRenderView(3)->IsHighlighted());
    EXPECT_FALSE(cell.GetRenderView(0)->IsHighlighted()) << "the plain picture is never framed";

    // with the mouse on the second sub view: a drag across turns it by a degree, a drag down tilts it,
    // the wheel narrows it
    FishEyeNormalParam before;
    ASSERT_EQ(dewarper->GetNormalParam(&before, 1), 0);
    ZODUD::RenderView* third = cell.GetRenderView(3);
    const QPoint from(third->width() / 2, third->height() / 2);
    QTest::mousePress(third, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent across(QEvent::MouseMove, from + QPoint(12, 3), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(third, &across);
    QMouseEvent down(QEvent::MouseMove, from + QPoint(13, 12), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(third, &down);
    QTest::mouseRelease(third, Qt::LeftButton, Qt::NoModifier, from + QPoint(13, 12));
    QWheelEvent wheel(QPointF(from), QPointF(third->mapToGlobal(from)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(third, &wheel);
    FishEyeNormalParam after;
    ASSERT_EQ(dewarper->GetNormalParam(&after, 1), 0);
    EXPECT_EQ(after.angleZ, before.angleZ - 1);
    EXPECT_EQ(after.angleY, before.angleY - 1);
    EXPECT_LT(after.fov, before.fov);
    EXPECT_EQ(ctrl->ZoomFisheyeView(1, 2), -10) << "the fisheye picture itself does not zoom";

    // a drag on the fisheye picture over a sub view's outline aims that view at the press point
    std::vector<QPoint> outline;
    ASSERT_EQ(dewarper->GetSubViewPoints(2, &outline), 0);
    const QPoint centre(mainSize.width() / 2, mainSize.height() / 2);
    const QPoint target = outline.front() + (centre - outline.front()) / 4;
    ASSERT_EQ(ctrl->DragFisheyeView(1, 4, target, QPoint(5, 5)), 0);
    ASSERT_EQ(dewarper->GetSubViewPoints(2, &outline), 0);
    EXPECT_LE((outline.front() - target).manhattanLength(), 3);

    // one picture of the four views at the snapshot size of the layout
    ASSERT_EQ(ctrl->Snapshot(), 0);
    const QString path = ctrl->GetSnapshotPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".jpg"))) << path.toStdString();
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    EXPECT_EQ(reader.size(), QSize(832, 480));

    // another dewarping mode, picked in the cell menu's fisheye entry, keeps the dewarper
    OneCellMenu menu(ctrl);
    menu.UpdateActions();
    EXPECT_EQ(menu.FisheyePicker()->fisheyeModeView(), 19u) << "the menu's picker shows the mode";
    EXPECT_FALSE(menu.DigitalZoomAction()->isEnabled()) << "no digital zoom on dewarped views";
    menu.FisheyeMenu()->popup(cell.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.FisheyeMenu()));
    QTest::mouseClick(menu.FisheyePicker()->modeButton(24), Qt::LeftButton);
    EXPECT_EQ(ctrl->GetState()->fisheyeMode, 24);
    menu.FisheyeMenu()->hide();
    EXPECT_EQ(ctrl->GetDewarper(), dewarper);
    ASSERT_TRUE(WaitFor([&cell] { return AllViewsDraw(&cell, 9); })) << "nine views now";
    EXPECT_EQ(dewarper->GetAllViewNum(), 9);
    ASSERT_EQ(ctrl->SetFisheyeMode(16), 0);
    EXPECT_EQ(ctrl->GetDewarper(), nullptr);
    EXPECT_EQ(cell.GetRenderView(1), nullptr);
    ASSERT_TRUE(WaitFor(
        [&cell] { return cell.GetRenderView(0)->isVisible() && cell.GetRenderView(0)->HasPicture(); }));
    cell.CloseCell();
}
