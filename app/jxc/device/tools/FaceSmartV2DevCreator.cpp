/*
 * Same construction as its sibling creator, differing only in kAbility.
 */
#include "device/tools/FaceSmartV2DevCreator.h"

IVMSDataDevNode* FaceSmartV2DevCreator::CreateNode(IVMSData* record)
{
    return CreateWithAbility(record, kAbility);
}
