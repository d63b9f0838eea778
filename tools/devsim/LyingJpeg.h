#pragma once

#include <QByteArray>

// What a hostile camera sends: a small JPEG whose frame header claims a huge size, so that a client that
// trusts the header decodes (and allocates) a picture of width x height from a few hundred bytes.
constexpr int kLyingJpegSide = 22000;

// Rewrites the size in the frame header of jpeg; false (jpeg left alone) when it has no frame header.
bool ClaimJpegSize(QByteArray* jpeg, int width, int height);
