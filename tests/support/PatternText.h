#pragma once

#include <QImage>
#include <QString>

// Reads a text line of the simulator's test picture (tools/devsim/TestPattern.h) back out of a decoded
// picture at its full size: line 0 holds channel, stream and record kind ("CH01 S1 REC"), line 1 the clock
// ("2024-03-05 07:08:09"). Characters that match no glyph well come back as '?'.
QString ReadPatternLine(const QImage& picture, int line, int characters);
