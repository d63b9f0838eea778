/*
 * Connects the window menu to the live page: the constructor fills the panel's context menu and
 * wires the panel's and the menu's signals to the page. Prepare gathers a window's record, its
 * device's abilities and the current talk, and lets PreviewPageRules::PrepareMenu turn them into
 * the menu's state. Route takes a chosen action, names it through WindowMenu::EntryOf and calls
 * the matching page slot. Prepare works on the window it is given but Route on the panel's current
 * one, so the menu has to be prepared for the current window.
 */
#include "preview/actions/WindowMenuActions.h"

#include "preview/PagePreview.h"
#include "preview/actions/ActionRights.h"
#include "preview/actions/WindowMenu.h"
#include "preview/actions/WindowTalk.h"
#include "preview/rules/PreviewPageRules.h"
#include "preview/session/LiveViewSession.h"

#include "base/tour/CruiseManager.h"
#include "cell/live/CoaxialRules.h"
#include "cell/live/PanelGridControl.h"
#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/ToolBarRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPRE.h"
#include "Dovrel/IVMSDataPanelGrid.h"

#include <QAction>
#include <QMenu>

namespace {
// The device abilities the menu asks for.
constexpr int kAbilityCoaxial = 6;
constexpr int kAbilityChannelTalk = 9;
constexpr int kAbilityDeviceTalk = 15;
} // namespace

WindowMenuActions::WindowMenuActions(PagePreview* page) : QObject(page), m_page(page)
{
    PreviewCellPanel* panel = page->GetVideoPanel();
    panel->SetRemoteConfigOffered(true);
    // the windows' menu and tool bar act only within the operator's rights
    panel->SetRightsChecked(true);
    panel->SetTalkOwnedByPage(true);
    panel->SetRecordOwnedByPage(true);
    m_menu = new WindowMenu(panel->GetMenu(), this);
    connect(panel->GetMenu(), &QMenu::triggered, page, &PagePreview::onMenuTriggeredPanel);
    // A QMenu also emits triggered for the actions of its sub-menus, so a chosen length reaches
    // the panel menu's slot as well as this one. EntryOf gives None for a length, so Route ignores
    // it.
    connect(m_menu->InstantMenu(), &QMenu::triggered, page, &PagePreview::onInstantMenuTriggeredPanel);
    connect(m_menu, &WindowMenu::sigFisheyeMode, this, [this](uint mode) {
        ZODUD::VideoGrid* window = m_page->GetVideoPanel()->GetCurrentVideoGrid();
        if (!window || !window->GetGridData())
            return;
        // a dewarped view has no digital zoom; a window in instant playback dewarps its replay's player
        m_page->GetRecordControl()->SetZoom(window, false);
        // Stays null unless the lookup below fills it, and is passed on as it is.
        JXPlayerHandle* player = nullptr;
        PanelGridControl::GetGridAndPlayer(window, nullptr, &player);
        window->SetFisheyeDewarpMode(static_cast<int>(mode), player);
    });
    connect(panel, &PreviewCellPanel::sigRemoteConfig, page, &PagePreview::OnRemoteConfig);
    connect(panel, &PreviewCellPanel::sigClearInMeta, this, [this](int index) {
        // a window closed from its status bar: the same as the window menu's close
        if (m_page->Session()->IsTourRunning()) {
            // During a tour the window is taken out of the tour through the cruise manager, and
            // this path saves no view data.
            m_page->GetCruiseManager()->RemoveCruiseGrid(index);
            return;
        }
        // The view is saved only if RemoveWindow returns true.
        if (m_page->Session()->RemoveWindow(index))
            m_page->SaveMetaData(true, true);
    });
    connect(panel, &PreviewCellPanel::sigSwitchStream, this, [this](int index, int stream) {
        const PreviewCell* cell = m_page->GetVideoPanel()->LiveCell(index);
        // A missing cell or a group id of 0 drops the request. Otherwise the window index goes
        // along, so that the change can be aimed at the window whose bar asked for it.
        if (cell && cell->Channel().groupId != 0)
            m_page->OnSwitchStreamChannel(static_cast<int>(cell->Channel().groupId),
                                          cell->Channel().channelId, stream, index);
    });
    connect(panel, &PreviewCellPanel::sigCoaxialControl, this, &WindowMenuActions::RunCoaxialLater);
}

void WindowMenuActions::RunCoaxialLater(int window)
{
    // The queued call runs from the event loop after the current handler has returned. With the
    // page as its context object, Qt drops the call if the page is destroyed first.
    QMetaObject::invokeMethod(
        m_page,
        [page = m_page, window] {
            // The lambda carries the window's index, not a record pointer, and looks the record up
            // when it runs, so a view that changed in between leaves no stale pointer. Without a
            // view the page gets null.
            IVMSDataPRE* view = page->GetPreviewData();
            page->OnCoaxialControl(view ? view->GetGridByIndex(window) : nullptr);
        },
        Qt::QueuedConnection);
}

void WindowMenuActions::Prepare(ZODUD::VideoGrid* window)
{
    const IVMSDataPanelGrid* record = window ? window->GetGridData() : nullptr;
    // A window without a record leaves the menu as it was last prepared.
    if (!record)
        return;
    PreviewPageRules::MenuInput input;
    input.tourRunning = m_page->Session()->IsTourRunning();
    input.stream = record->GetStream();
    input.playback = window->IsPlayback();
    input.fisheye = window->IsFisheye();
    input.dewarpMode = window->GetFisheyeDewarpMode();
    input.channelIndex = record->GetChanIndex();
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    // JXCGetDev returns 0 on success. When the device is not found, the protocol, analog channel
    // count and abilities keep MenuInput's defaults, and the coaxial rule below gets null instead
    // of an empty device.
    const bool known = JXCGetDev(m_page->Server(), record->GetDevID(), device.get()) == 0;
    if (known) {
        input.protocol = device->GetProtocal();
        input.analogChannels = device->GetAnalogChanNumber();
        input.coaxialAbility = device->IsSupport(kAbilityCoaxial);
        input.channelTalkAbility = device->IsSupport(kAbilityChannelTalk);
        input.deviceTalkAbility = device->IsSupport(kAbilityDeviceTalk);
    }
    WindowMenu::Checks checks;
    checks.listening = record->IsListening();
    // A status above 0 ticks the entry, and Route starts recording only from status 0: with status
    // 1 the entry is ticked and choosing it asks the page to stop.
    checks.recording = record->GetRecordStatus() > 0;
    checks.deviceTalk = WindowTalk::IsCurrent(record->TalkURLDev());
    checks.channelTalk = WindowTalk::IsCurrent(record->TalkURLChn());
    checks.zoomed = record->IsZoomIn();
    checks.dewarpMode = input.dewarpMode;
    const CoaxialRules::MenuEntry coaxial = CoaxialRules::CoaxialMenuEntry(
        known ? device.get() : nullptr, static_cast<int>(record->GetChanIndex()));
    checks.coaxialVisible = coaxial.visible;
    checks.coaxialEnabled = coaxial.enabled;
    m_menu->Prepare(PreviewPageRules::PrepareMenu(input), checks);
}

void WindowMenuActions::Route(QAction* act)
{
    PreviewCell* window = PreviewCell::Of(m_page->GetVideoPanel()->GetCurrentVideoGrid());
    IVMSDataPanelGrid* record = window ? window->GetGridData() : nullptr;
    const WindowMenu::Entry entry = m_menu->EntryOf(act);
    // the instant-playback lengths and the fisheye view are their own sub-menus' business
    if (!record || entry == WindowMenu::Entry::None)
        return;
    // Handled before the View check because it concerns the device, not the channel's picture. In
    // full screen the choice is ignored.
    if (entry == WindowMenu::Entry::RemoteConfig) {
        if (!m_page->GetVideoPanel()->IsFullScreen())
            m_page->OnRemoteConfig(record->GetDevID());
        return;
    }
    if (!ActionRights::Allowed(WindowAction::View, window->Channel()))
        return;
    switch (entry) {
    case WindowMenu::Entry::LocalRecord:
        // The new state comes from the record, not from the action's tick, which the click has
        // already flipped. Audio and zoom below work the same way.
        m_page->OnRecord(record->GetRecordStatus() == 0);
        break;
    case WindowMenu::Entry::Audio:
        m_page->OnAudio(!record->IsListening());
        break;
    case WindowMenu::Entry::Snapshot:
        m_page->OnSnapshot();
        break;
    case WindowMenu::Entry::FaceSnapshot:
        m_page->OnContinuousSnapshot();
        break;
    case WindowMenu::Entry::Coaxial:
        RunCoaxialLater(window->Index());
        break;
    case WindowMenu::Entry::DigitalZoom:
        m_page->GetRecordControl()->SetZoom(window, !record->IsZoomIn());
        break;
    case WindowMenu::Entry::CloseWindow:
        m_page->OnCloseWnd();
        break;
    case WindowMenu::Entry::CloseAll:
        m_page->OnCloseAllWnd(true);
        break;
    case WindowMenu::Entry::Stream:
        // StreamOf returns 0 to 3 here, since EntryOf reported Stream for the same action.
        m_page->OnSwitchStreamChannel(static_cast<int>(record->GetGroupID()), record->GetChanID(),
                                      m_menu->StreamOf(act), window->Index());
        break;
    case WindowMenu::Entry::DeviceTalk:
        // a talk about to start needs a microphone (its message says so)
        if (!act->isChecked() || PanelGridControl::HasAudioInput()) {
            m_page->OnSubToolTalk(window, !WindowTalk::IsCurrent(record->TalkURLDev()), GRID_ACT_TALK_DEVICE);
            // The two talk entries share no exclusive group, so the other one's tick has to be
            // cleared by hand; the ChannelTalk case does the same in reverse.
            m_menu->Action(WindowMenu::Entry::ChannelTalk)->setChecked(false);
        }
        break;
    case WindowMenu::Entry::ChannelTalk: {
        // The click has already flipped the tick, so a ticked entry means the operator wants to
        // talk. Letting go of a talk needs no microphone and skips this test.
        if (act->isChecked() && !PanelGridControl::HasAudioInput())
            break;
        // WindowTalk::Switch sends GRID_ACT_CLOSE to StopIfOnlyHolder. If two windows hold the
        // same channel talk, closing it in one finds two holders and leaves it running; a device
        // talk closed with open false is stopped without that count.
        const bool open = !WindowTalk::IsCurrent(record->TalkURLChn());
        // a channel talk other windows also hold goes on when this one lets go
        m_page->OnSubToolTalk(window, open, open ? GRID_ACT_TALK_CHANNEL : GRID_ACT_CLOSE);
        m_menu->Action(WindowMenu::Entry::DeviceTalk)->setChecked(false);
        break;
    }
    case WindowMenu::Entry::StopInstant:
        // The bar is closed only while the window is in instant playback and has one.
        if (window->IsPlayback() && window->InstantBar())
            window->InstantBar()->OnClose();
        break;
    // None and RemoteConfig have returned before the switch; the other entries each have a case
    // above.
    default:
        break;
    }
}
