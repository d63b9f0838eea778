#pragma once

#include "download/DownloadRecManager.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

// Follows a task of the download service to its end (flag 0x20), stops it as the download window does, and
// gives the file it wrote in written; a fatal failure when it does not end by the deadline, does not stop or
// wrote no file.
inline void FinishDownload(DownloadRecManager* service, const QByteArray& name,
                           const QDeadlineTimer& deadline, QString& written)
{
    int flags = 0;
    int percent = 0;
    while (!(flags & 0x20) && !deadline.hasExpired()) {
        unsigned bitrate = 0;
        uint64_t done = 0, total = 0, left = 0;
        if (service->GetProgress(0, 0, &flags, &percent, &bitrate, &done, &total, &left, name.constData()) <
            0)
            break;
        QTest::qWait(200);
    }
    ASSERT_TRUE(flags & 0x20) << "download did not complete: " << percent << "%, flags " << flags;
    ASSERT_EQ(service->StopDown(0, 0, name.constData(), TaskStopped), 0);
    written = service->FindTask(0, 0, name.constData())->writtenPath;
    ASSERT_TRUE(QFile::exists(written)) << written.toStdString();
}
