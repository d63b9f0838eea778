#pragma once

#include "JXBase/IJXRef.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

// One plate as a tile shows it, live or from a record search: its pictures, texts and list. Reference
// counted (one reference for its maker); a tile keeps its own and hands out copies.
class LprInfoSnapshot : public IJXRef, public CJXObject
{
public:
    LprInfoSnapshot() = default;

    void CopyFrom(const LprInfoSnapshot& other);
    // A new snapshot holding a copy (one reference, the caller's).
    LprInfoSnapshot* Duplicate() const;

    QImage objectPicture; // shown small: the plate, at most at the size shown
    QImage secondPicture; // shown large: the vehicle, at most at the size shown
    // The detail dialog's picture as it came (encoded): decoded only when the dialog shows or saves it. A
    // found record keeps it as the device's Base64 text instead (scene64), which the GUI thread does not
    // decode for a page of tiles; SceneBytes gives the bytes either way.
    QByteArray sceneBytes;
    QByteArray scene64;
    QByteArray SceneBytes() const
    {
        return sceneBytes.isEmpty() ? QByteArray::fromBase64(scene64) : sceneBytes;
    }
    QString plateObjectText;
    QString plateNumber;
    QString textA;
    QString textB;
    QString furtherText;
    // The time of day shown ("hh:mm:ss" for live plates; a record's own text).
    QString captureTime;
    QString furtherText2;
    QString channel;
    QString listText;
    int deviceId = 0;
    int channelIndex = 0;
    int listType = 0;
    // The whole capture date and time, for the clip around it and the saved picture's name (the shown text
    // may hold the time of day alone).
    QDateTime captured;

protected:
    ~LprInfoSnapshot() override = default;
};
