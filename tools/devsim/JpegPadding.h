#pragma once

#include <QByteArray>

// Brings a JPEG to exactly size bytes with comment segments after its start (and after a JFIF header, which
// must come first), which decoders skip. A comment segment takes at least 4 bytes, so the picture must be
// at least 4 bytes short of size or exactly size; answers false (and leaves jpeg alone) otherwise, or when
// jpeg is no JPEG.
bool PadJpeg(QByteArray* jpeg, int size);
