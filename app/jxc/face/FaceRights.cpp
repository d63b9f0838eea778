/*
 * Grants management only when both checks pass: the role is asked first, and its refusal spares
 * the check on the device.
 */
#include "face/FaceRights.h"

#include "Plimsa/VMSPermWidget.h"

namespace FaceRights {
bool MayManage(uint32_t deviceId)
{
    __AolAct device;
    device.flag = true;
    device.id = static_cast<int>(deviceId);
    return ZODUD::VMSPermWidget::VerifyUserRolePermission(kRightFaceSmart) &&
           ZODUD::VMSPermWidget::VerifyUserPermission(kRightDevice, device);
}
} // namespace FaceRights
