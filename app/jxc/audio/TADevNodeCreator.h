#pragma once

#include "device/tools/DevNodeCreator.h"

// The two-way talk page's tree: recorders and IP speakers that can talk, each with the IP-speaker
// channels that take a talk.
class TADevNodeCreator : public DevNodeCreator
{
public:
    IVMSDataDevNode* CreateNode(IVMSData* record) override;
    bool AcceptIpsChannel(IVMSDataDEV* device, IVMSData* channel) override;

    // Device ability: two-way talk.
    static constexpr int kAbilityTalk = 15;
};
