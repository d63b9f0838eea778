#pragma once

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Plimsa/UserRights.h"

// The act that grants a right on the video item at position of a group, as an operator's rights list it.
inline __AolAct VideoItemAct(const IVMSDataGRP& group, int position)
{
    return __AolAct{true, static_cast<int>(group.GetVideoItemByIndex(position)->GetID()),
                    static_cast<int>(group.GetID()), 0};
}
