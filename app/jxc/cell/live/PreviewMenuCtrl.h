#pragma once

#include "cell/video/VideoMenuCtrl.h"

class PreviewActionCtrl;
class QAction;
class QActionGroup;
class QMenu;

// The context menu of live cells: the entries every video cell has, and the live ones (image stitching,
// instant playback, audio, two-way talk, stream choice, local recording, alarm output), shown as the
// right-clicked cell's video and capabilities allow, acting through that cell's live controller. One serves
// every live panel.
class PreviewMenuCtrl : public VideoMenuCtrl
{
    Q_OBJECT

public:
    explicit PreviewMenuCtrl(QObject* parent = nullptr);
    ~PreviewMenuCtrl() override;

    void BuildMenu() override;
    // Takes the cell's controller when it is a live one and fills the panel's menu for it.
    void UpdateForCell(VideoActionCtrl* ctrl, CellPanelMenu* menu, bool working) override;
    VideoActionCtrl* GetActionCtrl() override;
    void UpdateActions() override;

    QAction* StitchingAction() const { return m_actStitching; }
    QAction* LiveAudioAction() const { return m_actLiveAudio; }
    QMenu* TalkMenu() const { return m_menuTalk; }
    QAction* ChannelTalkAction() const { return m_actTalkChannel; }
    QAction* DeviceTalkAction() const { return m_actTalkDevice; }
    QMenu* StreamMenu() const { return m_menuStream; }
    // 0 automatic, 1 main, 2 sub, 3 third.
    QAction* StreamAction(int choice) const;
    QAction* LocalRecordAction() const { return m_actLocalRecord; }
    QMenu* InstantMenu() const { return m_menuInstant; }
    // 1-5: 30 s to 10 min back.
    QAction* InstantAction(int length) const;
    QAction* StopInstantAction() const { return m_actStopInstant; }
    QAction* AlarmOutAction() const { return m_actAlarmOut; }
    // Hidden unless the panel offers it.
    QAction* RemoteConfigAction() const { return m_actRemoteConfig; }
    // In no menu of the cells.
    QAction* PlayLocalRecordAction() const { return m_actPlayLocalRecord; }
    QAction* PlaybackAction() const { return m_actPlayback; }

protected:
    // A chosen entry that needs a right the user has not on the channel is refused before it acts.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The page of the panel decides who talks (the menu's talk entries leave it to the page).
    bool TalkOwnedByPage() const;
    bool OwnedByPage(int request) const;
    // The action kind of an entry for its right, -1 for an entry that needs none.
    int RightsActionOf(const QAction* action) const;
    void WatchMenus();
    void FillMenu(bool showsVideo);
    void OnStream(int choice);
    void OnLocalRecord();
    void OnInstantPlayback(int length);

    PreviewActionCtrl* m_ctrl = nullptr;
    QAction* m_actStitching;
    QAction* m_actLiveAudio;
    QMenu* m_menuTalk;
    QAction* m_actTalkChannel;
    QAction* m_actTalkDevice;
    QMenu* m_menuStream;
    QAction* m_actStream[4];
    QAction* m_actLocalRecord;
    QMenu* m_menuInstant;
    QAction* m_actInstant[5];
    QAction* m_actStopInstant;
    QActionGroup* m_instantGroup = nullptr;
    QAction* m_actAlarmOut;
    QAction* m_actRemoteConfig;
    QAction* m_actPlayLocalRecord;
    QAction* m_actPlayback;
    QActionGroup* m_talkGroup = nullptr;
    QActionGroup* m_streamGroup = nullptr;
};
