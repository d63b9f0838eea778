/*
 * Builds the live page's window menu once, then maps its actions back to entries and refreshes
 * their ticks, visibility and enabled state. The constructor creates the actions in display order
 * and keeps pointers to them in m_streams and m_entries, indexed by stream code and by enum value.
 * EntryOf and StreamOf search those arrays to recognise a chosen action, while Prepare writes one
 * window's state into the same actions. The instant-playback lengths are in neither array and are
 * read back from their own sub-menu by tick, data and property.
 */
#include "preview/actions/WindowMenu.h"

#include "Plimsa/FisheyeWnd.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QWidgetAction>

namespace {
// Keys are looked up in the "QObject" context; Qt returns the key itself when it finds no
// translation.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

WindowMenu::WindowMenu(QMenu* menu, QObject* parent) : QObject(parent), m_menu(menu)
{
    m_menu->clear();
    m_streamMenu = new QMenu(Tr("K0637_StreamType"), m_menu);
    m_streamMenu->setObjectName(QStringLiteral("windowStreamMenu"));
    auto* streams = new QActionGroup(m_streamMenu);
    // The order must follow StreamCode, because the loop index becomes both the action's data and
    // its place in m_streams: index 2 has to be the sub stream, kStreamSub.
    const char* streamKeys[kStreamCount] = {"K6920_AutoSelectStream", "K0435_MainStream", "K0436_SubStream",
                                            "K0642_ThirdStream"};
    for (int i = 0; i < kStreamCount; ++i) {
        QAction* stream = m_streamMenu->addAction(Tr(streamKeys[i]));
        stream->setCheckable(true);
        stream->setData(i);
        streams->addAction(stream);
        m_streams[static_cast<size_t>(i)] = stream;
    }
    m_menu->addMenu(m_streamMenu);
    Add(Entry::LocalRecord, "K0843_LocalRecord", true);
    Add(Entry::RemoteConfig, "K0033_RemoteConfig", false);
    Add(Entry::Audio, "K3544_Audio", true);
    Add(Entry::Snapshot, "K3540_Snapshot", false);
    Add(Entry::FaceSnapshot, "K9383_FR_Snapshot", false);
    Add(Entry::DeviceTalk, "K6914_TalkDev", true);
    Add(Entry::ChannelTalk, "K6949_TalkChannel", true);
    Add(Entry::Coaxial, "K0871_CoaxialCtrl", false);

    m_fisheyeMenu = new QMenu(Tr("K9171_Fisheye"), m_menu);
    m_fisheye = new ZODUD::FisheyeWnd(m_fisheyeMenu);
    auto* picker = new QWidgetAction(m_fisheyeMenu);
    picker->setDefaultWidget(m_fisheye);
    m_fisheyeMenu->addAction(picker);
    m_menu->addMenu(m_fisheyeMenu);
    // The picker is a widget placed inside the menu, not an entry that triggers, so its own signal
    // has to close both the sub-menu and the menu around it.
    connect(m_fisheye, &ZODUD::FisheyeWnd::menuHideSig, this, [this] {
        m_fisheyeMenu->hide();
        m_menu->hide();
    });
    connect(m_fisheye, &ZODUD::FisheyeWnd::fisheyeSetSig, this, &WindowMenu::sigFisheyeMode);

    Add(Entry::DigitalZoom, "K6918_DigitalZoom", true);
    m_instantMenu = new QMenu(Tr("K9532_InstantPlayback_Start"), m_menu);
    m_instantMenu->setObjectName(QStringLiteral("instantPlaybackMenu"));
    // An action group is exclusive by default, so ticking one length unticks the one before and at
    // most one is ticked.
    m_instantGroup = new QActionGroup(m_instantMenu);
    for (const InstantLength& length : kInstantLengths) {
        QAction* action = m_instantMenu->addAction(QString::fromLatin1(length.text));
        action->setCheckable(true);
        action->setData(length.type);
        // The property holds the length and also marks the action as a length entry, which
        // InstantTypeOf relies on.
        action->setProperty("instantSeconds", length.seconds);
        m_instantGroup->addAction(action);
    }
    m_menu->addMenu(m_instantMenu);
    Add(Entry::StopInstant, "K9533_InstantPlayback_Stop", false);
    Add(Entry::CloseWindow, "K0841_CloseWindow", false);
    m_menu->addSeparator();
    Add(Entry::CloseAll, "K0842_CloseAllWindow", false);
}

QAction* WindowMenu::Add(Entry entry, const char* key, bool checkable)
{
    QAction* action = m_menu->addAction(Tr(key));
    action->setCheckable(checkable);
    // The enum value is the slot, so it must stay below the array's 16; the highest now is
    // CloseAll with 13. None and Stream are never added, so their slots stay null and Action
    // returns null for them.
    m_entries[static_cast<size_t>(entry)] = action;
    return action;
}

QAction* WindowMenu::Action(Entry entry) const
{
    return m_entries[static_cast<size_t>(entry)];
}

QAction* WindowMenu::StreamAction(int code) const
{
    return code >= 0 && code < kStreamCount ? m_streams[static_cast<size_t>(code)] : nullptr;
}

WindowMenu::Entry WindowMenu::EntryOf(const QAction* action) const
{
    if (!action)
        return Entry::None;
    // Stream actions are not kept in m_entries, so they must be recognised here; the search below
    // would report them as None.
    if (StreamOf(action) >= 0)
        return Entry::Stream;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i] == action)
            return static_cast<Entry>(i);
    }
    return Entry::None;
}

int WindowMenu::StreamOf(const QAction* action) const
{
    for (int i = 0; i < kStreamCount; ++i) {
        if (m_streams[static_cast<size_t>(i)] == action)
            return i;
    }
    return -1;
}

int WindowMenu::InstantSeconds() const
{
    for (QAction* action : m_instantMenu->actions()) {
        if (action->isChecked())
            return action->property("instantSeconds").toInt();
    }
    return 0;
}

int WindowMenu::InstantType() const
{
    for (QAction* action : m_instantMenu->actions()) {
        if (action->isChecked())
            return action->data().toInt();
    }
    return 0;
}

int WindowMenu::InstantTypeOf(const QAction* action)
{
    // Stream entries carry data too: the main stream's is 1, the same as the type of the 30 s
    // length. The property, not the data, is what tells a length apart.
    return action && action->property("instantSeconds").isValid() ? action->data().toInt() : 0;
}

void WindowMenu::Prepare(const PreviewPageRules::MenuState& state, const Checks& checks)
{
    Action(Entry::DigitalZoom)->setEnabled(state.zoomEnabled);
    // A sub-menu is shown or hidden through its menuAction, the entry that stands for it in the
    // parent menu.
    m_fisheyeMenu->menuAction()->setVisible(state.fisheyeMenuShown);
    if (state.fisheyeMenuShown)
        m_fisheye->setFisheyeModeView(static_cast<uint>(checks.dewarpMode));
    m_streamMenu->setEnabled(state.streamMenuEnabled);
    // Clearing first matters when checkedStream is not a code from 0 to 3: StreamAction then
    // returns null, and no stream may keep the tick of the window prepared before.
    for (QAction* stream : m_streams)
        stream->setChecked(false);
    if (QAction* checked = StreamAction(state.checkedStream))
        checked->setChecked(true);
    // A click flips a checkable action's tick by itself, so the ticks are set again from the
    // window's state each time. setChecked does not emit triggered, so nothing here starts an
    // action.
    Action(Entry::Audio)->setChecked(checks.listening);
    Action(Entry::LocalRecord)->setChecked(checks.recording);
    Action(Entry::DeviceTalk)->setChecked(checks.deviceTalk);
    Action(Entry::ChannelTalk)->setChecked(checks.channelTalk);
    Action(Entry::DigitalZoom)->setChecked(checks.zoomed);
    Action(Entry::Coaxial)->setVisible(checks.coaxialVisible);
    Action(Entry::Coaxial)->setEnabled(checks.coaxialEnabled);
    Action(Entry::ChannelTalk)->setVisible(state.channelTalkVisible);
    if (QAction* third = StreamAction(kStreamThird))
        third->setEnabled(state.thirdStreamEnabled);
    Action(Entry::DeviceTalk)->setEnabled(state.deviceTalkEnabled);
    Action(Entry::ChannelTalk)->setEnabled(state.channelTalkEnabled);
    Action(Entry::RemoteConfig)->setEnabled(state.remoteConfigEnabled);
    Action(Entry::LocalRecord)->setEnabled(state.recordEnabled);
    Action(Entry::StopInstant)->setVisible(state.stopInstantShown);
    m_instantMenu->menuAction()->setVisible(state.instantMenuShown);
}

void WindowMenu::UncheckTalk()
{
    Action(Entry::DeviceTalk)->setChecked(false);
    Action(Entry::ChannelTalk)->setChecked(false);
}
