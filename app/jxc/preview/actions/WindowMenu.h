#pragma once

#include "preview/rules/PreviewPageRules.h"

#include <QObject>

#include <array>

class QAction;
class QActionGroup;
class QMenu;
namespace ZODUD {
class FisheyeWnd;
}

// The live page's window menu: its entries in their order, filled into the panel's context menu, and told
// apart when one is chosen. The page routes a chosen entry to its slots; this object only builds the menu,
// names its entries and shows them as a window allows.
class WindowMenu : public QObject
{
    Q_OBJECT

public:
    enum class Entry {
        None,
        Stream, // one of the stream sub-menu's entries (StreamOf)
        LocalRecord,
        RemoteConfig,
        Audio,
        Snapshot,
        FaceSnapshot,
        DeviceTalk,
        ChannelTalk,
        Coaxial,
        DigitalZoom,
        StopInstant,
        CloseWindow,
        CloseAll,
    };
    // The stream codes of the stream sub-menu, in its order.
    enum StreamCode : int { kStreamAuto = 0, kStreamMain = 1, kStreamSub = 2, kStreamThird = 3 };
    static constexpr int kStreamCount = 4;
    // The instant-playback lengths, in the sub-menu's order.
    struct InstantLength
    {
        const char* text;
        int seconds;
        int type; // the window controller's length type
    };
    static constexpr std::array<InstantLength, 5> kInstantLengths{{
        {"30s", 30, 1},
        {"1min", 60, 2},
        {"3min", 180, 3},
        {"5min", 300, 4},
        {"10min", 600, 5},
    }};

    // Fills menu (emptied first); the sub-menus belong to it.
    explicit WindowMenu(QMenu* menu, QObject* parent = nullptr);

    Entry EntryOf(const QAction* action) const;
    // The stream code of a stream entry, -1 for any other action.
    int StreamOf(const QAction* action) const;
    // The first checked length: its seconds and its controller type (0, 0 with none checked).
    int InstantSeconds() const;
    int InstantType() const;
    // The length entry's controller type, 0 for any other action.
    static int InstantTypeOf(const QAction* action);

    // What the window allows; talk, audio, recording and zoom checked as the window has them now.
    struct Checks
    {
        bool listening = false;
        bool recording = false;
        bool deviceTalk = false;
        bool channelTalk = false;
        bool zoomed = false;
        bool coaxialVisible = false;
        bool coaxialEnabled = false;
        int dewarpMode = 0;
    };
    void Prepare(const PreviewPageRules::MenuState& state, const Checks& checks);
    // Both talk entries unchecked (a talk that did not start).
    void UncheckTalk();

    QMenu* Menu() const { return m_menu; }
    QMenu* StreamMenu() const { return m_streamMenu; }
    QAction* StreamAction(int code) const;
    QMenu* FisheyeMenu() const { return m_fisheyeMenu; }
    ZODUD::FisheyeWnd* FisheyePicker() const { return m_fisheye; }
    QMenu* InstantMenu() const { return m_instantMenu; }
    QAction* Action(Entry entry) const;

signals:
    // The fisheye view chose a dewarp mode for the window the menu is for.
    void sigFisheyeMode(uint mode);

private:
    QAction* Add(Entry entry, const char* key, bool checkable);

    QMenu* m_menu;
    QMenu* m_streamMenu;
    std::array<QAction*, kStreamCount> m_streams{};
    QMenu* m_fisheyeMenu;
    ZODUD::FisheyeWnd* m_fisheye;
    QMenu* m_instantMenu;
    QActionGroup* m_instantGroup;
    std::array<QAction*, 16> m_entries{};
};
