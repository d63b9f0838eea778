#include "Dovrel/IVMSData.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"

// Every record kind is made here, so that the static library keeps them all.
IVMSData* VMSCreateObject(uint32_t objectType)
{
    switch (objectType) {
    case VMS_OBJ_LIST:
        return IVMSList::CreateObject();
    default:
        return nullptr;
    }
}
