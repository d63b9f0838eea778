#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>

#include <cstdint>
#include <cstdlib>

// One sample picture of a face search: a picture of a device's face database (its bytes fetched whole, held
// with malloc) or a local file (no bytes: the file is read when the search starts).
struct FaceSample
{
    int32_t picId = 0;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    QPixmap thumbnail;
    QImage image;

    ~FaceSample() { std::free(data); }
};

// Deletes every sample of the list and empties it.
inline void DeleteSamples(QList<FaceSample*>* samples)
{
    qDeleteAll(*samples);
    samples->clear();
}
