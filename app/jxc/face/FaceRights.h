#pragma once

#include <cstdint>

// Who may work on a device's face databases and comparison tasks: the face-smart right (14, the right of
// the face module page) and the device-manager right (1) on that device, since both change what the
// device keeps.
namespace FaceRights {
constexpr int kRightFaceSmart = 14;
constexpr int kRightDevice = 1;

bool MayManage(uint32_t deviceId);
} // namespace FaceRights
