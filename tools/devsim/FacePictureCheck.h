#pragma once

#include <QByteArray>
#include <QSize>

// What the simulated face modelling sees in a picture: whether it decodes as a JPEG and whether it holds
// anything that could be a face (a picture of one flat colour holds none).
struct FacePictureCheck
{
    bool decoded = false;
    bool hasFace = false;
    QSize size;

    // Luma spread below which a picture counts as flat.
    static constexpr double kFlatSpread = 6.0;

    static FacePictureCheck Inspect(const QByteArray& jpeg);
};
