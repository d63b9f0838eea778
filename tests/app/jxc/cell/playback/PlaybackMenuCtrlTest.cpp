// The playback cell menu: what it offers an empty cell and a playing one, the clip entry's text following
// the clip marks, and its own entries clicked where the menu paints them.
#include "CellFixture.h"

#include "cell/panel/CellPanelMenu.h"
#include "cell/playback/CellPlaybackParam.h"
#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/playback/PlaybackMenuCtrl.h"

#include "Plimsa/RenderView.h"

#include <QAction>
#include <QDate>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Joins a controller, the menu controller, a menu and a render view without a cell panel. The
// tests therefore call UpdateForCell themselves and play the panel's part, setting the request
// callback or the clip toggle by hand.
class PlaybackMenuCtrlTest : public CellFixture
{
protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        device = AddDevsimNvr();
        const QDate day = QDate::currentDate().addDays(-1);
        m_param.deviceId = device->GetID();
        m_param.channelIndex = 7;
        m_ctrl = std::make_unique<PlaybackActionCtrl>(&m_param, nullptr);
        // No panel hands over a span here, so the state gets yesterday's first and last second
        // before a test calls OpenPlayback.
        m_ctrl->GetPlaybackState()->begin = CJXTime(day.year(), day.month(), day.day());
        m_ctrl->GetPlaybackState()->end = CJXTime(day.year(), day.month(), day.day(), 23, 59, 59);
        m_menuCtrl.BuildMenu();
        m_view.resize(480, 270);
        m_view.show();
    }
    void TearDown() override
    {
        // The popup is hidden and the controller destroyed while the view, the parameters and the
        // base fixture still exist.
        m_menu.hide();
        m_ctrl.reset();
        CellFixture::TearDown();
    }

    // The visible entries, separators as "-".
    QStringList Entries()
    {
        QStringList texts;
        // Hidden actions stay in the menu's list and have to be filtered out. A submenu appears
        // under its title, which is the text of its menu action.
        for (QAction* action : m_menu.actions())
            if (action->isVisible())
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    // Clicks an entry as a user would. An ASSERT that fails in here ends this helper but not the
    // calling test, so the callers also count the signals that arrive.
    void Click(QAction* action)
    {
        // The menu has to be on screen before actionGeometry is asked, because the place clicked
        // is the one its layout gives the entry.
        m_menu.popup(m_view.mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_menu));
        const QRect place = m_menu.actionGeometry(action);
        ASSERT_FALSE(place.isEmpty()) << action->text().toStdString();
        QTest::mouseClick(&m_menu, Qt::LeftButton, Qt::NoModifier, place.center());
    }

    RefPtr<IVMSDataDEV> device;
    CellPlaybackParam m_param;
    std::unique_ptr<PlaybackActionCtrl> m_ctrl;
    PlaybackMenuCtrl m_menuCtrl;
    VideoPanelMenu m_menu;
    ZODUD::RenderView m_view;
};

} // namespace

TEST_F(PlaybackMenuCtrlTest, AnEmptyCellGetsFiveEntriesAndAPlayingOneTheRecordActions)
{
    // The last argument tells an empty cell (false) from a playing one (true), even though the
    // same controller is passed both times.
    m_menuCtrl.UpdateForCell(m_ctrl.get(), &m_menu, false);
    EXPECT_EQ(Entries(),
              (QStringList{m_menuCtrl.CloseWindowAction()->text(), m_menuCtrl.CloseAllAction()->text(),
                           QStringLiteral("-"), m_menuCtrl.MaximizeAction()->text(),
                           m_menuCtrl.FullScreenAction()->text()}));

    ASSERT_EQ(m_ctrl->OpenPlayback(&m_view), 0);
    m_menuCtrl.UpdateForCell(m_ctrl.get(), &m_menu, true);
    const QStringList shown = Entries();
    // The record actions are compared as the last two entries, so the base entries in front of
    // them can change without breaking this.
    EXPECT_EQ(shown.mid(shown.size() - 2),
              (QStringList{QStringLiteral("Start clip"), QStringLiteral("Record download")}));
    EXPECT_TRUE(shown.contains(m_menuCtrl.SnapshotAction()->text()));
    EXPECT_FALSE(shown.contains(m_menuCtrl.FisheyeMenu()->title())) << "a 16:9 picture is no fisheye";
    EXPECT_EQ(m_menuCtrl.GetActionCtrl(), m_ctrl.get());

    // a panel searching events on its time line disables three base entries, not the record actions
    m_menuCtrl.DisableActions(
        {VideoMenuCtrl::kMaximizeId, VideoMenuCtrl::kCloseAllId, VideoMenuCtrl::kSnapshotAllId});
    // Actions are disabled by id. Maximise is among the ids given, while the clip and download
    // entries are not and must stay enabled.
    EXPECT_FALSE(m_menuCtrl.MaximizeAction()->isEnabled());
    EXPECT_TRUE(m_menuCtrl.ClipAction()->isEnabled());
    EXPECT_TRUE(m_menuCtrl.DownloadAction()->isEnabled());

    // the panel's answers relabel maximise and full screen; without a panel function the labels stay
    const QString maximise = m_menuCtrl.MaximizeAction()->text();
    // Stands in for the panel: it answers true to the two state questions and false to every other
    // request code.
    m_menu.SetRequestCallback([](unsigned code, const QVariant&) {
        return QVariant(code == CELL_REQ_IS_MAXIMIZED || code == CELL_REQ_IS_PANEL_FULLSCREEN);
    });
    m_menuCtrl.UpdateForCell(m_ctrl.get(), &m_menu, true);
    const QString restore = m_menuCtrl.MaximizeAction()->text();
    EXPECT_NE(restore, maximise);
    EXPECT_EQ(restore, QCoreApplication::translate("VideoMenuCtrl", "K10105_RestoreSize"));
    EXPECT_EQ(m_menuCtrl.FullScreenAction()->text(),
              QCoreApplication::translate("VideoMenuCtrl", "K10106_ExitFullScreen"));
    m_menu.SetRequestCallback(nullptr);
    m_menuCtrl.UpdateForCell(m_ctrl.get(), &m_menu, true);
    // The label is compared with the restore text, not with the first one: without a callback
    // UpdateForCell leaves whatever text was set last.
    EXPECT_EQ(m_menuCtrl.MaximizeAction()->text(), restore) << "no panel function: the label stays";

    // another kind's controller is not taken
    m_menuCtrl.UpdateForCell(nullptr, &m_menu, true);
    // A null controller has to replace the one held from the call before, even with the last
    // argument still true.
    EXPECT_EQ(m_menuCtrl.GetActionCtrl(), nullptr);
}

TEST_F(PlaybackMenuCtrlTest, TheClipEntryAsksForClipsAndFollowsTheMarksAndTheDownloadEntryForTheDialog)
{
    ASSERT_EQ(m_ctrl->OpenPlayback(&m_view), 0);
    // Both spies are connected before the first click, so neither signal can be missed.
    QSignalSpy acts(m_ctrl.get(), &VideoActionCtrl::sigActionCtrl);
    QSignalSpy downloads(m_ctrl.get(), &PlaybackActionCtrl::sigDownloadFile);
    m_menuCtrl.UpdateForCell(m_ctrl.get(), &m_menu, true);
    Click(m_menuCtrl.ClipAction());
    ASSERT_EQ(acts.size(), 1);
    // The first argument of the signal carries the action code, which is how a listener tells a
    // clip request from other actions.
    EXPECT_EQ(acts.first().first().toInt(), PLAYBACK_ACT_CLIP);

    // between the two presses the entry ends the clip
    m_ctrl->GetPlaybackState()->clipToggle = 1;
    m_menuCtrl.UpdateForCell(m_ctrl.get(), &m_menu, true);
    EXPECT_EQ(m_menuCtrl.ClipAction()->text(), QStringLiteral("End clip"));
    m_ctrl->GetPlaybackState()->clipToggle = 0;
    m_menuCtrl.UpdateForCell(m_ctrl.get(), &m_menu, true);
    EXPECT_EQ(m_menuCtrl.ClipAction()->text(), QStringLiteral("Start clip"));

    Click(m_menuCtrl.DownloadAction());
    EXPECT_EQ(downloads.size(), 1);
}
