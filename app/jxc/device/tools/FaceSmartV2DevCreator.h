#pragma once

#include "device/tools/DevNodeCreator.h"

// Devices with ability 26 only, each with its video channels whatever the flags.
class FaceSmartV2DevCreator : public DevNodeCreator
{
public:
    static constexpr int kAbility = 26;

    IVMSDataDevNode* CreateNode(IVMSData* record) override;
};
