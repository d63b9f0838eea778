/*
 * Passes requests to whoever registered for them, by signal or stored function, with a fallback
 * when nobody did.
 */
#include "base/AppRequests.h"

#include <QCoreApplication>
#include <QMetaMethod>

AppRequests& AppRequests::Instance()
{
    static AppRequests requests;
    return requests;
}

void AppRequests::RestartAfterImport()
{
    if (isSignalConnected(QMetaMethod::fromSignal(&AppRequests::sigRestartAfterImport)))
        emit sigRestartAfterImport();
    else
        QCoreApplication::exit(kRestartCode);
}

bool AppRequests::QueueRecordDownload(const RecordDownloadRequest& request) const
{
    // The order matters: calling an empty std::function would throw.
    return m_recordDownloads && request.files && m_recordDownloads(request);
}

void AppRequests::AnswerRecordDownloads(std::function<bool(const RecordDownloadRequest&)> answer)
{
    m_recordDownloads = std::move(answer);
}
