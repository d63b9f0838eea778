/*
 * Copies a plate's data between snapshots field by field, leaving reference counts alone; a field
 * added to the class must be added to CopyFrom too, or Duplicate loses it.
 */
#include "lpr/tile/LprInfoSnapshot.h"

void LprInfoSnapshot::CopyFrom(const LprInfoSnapshot& other)
{
    if (&other == this)
        return;
    objectPicture = other.objectPicture;
    secondPicture = other.secondPicture;
    sceneBytes = other.sceneBytes;
    scene64 = other.scene64;
    plateObjectText = other.plateObjectText;
    plateNumber = other.plateNumber;
    textA = other.textA;
    textB = other.textB;
    furtherText = other.furtherText;
    captureTime = other.captureTime;
    furtherText2 = other.furtherText2;
    channel = other.channel;
    listText = other.listText;
    deviceId = other.deviceId;
    channelIndex = other.channelIndex;
    listType = other.listType;
    captured = other.captured;
}

LprInfoSnapshot* LprInfoSnapshot::Duplicate() const
{
    // The new object starts with one reference, which passes to the caller to release.
    auto* copy = new LprInfoSnapshot();
    copy->CopyFrom(*this);
    return copy;
}
