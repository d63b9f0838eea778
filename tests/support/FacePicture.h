#pragma once

#include <QByteArray>

// A JPEG of a face-like oval on a background whose hue and printed number come from seed, 160x200: distinct
// pictures for face databases.
QByteArray FacePicture(int seed);
