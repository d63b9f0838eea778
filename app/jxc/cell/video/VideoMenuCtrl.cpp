/*
 * Makes the menu actions of a video cell and turns each click into a call on the cell's action
 * controller or a signal of the panel menu. The controller is looked up at each click and may be
 * absent, in which case the click does nothing. BuildMenu fills the display ratio menu, and
 * UpdateActions copies the controller's state into texts, check marks and enabled flags.
 * DisableActions has to follow UpdateActions, which enables the base actions again.
 */
#include "cell/video/VideoMenuCtrl.h"

#include "cell/notice/OperationNotices.h"
#include "cell/panel/CellPanelMenu.h"
#include "cell/video/VideoActionCtrl.h"

#include "Plimsa/FisheyeWnd.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidgetAction>

VideoMenuCtrl::VideoMenuCtrl(QObject* parent) : QObject(parent)
{
    m_actCloseWnd = NewAction(tr("K0841_CloseWindow"));
    m_actCloseAll = NewAction(tr("K0842_CloseAllWindow"));
    m_menuFisheye = new QMenu(tr("K9171_Fisheye"));
    m_fisheyePicker = new ZODUD::FisheyeWnd(m_menuFisheye);
    // The wrapper lets the picker widget appear as an entry inside the menu; it takes ownership of
    // the widget and is itself a child of the menu.
    auto* pickerAction = new QWidgetAction(m_menuFisheye);
    pickerAction->setDefaultWidget(m_fisheyePicker);
    m_menuFisheye->addAction(pickerAction);
    m_actMaximize = NewAction(tr("K0071_strMaximize"));
    m_actFullScreen = NewAction(tr("K3543_FullScreen"));
    m_actDigitalZoom = NewAction(tr("K6918_DigitalZoom"));
    m_menuDisplayScale = new QMenu(tr("K2151_DisplayScale"));
    // The position in this list is the value kept in displayScale, so the order must match the
    // choices SetDisplayScale takes.
    const QString scaleTexts[kDisplayScaleCount] = {tr("K6344_Adaptive"), tr("K9379_Size_Original"),
                                                    tr("K9380_Size_Coverage"), tr("K2153_Scale43"),
                                                    tr("K2152_Scale169")};
    for (int i = 0; i < kDisplayScaleCount; ++i) {
        m_actDisplayScale[i] = NewAction(scaleTexts[i]);
        // The index is captured by value, since the loop variable is gone by the time of the
        // click.
        connect(m_actDisplayScale[i], &QAction::triggered, this, [this, i] { OnDisplayScale(i); });
    }
    m_actAudio = NewAction(tr("K10549_TurnAudioOn"));
    m_actSmartRules = NewAction(tr("K10109_EnableSmartRules"));
    m_actSnapshot = NewAction(tr("K3540_Snapshot"));
    m_actContinuousSnapshot = NewAction(tr("K9383_FR_Snapshot"));
    m_actSnapshotAll = NewAction(tr("K10111_SnapshotAll"));
    m_actPageConfig = NewAction(tr("K4520_PgConfig"));

    connect(m_actCloseWnd, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            ctrl->Close();
    });
    // Closing all, maximizing and full screen concern the whole panel, so they go out as signals
    // of the panel menu, and nothing happens without one.
    connect(m_actCloseAll, &QAction::triggered, this, [this] {
        if (m_panelMenu)
            emit m_panelMenu->sigCloseAllWnd();
    });
    connect(m_actMaximize, &QAction::triggered, this, [this] {
        if (m_panelMenu)
            emit m_panelMenu->sigEnlargeWnd();
    });
    connect(m_actFullScreen, &QAction::triggered, this, [this] {
        if (m_panelMenu)
            emit m_panelMenu->sigFullScreen();
    });
    connect(m_actDigitalZoom, &QAction::triggered, this, [this] {
        // Asks for the opposite of the current state: digitalZoom 0 passes true, 1 passes false.
        // Audio and smart rules toggle the same way.
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            ctrl->SetDigitalZoom(ctrl->GetState()->digitalZoom == 0);
    });
    connect(m_actAudio, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            NotifyActionError(ctrl->SetAudioEnabled(ctrl->GetState()->audio == 0));
    });
    connect(m_actSmartRules, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            ctrl->EnableShowSmart(ctrl->GetState()->showSmart == 0);
    });
    connect(m_actSnapshot, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl()) {
            // Runs directly in the click handler, unlike the cell's own snapshot task, so the
            // menu's thread waits for it. The path is read after the call, once the controller has
            // set it.
            const int rc = ctrl->Snapshot();
            NotifySnapshotResult(rc != 0, ctrl->GetSnapshotPath());
        }
    });
    connect(m_actContinuousSnapshot, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            ctrl->StartContinuousSnapshot();
    });
    connect(m_actSnapshotAll, &QAction::triggered, this, [this] {
        // The cast gives null for a missing menu as well as for one of another kind, so only a
        // video panel menu sends the signal.
        if (auto* menu = qobject_cast<VideoPanelMenu*>(m_panelMenu))
            emit menu->sigSnapshotAll();
    });
    connect(m_fisheyePicker, &ZODUD::FisheyeWnd::fisheyeSetSig, this, [this](uint mode) {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            ctrl->SetFisheyeMode(static_cast<int>(mode));
    });
    // A click in an embedded widget does not close the menu as an ordinary entry does, so the
    // picker's signal hides it.
    connect(m_fisheyePicker, &ZODUD::FisheyeWnd::menuHideSig, this, [this] {
        if (m_panelMenu)
            m_panelMenu->setVisible(false);
    });
    connect(m_actPageConfig, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            emit ctrl->sigActionCtrl(VIDEO_ACT_PAGE_CONFIG);
    });
}

VideoMenuCtrl::~VideoMenuCtrl()
{
    // the sub-menus have no parent
    delete m_menuFisheye;
    // The picker goes with the fisheye menu, and the actions are children of this object, which Qt
    // deletes after this body.
    delete m_menuDisplayScale;
}

QAction* VideoMenuCtrl::NewAction(const QString& text)
{
    return new QAction(text, this);
}

QAction* VideoMenuCtrl::DisplayScaleAction(int choice) const
{
    return choice >= 0 && choice < kDisplayScaleCount ? m_actDisplayScale[choice] : nullptr;
}

void VideoMenuCtrl::OnDisplayScale(int choice)
{
    VideoActionCtrl* ctrl = GetActionCtrl();
    // Choosing the ratio already in use does not reach the controller again.
    if (ctrl && ctrl->GetState()->displayScale != choice)
        ctrl->SetDisplayScale(choice);
}

// Only switches off; unknown ids are ignored. The effect lasts until UpdateActions next enables
// the base actions.
void VideoMenuCtrl::DisableActions(const QVector<int>& ids)
{
    for (int id : ids) {
        switch (id) {
        case kMaximizeId:
            m_actMaximize->setEnabled(false);
            break;
        case kCloseAllId:
            m_actCloseAll->setEnabled(false);
            break;
        case kSnapshotAllId:
            m_actSnapshotAll->setEnabled(false);
            break;
        default:
            break;
        }
    }
}

void VideoMenuCtrl::BuildMenu()
{
    // The group is made once, and Qt does not list an action twice in a group or menu, so this can
    // be called again.
    if (!m_scaleGroup) {
        m_scaleGroup = new QActionGroup(this);
        m_scaleGroup->setExclusive(true);
    }
    for (QAction* action : m_actDisplayScale) {
        // Must be checkable, or the group could not mark the current choice.
        action->setCheckable(true);
        m_scaleGroup->addAction(action);
        m_menuDisplayScale->addAction(action);
    }
}

void VideoMenuCtrl::UpdateActions()
{
    // Comes before the controller check, so these actions are enabled even for a cell without a
    // controller.
    EnableBaseActions();
    VideoActionCtrl* ctrl = GetActionCtrl();
    if (!ctrl)
        return;
    const VideoActionState* state = ctrl->GetState();
    const CellRequestCallback request =
        m_panelMenu ? m_panelMenu->GetRequestCallback() : CellRequestCallback();
    // Without a callback the panel's state is unknown, and both texts stay as they were.
    if (request) {
        m_actMaximize->setText(request(CELL_REQ_IS_MAXIMIZED, -1).toBool() ? tr("K10105_RestoreSize")
                                                                           : tr("K0071_strMaximize"));
        m_actFullScreen->setText(request(CELL_REQ_IS_PANEL_FULLSCREEN, QVariant()).toBool()
                                     ? tr("K10106_ExitFullScreen")
                                     : tr("K3543_FullScreen"));
    }
    // The text names what the next click will do, not the present state; audio and smart rules
    // follow the same pattern.
    m_actDigitalZoom->setText(state->digitalZoom ? tr("K10108_DisableDigitalZoom")
                                                 : tr("K10107_EnableDigitalZoom"));
    // Any non-zero mode disables digital zoom, even one with a zero low nibble such as 0x10, where
    // no dewarped view is open.
    m_actDigitalZoom->setEnabled(state->fisheyeMode == 0);
    m_fisheyePicker->setFisheyeModeView(static_cast<uint>(state->fisheyeMode));
    // With displayScale 2 only the third entry is checked; a value such as 7 is out of range and
    // leaves none checked.
    const bool knownScale = state->displayScale >= 0 && state->displayScale < kDisplayScaleCount;
    for (int i = 0; i < kDisplayScaleCount; ++i)
        m_actDisplayScale[i]->setChecked(knownScale && i == state->displayScale);
    if (!knownScale && m_scaleGroup && m_scaleGroup->checkedAction()) {
        // an exclusive group keeps one entry checked: let go of it for an unknown choice
        m_scaleGroup->setExclusive(false);
        m_scaleGroup->checkedAction()->setChecked(false);
        m_scaleGroup->setExclusive(true);
    }
    m_actAudio->setText(state->audio ? tr("K10550_TurnAudioOff") : tr("K10549_TurnAudioOn"));
    m_actSmartRules->setText(state->showSmart ? tr("K10110_DisableSmartRules")
                                              : tr("K10109_EnableSmartRules"));
}

// Covers the same three actions that DisableActions can switch off, so each update starts from a
// full set.
void VideoMenuCtrl::EnableBaseActions()
{
    m_actMaximize->setEnabled(true);
    m_actCloseAll->setEnabled(true);
    m_actSnapshotAll->setEnabled(true);
}
