/*
 * Counts how often the same play second is reported in a row and names the next remedy, which the
 * caller carries out.
 */
#include "cell/playback/PlaybackStallWatch.h"

#include <QString>

PlaybackStallWatch::Action PlaybackStallWatch::Check(int second, bool haveLastFile, bool atLastFile)
{
    if (second != m_lastPosition) {
        m_lastPosition = second;
        m_stallCount = 0;
        m_kicked = false;
    }
    if (m_stallCount <= kCallsBeforeAction) {
        ++m_stallCount;
        return Action::None;
    }
    m_stallCount = 0;
    if (!haveLastFile)
        return Action::NoFile;
    if (atLastFile)
        return Action::AtLastFile;
    if (!m_kicked) {
        m_kicked = true;
        return Action::Kick;
    }
    // Forgotten again, so if the second still stands after the file change, the next round starts
    // with a kick.
    m_kicked = false;
    return Action::NextFile;
}

QString FileNameTail(const QString& uri)
{
    const int at = uri.lastIndexOf(QLatin1String("filename"));
    return at < 0 ? QString() : uri.mid(at);
}
