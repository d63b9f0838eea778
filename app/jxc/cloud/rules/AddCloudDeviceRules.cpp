/*
 * Holds the decisions behind adding a cloud device as plain functions that keep no state and touch
 * no widgets. CheckInput yields a code that ErrorKey turns into a text key, and IsDirectAdd and
 * ChooseDirectConfig settle how the device is added.
 */
#include "cloud/rules/AddCloudDeviceRules.h"

#include <QHash>

namespace AddCloudDeviceRules {
// With lowerCased, "UM12" matches as well as "um12"; without it only the latter does.
bool IsUm(const QString& cloudId, bool lowerCased)
{
    return (lowerCased ? cloudId.toLower() : cloudId).startsWith(QLatin1String("um"));
}

// Reports the first problem only, in the order name, cloud ID, then code or user; 0 means none.
// Editing a shared device needs no code.
int CheckInput(const QString& name, const QString& cloudId, int method, const QString& code,
               const QString& user, bool sharedDeviceEdit)
{
    if (name.isEmpty())
        return kNameEmpty;
    if (cloudId.isEmpty())
        return kCloudIdEmpty;
    if (method == kMethodCode) {
        if (sharedDeviceEdit)
            return 0;
        if (code.isEmpty())
            return kCodeEmpty;
    } else if (method == kMethodAccount && user.isEmpty()) {
        return kUserEmpty;
    }
    return 0;
}

bool IsDirectAdd(bool presetAccount, const QString& accountText, const QString& loginFreeText,
                 const QString& cloudId)
{
    if (presetAccount)
        return false;
    if (accountText == loginFreeText)
        return true;
    return IsUm(cloudId, false);
}

QString ErrorKey(int code)
{
    static const QHash<int, QString> keys = {
        {kNameEmpty, QStringLiteral("K1001_DevNameEmpty")},
        {kCloudIdEmpty, QStringLiteral("K7065_CloudIdEmpty")},
        {kCodeEmpty, QStringLiteral("K9019_VerificationCodeIncorrectTip")},
        {kUserEmpty, QStringLiteral("K9827_CloudPassword_IncorrectNote")},
        {kNotAddable, QStringLiteral("K356_notsupportmultiple")},
        {100101128, QStringLiteral("K255_error600104")},
        {100152002, QStringLiteral("K255_error600104")},
        {100101152, QStringLiteral("K357_hasbeenboundnote")},
        {100152003, QStringLiteral("K257_error600107")},
        {100152004, QStringLiteral("K355_CloudIDnotexist")},
    };
    // Unlisted codes fall back to the general failure text.
    return keys.value(code, QStringLiteral("K0517_AddFail"));
}

DirectConfig ChooseDirectConfig(int configCount, int connMode, int cloudLoginType)
{
    DirectConfig choice;
    // Any count but 2 returns the default choice, since the indexes 0 and 1 below assume exactly
    // two configurations.
    if (configCount != 2)
        return choice;
    if (connMode == kConnUm) {
        choice.configIndex = 0;
        choice.cloud = kCloudValueAccount;
        return choice;
    }
    choice.configIndex = 1;
    if (cloudLoginType == kCloudLoginDeviceAccount) {
        choice.cloud = kCloudValueAccount;
    } else {
        choice.cloud = kCloudValueFree;
        choice.cloudUser = true;
    }
    return choice;
}
} // namespace AddCloudDeviceRules
