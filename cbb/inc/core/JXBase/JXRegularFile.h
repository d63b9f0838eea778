#pragma once

#include <QByteArray>
#include <QString>

// Files the operator names (imports, pictures) are read only when they are regular files: a device node
// (/dev/zero behind a ".jpg" link), a FIFO or a folder is refused without waiting on it, and what is read is
// bounded by the bytes read, not by the size the file claims.
enum class JXFileRead {
    Ok,
    Missing,    // cannot be opened
    NotRegular, // a device, FIFO, socket or folder
    TooLarge,   // more than maxBytes
    Failed,     // a read failed
};

// The whole file into bytes (empty unless Ok).
JXFileRead JXReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes);
