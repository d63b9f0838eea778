/*
 * Records a live stream by opening a download, starting it, waiting until data is being written,
 * letting it run for recordMs and closing it. The path is returned only if the steps from start to
 * close succeed.
 */
#include "LiveRecording.h"

#include "VAZavu/JXDownload.h"
#include "VAZavu/JXDownloadFile.h"

#include <QTest>

QString RecordLiveStream(const QString& url, const QString& folder, const QString& name,
                         const QString& format, int recordMs, int waitMs, int packSeconds,
                         QStringList* written)
{
    // The multi-argument arg fills the places in one pass, so a "%1" inside folder or name stays
    // as it is.
    const QByteArray locator =
        QStringLiteral("filew://local/type=rec&format=%1&time=%2&pathname=%3&filename=%4")
            .arg(format, QString::number(packSeconds), folder, name)
            .toUtf8();
    JXDOWNLOAD download = nullptr;
    if (JXDownloadOpenLive(&download, locator.constData(), url.toUtf8().constData()) != 0)
        return QString();
    QString path;
    int status = 0;
    int64_t bytes = 0;
    // The recorded span counts from the first written bytes, not from the start call, so
    // connection time does not shorten it.
    const bool writing = JXDownloadSetKey(download, "", "", "") == 0 && JXDownloadStart(download) == 0 &&
                         QTest::qWaitFor(
                             [&] {
                                 return JXDownloadGetProgress(download, &status, &bytes) == 0 &&
                                        (status & JXDOWNLOAD_STATUS_WRITING) && bytes > 0;
                             },
                             waitMs);
    if (writing) {
        QTest::qWait(recordMs); // the span recorded
        if (JXDownloadStop(download) != 0 || JXDownloadGetFilePath(download, &path) != 0)
            path.clear();
        if (written && JXDownloadGetFilePaths(download, written) != 0)
            written->clear();
    }
    // An opened download is closed even when writing never began.
    if (JXDownloadClose(download) != 0)
        path.clear();
    return path;
}
