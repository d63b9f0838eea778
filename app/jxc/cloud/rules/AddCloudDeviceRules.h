#pragma once

#include <QString>

#include <cstdint>

// Decisions of the add-cloud-device dialog.
namespace AddCloudDeviceRules {
enum Method : int { kMethodCode = 0, kMethodAccount = 1 };
// Input errors; the cloud's own codes pass through ErrorKey too.
enum InputError : int {
    kNameEmpty = 1,
    kCloudIdEmpty = 2,
    kCodeEmpty = 3,
    kUserEmpty = 4,
    kNotAddable = 5,
};
enum ConnMode : int { kConnOther = 1, kConnUm = 2 };
constexpr int kCloudLoginDeviceAccount = 5;
constexpr int kAddressModeCloud = 5;
constexpr uint16_t kDeviceTypeCloud = 500;
constexpr uint32_t kCloudValueAccount = 20000;
constexpr uint32_t kCloudValueFree = 30000;
constexpr int kRQNoEditNoShare = 3;

// A cloud ID of platform 1: begins with "um"; the form compares it lower-cased, the add and the edit as
// typed.
bool IsUm(const QString& cloudId, bool lowerCased);
// 0 or the first failing input's code (a shared device's edit needs no code).
int CheckInput(const QString& name, const QString& cloudId, int method, const QString& code,
               const QString& user, bool sharedDeviceEdit);
bool IsDirectAdd(bool presetAccount, const QString& accountText, const QString& loginFreeText,
                 const QString& cloudId);
// The failure text of a code.
QString ErrorKey(int code);

// A direct add's platform configuration and cloud value by how many configurations exist: the index of
// the configuration to take (-1 none), the cloud value (0: not set) and whether the device's user becomes
// the cloud user.
struct DirectConfig
{
    int configIndex = -1;
    uint32_t cloud = 0;
    bool cloudUser = false;
};
DirectConfig ChooseDirectConfig(int configCount, int connMode, int cloudLoginType);
} // namespace AddCloudDeviceRules
