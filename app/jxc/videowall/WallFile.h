#pragma once

#include "videowall/VideoWall.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The wall file: every video wall of the client as text, one wall line "name,id,rows,columns,windowCount",
// one window line per window "channelIndex,name,deviceId,displayText,previewMode,outputId,cellNumber,
// wallWindowId" and an empty line after each wall. Lines end with LF when written and with LF or CR LF when
// read; texts are UTF-8; numbers unsigned decimal (a numeric field that holds no number reads as 0).
//
// A file the writer cannot have made is refused whole: a wall line of fewer than 5 fields or a window line
// of fewer than 8, rows or columns outside 1 to 9, more windows than cells or than the wall line says, a
// last wall without its closing empty line.
namespace WallFile {
using Walls = std::vector<std::unique_ptr<VideoWall>>;

enum class Result { Read, Missing, Damaged };

// DUVIdoror/videowall.cfg in the client's data folder.
QString DefaultPath();
QByteArray Format(const Walls& walls);
// The walls of a file's text; on Damaged walls is left empty and why (when given) names the line.
Result Parse(const QByteArray& text, Walls& walls, QString* why = nullptr);
// Missing for a file that does not exist or cannot be opened (nothing is read).
Result Read(const QString& path, Walls& walls, QString* why = nullptr);
// Replaces the file whole (written aside, then renamed over it); false when it cannot be written, and the
// old file then stays as it was.
bool Write(const QString& path, const Walls& walls);
// Keeps a damaged file beside it as "<path>.damaged" (a copy; an older one is replaced); the kept path, or
// empty when it could not be kept.
QString KeepDamaged(const QString& path);
} // namespace WallFile
