#pragma once

#include <QByteArray>
#include <QObject>

class CJXFileDescList;
class CJXTime;
class IJXFSSearchParam;
class PagePreview;
class PreviewCell;
class QAction;
class WindowMenu;

// Instant playback of a live page's window: the last seconds of its channel replayed in the same window.
// The lengths come from the window menu's sub-menu; the search for recordings runs off the GUI thread
// under the window's busy cover, and its result reaches the page as sigStopPreview and sigInstantPlayback.
// A search that found recordings lets the window's controller start the replay. GUI thread only, except
// Search.
class InstantPlayback : public QObject
{
    Q_OBJECT

public:
    // Every kind of recording; the main stream's channel masks.
    static constexpr int kRecordTypes = 0xFFFF;
    static constexpr int kStreamType = 0;

    // What one search needs, copied on the GUI thread.
    struct Target
    {
        QByteArray deviceUrl;
        QByteArray key;
        QByteArray serverUrl; // the record server's, tried when the device finds nothing
        QByteArray cuid;
        int channelIndex = 0; // from 1
        int seconds = 0;
    };

    InstantPlayback(PagePreview* page, WindowMenu* menu);

    // The search of the seconds up to end on the channel (from 1; none above 256).
    static void FillParam(IJXFSSearchParam* param, int channelIndex, const CJXTime& end, int seconds);
    // Blocks: the device first, then the record server; 0 found, else the code.
    static int Search(const Target& target, CJXFileDescList* files);

    // The tool bar's button: a replay ends, otherwise the lengths pop up over the window.
    void Offer(PreviewCell* window);
    // A length chosen for the panel's current window.
    void Choose(QAction* length);
    // Starts the window's search; -1 without its record or a length, or while it searches; otherwise 0, or
    // the code of a device record that cannot be read.
    int StartSearch(PreviewCell* window);
    // The search's result: a failure is told, recordings found start the replay.
    void Answer(PreviewCell* window, int code);

private:
    PagePreview* m_page;
    WindowMenu* m_menu;
};
