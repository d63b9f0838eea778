#pragma once

#include "Plimsa/VideoGrid.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class PagePreview;
class QTimer;

// Talk from a live page's windows: one talk in the whole program, kept by the user-interface library as
// its address and the talking channel's name. Opening waits for no one listening on any live page and for
// the panel's talk to be idle; a current talk is stopped first and the new one starts once it ended (1.5 s
// at most, on a timer: the GUI thread never waits). A talk another window of some page also holds goes on
// when one lets go. GUI thread only.
class WindowTalk : public QObject
{
    Q_OBJECT

public:
    explicit WindowTalk(PagePreview* page);
    ~WindowTalk() override;

    // The window's talk address for the tool bar's action (GRID_ACT_TALK_DEVICE or _CHANNEL), empty for any
    // other action.
    static QString UrlFor(int action, const QString& deviceUrl, const QString& channelUrl);
    // The address is the current talk.
    static bool IsCurrent(const QString& url);

    void Switch(ZODUD::VideoGrid* window, bool open, int action);
    // Stops the window's talk when no other window of any page holds it.
    void StopIfOnlyHolder(ZODUD::VideoGrid* window);
    // The panel's talk is opening or stopping (with its notice).
    static bool IsBusy();

    bool IsAnyWindowListening() const;
    // Windows of this page that play the channel.
    int CountChannelWindows(int channelId) const;
    // Windows of this page that hold the address, when it is the current talk.
    int CountTalkWindows(const QString& talkUrl) const;
    static bool IsAnyPageListening();
    // The window holds the current talk, and no other window of any page does.
    static bool IsOnlyHolder(ZODUD::VideoGrid* window);

    // A talk waits for the current one to end.
    bool IsHandingOver() const { return m_waiting != nullptr; }

private:
    struct HandOver
    {
        QPointer<ZODUD::VideoGrid> window;
        QString url;
        QString oldUrl;
        int round = 0;
    };
    // One look at the talk being handed over: start, wait again or give up.
    void Look();
    void Start(ZODUD::VideoGrid* window, const QString& url);

    PagePreview* m_page;
    QTimer* m_timer;
    std::unique_ptr<HandOver> m_waiting;
};
