#pragma once

#include <QObject>
#include <QVector>

class CellPanelMenu;
class QAction;
class QActionGroup;
class QMenu;
class VideoActionCtrl;
namespace ZODUD {
class FisheyeWnd;
}

// The entries of a video cell's context menu that every kind shares, and the filling of a panel's menu
// for the cell that was right-clicked. The live and playback kinds derive from it, add their entries and
// decide the menu's contents in UpdateForCell; one controller of a kind serves all panels of that kind
// (PanelShared). The entries act through the action controller of the cell the menu was last prepared
// for, or raise the panel menu's signals.
class VideoMenuCtrl : public QObject
{
    Q_OBJECT

public:
    // Ids of the entries DisableActions knows.
    enum BaseActionId { kMaximizeId = 101, kCloseAllId = 102, kSnapshotAllId = 103 };
    // Display ratio choices, in the order of their entries (VideoActionCtrl::SetDisplayScale).
    static constexpr int kDisplayScaleCount = 5;

    explicit VideoMenuCtrl(QObject* parent = nullptr);
    ~VideoMenuCtrl() override;

    virtual void DisableActions(const QVector<int>& ids);
    // Puts the display-scale entries into one exclusive group and their sub-menu; kinds extend it. Run
    // right after construction.
    virtual void BuildMenu();
    // Takes the cell's controller and fills the panel's menu.
    virtual void UpdateForCell(VideoActionCtrl* ctrl, CellPanelMenu* menu, bool working) = 0;
    virtual VideoActionCtrl* GetActionCtrl() = 0;
    // Texts and check marks from the controller's state and the panel's answers; kinds run it first.
    virtual void UpdateActions();
    virtual void EnableBaseActions();

    CellPanelMenu* GetPanelMenu() const { return m_panelMenu; }
    QAction* CloseWindowAction() const { return m_actCloseWnd; }
    QAction* CloseAllAction() const { return m_actCloseAll; }
    QMenu* FisheyeMenu() const { return m_menuFisheye; }
    ZODUD::FisheyeWnd* FisheyePicker() const { return m_fisheyePicker; }
    QAction* MaximizeAction() const { return m_actMaximize; }
    QAction* FullScreenAction() const { return m_actFullScreen; }
    QAction* DigitalZoomAction() const { return m_actDigitalZoom; }
    QMenu* DisplayScaleMenu() const { return m_menuDisplayScale; }
    QAction* DisplayScaleAction(int choice) const;
    QAction* AudioAction() const { return m_actAudio; }
    QAction* SmartRulesAction() const { return m_actSmartRules; }
    QAction* SnapshotAction() const { return m_actSnapshot; }
    QAction* ContinuousSnapshotAction() const { return m_actContinuousSnapshot; }
    QAction* SnapshotAllAction() const { return m_actSnapshotAll; }
    QAction* PageConfigAction() const { return m_actPageConfig; }

protected:
    void SetPanelMenu(CellPanelMenu* menu) { m_panelMenu = menu; }

    CellPanelMenu* m_panelMenu = nullptr;

private:
    QAction* NewAction(const QString& text);
    void OnDisplayScale(int choice);

    QAction* m_actCloseWnd;
    QAction* m_actCloseAll;
    QMenu* m_menuFisheye;
    ZODUD::FisheyeWnd* m_fisheyePicker;
    QAction* m_actMaximize;
    QAction* m_actFullScreen;
    QAction* m_actDigitalZoom;
    QMenu* m_menuDisplayScale;
    QAction* m_actDisplayScale[kDisplayScaleCount];
    QActionGroup* m_scaleGroup = nullptr;
    QAction* m_actAudio;
    QAction* m_actSmartRules;
    QAction* m_actSnapshot;
    QAction* m_actContinuousSnapshot;
    QAction* m_actSnapshotAll;
    QAction* m_actPageConfig;
};
