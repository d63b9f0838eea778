#pragma once

#include <QString>

struct AVFrame;

// Writes a decoded picture at its full size as "jpg" or "bmp"; creates the folder. 0 or a player code.
int WriteSnapshot(const AVFrame* frame, const QString& path, const QString& format);
