#pragma once

#include <QString>

#include <mutex>

class QByteArray;

struct AVFrame;

// Writes a decoded picture at its full size as "jpg" or "bmp"; creates the folder. 0 or a player code.
int WriteSnapshot(const AVFrame* frame, const QString& path, const QString& format);

// Writes a copy of the picture lastFrame points to, taken under mutex, to the file that a writable picture
// locator names; the path written goes to savedPath. 0 or a player code.
int SnapshotToLocator(std::mutex& mutex, AVFrame* const& lastFrame, const QByteArray& locator,
                      QString* savedPath);
