#pragma once

#include <QByteArray>

#include <cstdint>

struct AVFrame;

// The simulator's moving test picture, drawn into a YUV 4:2:0 frame: a diagonal luma ramp that shifts with
// the frame index, channel and stream tinted into the chroma planes, and a white box on the middle band.
void DrawPatternScene(AVFrame* frame, int channel, int stream, int64_t frameIndex, int boxLeft);
// Side of the white box for a picture of that height; the box's top is at half the height.
int PatternBoxSize(int pictureHeight);
// Draws text in the test pattern font (TestPatternFont.h) into the luma plane: lit pixels white, the rest
// of each character cell black.
void DrawPatternText(AVFrame* frame, int x, int y, int scale, const QByteArray& text);
// One text line of the picture (0 first), at the place TestPatternFont gives for the picture's height.
void DrawPatternLine(AVFrame* frame, int line, const QByteArray& text);
