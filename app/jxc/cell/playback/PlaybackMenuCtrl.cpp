/*
 * Fills the context menu of a playback cell anew for each call and passes its clip and download
 * entries on to the cell's controller. UpdateForCell takes the controller and the menu, FillMenu
 * then chooses the entries by whether the cell is working, and the texts are brought up to date
 * last. The two actions are made once and look up the current controller when triggered, so they
 * follow the cell last taken.
 */
#include "cell/playback/PlaybackMenuCtrl.h"

#include "cell/panel/CellPanelMenu.h"
#include "cell/playback/PlaybackActionCtrl.h"

#include <QAction>
#include <QMenu>

PlaybackMenuCtrl::PlaybackMenuCtrl(QObject* parent) : VideoMenuCtrl(parent)
{
    m_actClip = new QAction(tr("K10527_StartCut"), this);
    m_actDownload = new QAction(tr("K0034_RecDownload"), this);
    connect(m_actClip, &QAction::triggered, this, [this] {
        if (m_ctrl)
            emit m_ctrl->sigActionCtrl(PLAYBACK_ACT_CLIP);
    });
    connect(m_actDownload, &QAction::triggered, this, [this] {
        if (m_ctrl)
            emit m_ctrl->sigDownloadFile();
    });
}

void PlaybackMenuCtrl::UpdateForCell(VideoActionCtrl* ctrl, CellPanelMenu* menu, bool working)
{
    // Another kind of controller casts to null: the menu is left unfilled, and the clip and
    // download entries do nothing until a playback cell is taken.
    m_ctrl = qobject_cast<PlaybackActionCtrl*>(ctrl);
    if (!m_ctrl || !menu)
        return;
    SetPanelMenu(menu);
    FillMenu(working);
}

VideoActionCtrl* PlaybackMenuCtrl::GetActionCtrl()
{
    return m_ctrl;
}

void PlaybackMenuCtrl::FillMenu(bool working)
{
    CellPanelMenu* menu = GetPanelMenu();
    // The clip and download actions belong to this object, not to the menu, so they survive the
    // clearing and can be added again.
    menu->clear();
    menu->addAction(CloseWindowAction());
    menu->addAction(CloseAllAction());
    if (!working) {
        menu->addSeparator();
        menu->addAction(MaximizeAction());
        menu->addAction(FullScreenAction());
        // The menu of an idle cell has no clip entry, so the base's update is enough.
        VideoMenuCtrl::UpdateActions();
        return;
    }
    menu->addMenu(FisheyeMenu())->setVisible(m_ctrl->IsFisheyeVideo());
    menu->addSeparator();
    menu->addMenu(DisplayScaleMenu());
    menu->addAction(MaximizeAction());
    menu->addAction(FullScreenAction());
    menu->addAction(DigitalZoomAction());
    menu->addSeparator();
    menu->addAction(AudioAction());
    menu->addAction(SmartRulesAction());
    menu->addAction(SnapshotAction());
    menu->addAction(ContinuousSnapshotAction());
    menu->addAction(SnapshotAllAction());
    menu->addAction(m_actClip);
    menu->addAction(m_actDownload);
    UpdateActions();
}

void PlaybackMenuCtrl::UpdateActions()
{
    VideoMenuCtrl::UpdateActions();
    if (!m_ctrl)
        return;
    m_actClip->setText(m_ctrl->GetPlaybackState()->clipToggle ? tr("K10528_StopCut") : tr("K10527_StartCut"));
}
