#pragma once

#include <QString>
#include <QStringList>

// Records a live stream into a file the way the client's local recording does ("filew://" into folder, the
// file named name, in format, a new file every packSeconds), for recordMs once the writing has started; the
// first file's path, or empty when the recording did not start within waitMs or did not close; written, when
// given, receives every file the recording says it wrote. Programs that call it link VAZavu.
QString RecordLiveStream(const QString& url, const QString& folder, const QString& name,
                         const QString& format, int recordMs, int waitMs, int packSeconds = 600,
                         QStringList* written = nullptr);
