/*
 * Collects notices by connecting a lambda to the notifier singleton's SigNotified: each emission
 * appends one line to m_notices, which Notices reads in place and Take empties.
 */
#pragma once

#include "Plimsa/NotifierManager.h"

#include <QObject>
#include <QStringList>

// The notices the notifier shows while attached, as "title: text".
class NoticeLog
{
public:
    NoticeLog() = default;
    // The connected lambda holds this object's address, so a copy would receive no notices itself,
    // and its Detach would cut the original's connection.
    NoticeLog(const NoticeLog&) = delete;
    NoticeLog& operator=(const NoticeLog&) = delete;
    ~NoticeLog() { Detach(); }

    void Attach()
    {
        m_connection =
            QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                             [this](const QString& title, const QString& text, int) {
                                 m_notices.append(title + QStringLiteral(": ") + text);
                             });
    }
    void Detach() { QObject::disconnect(m_connection); }

    const QStringList& Notices() const { return m_notices; }
    // The notices since the last call.
    QStringList Take()
    {
        QStringList taken;
        taken.swap(m_notices);
        return taken;
    }

private:
    QStringList m_notices;
    QMetaObject::Connection m_connection;
};
