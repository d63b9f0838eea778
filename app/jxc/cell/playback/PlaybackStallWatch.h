#pragma once

#include <QString>

// The stall watchdog of a playing cell: fed the play second from the page's timer, it first nudges a player
// whose position stands still (pause and resume) and, if that does not help, moves it to the next file. It
// acts on the 11th call in a row after the one that first reported the position, and again every 12th call
// while the position stays the same.
class PlaybackStallWatch
{
public:
    enum class Action {
        None,       // keep watching
        NoFile,     // there is no file list to move on in (the caller answers -1)
        AtLastFile, // the player plays the last file: nothing to move to
        Kick,       // pause and resume the player
        NextFile,   // start the file after the current one
    };

    Action Check(int second, bool haveLastFile, bool atLastFile);
    void Reset() { *this = PlaybackStallWatch(); }

    int LastPosition() const { return m_lastPosition; }
    int StallCount() const { return m_stallCount; }
    bool Kicked() const { return m_kicked; }

private:
    static constexpr int kCallsBeforeAction = 10;
    int m_lastPosition = 0;
    int m_stallCount = 0;
    bool m_kicked = false;
};

// The part of a record file address from the last "filename" on: what tells two addresses of one file apart
// whatever their host and credential parts. Empty when the address has no "filename".
QString FileNameTail(const QString& uri);
