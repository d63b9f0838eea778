#pragma once

#include "device/tools/DevNodeCreator.h"

// Devices with ability 25 only, each with its video channels whatever the flags.
class FaceSmartDevCreator : public DevNodeCreator
{
public:
    static constexpr int kAbility = 25;

    IVMSDataDevNode* CreateNode(IVMSData* record) override;
};
