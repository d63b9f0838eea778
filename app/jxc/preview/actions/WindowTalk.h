#pragma once

#include <QObject>
#include <QString>

class PagePreview;
class PreviewCell;

// Talk from a live page's windows: one talk in the whole program, kept by the user-interface library as
// its address and the talking channel's name. Opening waits for no one listening on any live page and for
// the panel's talk to be idle; a talk another window of some page also holds goes on when one lets go.
// GUI thread only.
class WindowTalk : public QObject
{
    Q_OBJECT

public:
    explicit WindowTalk(PagePreview* page);

    // The window's talk address for the tool bar's action (GRID_ACT_TALK_DEVICE or _CHANNEL), empty for any
    // other action.
    static QString UrlFor(int action, const QString& deviceUrl, const QString& channelUrl);
    // The address is the current talk.
    static bool IsCurrent(const QString& url);

    void Switch(PreviewCell* window, bool open, int action);
    // Stops the window's talk when no other window of any page holds it.
    void StopIfOnlyHolder(PreviewCell* window);
    // The panel's talk is opening or stopping (with its notice).
    static bool IsBusy();

    bool IsAnyWindowListening() const;
    // Windows of this page that play the channel.
    int CountChannelWindows(int channelId) const;
    // Windows of this page that hold the address, when it is the current talk.
    int CountTalkWindows(const QString& talkUrl) const;
    static bool IsAnyPageListening();
    // The window holds the current talk, and no other window of any page does.
    static bool IsOnlyHolder(PreviewCell* window);

private:
    PagePreview* m_page;
};
