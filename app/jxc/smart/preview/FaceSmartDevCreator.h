#pragma once

#include "device/tools/DevNodeCreator.h"

// The device tree of the realtime face page: only devices with the face smart ability (25), each with its
// video channels.
class FaceSmartDevCreator : public DevNodeCreator
{
public:
    static constexpr int kFaceSmartAbility = 25;

    IVMSDataDevNode* CreateNode(IVMSData* record) override;
};
