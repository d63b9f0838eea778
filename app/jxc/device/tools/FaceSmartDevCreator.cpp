/*
 * Builds nodes through the base class's ability filter, using kAbility.
 */
#include "device/tools/FaceSmartDevCreator.h"

IVMSDataDevNode* FaceSmartDevCreator::CreateNode(IVMSData* record)
{
    return CreateWithAbility(record, kAbility);
}
