#pragma once

#include "cell/video/VideoMenuCtrl.h"

class PlaybackActionCtrl;
class QAction;

// The context menu of playback cells: the entries every video cell has, and starting or ending a clip and
// downloading the day's recordings, acting through the right-clicked cell's playback controller. One
// serves every playback panel.
class PlaybackMenuCtrl : public VideoMenuCtrl
{
    Q_OBJECT

public:
    explicit PlaybackMenuCtrl(QObject* parent = nullptr);

    // Takes the cell's controller when it is a playback one and fills the panel's menu for it.
    void UpdateForCell(VideoActionCtrl* ctrl, CellPanelMenu* menu, bool working) override;
    VideoActionCtrl* GetActionCtrl() override;
    // The base's texts and checks, then the clip entry's text from the clip marks.
    void UpdateActions() override;

    QAction* ClipAction() const { return m_actClip; }
    QAction* DownloadAction() const { return m_actDownload; }

private:
    void FillMenu(bool working);

    PlaybackActionCtrl* m_ctrl = nullptr;
    QAction* m_actClip;
    QAction* m_actDownload;
};
