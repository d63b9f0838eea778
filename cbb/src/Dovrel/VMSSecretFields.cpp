/*
 * Looks up which field names count as secret for a given object type. The lists are built once, on
 * the first call, and returned by reference, so they live until the program ends and cost no copy.
 * A type without a case gets the empty list, so a new type that carries a password needs its own
 * case here to be treated as secret.
 */
#include "Dovrel/VMSSecretFields.h"

#include "Dovrel/VMSObjectType.h"

const QStringList& VMSSecretFields(uint32_t objectType)
{
    static const QStringList none;
    static const QStringList device{QStringLiteral("password"),    QStringLiteral("accesskey"),
                                    QStringLiteral("account_pwd"), QStringLiteral("verifi_code"),
                                    QStringLiteral("subdev_pwd"),  QStringLiteral("subdev_pwds")};
    static const QStringList probeAnswer{QStringLiteral("password")};
    static const QStringList recordSetting{QStringLiteral("password"), QStringLiteral("accesskey")};
    static const QStringList cloudAccount{QStringLiteral("password")};
    static const QStringList cloudChange{QStringLiteral("account_pwd")};
    static const QStringList cloudConfig{QStringLiteral("account_pwd")};

    switch (objectType) {
    case VMS_OBJ_DEV:
        return device;
    case VMS_OBJ_DEV_SEARCH:
        return probeAnswer;
    case VMS_OBJ_CHN_REC:
        return recordSetting;
    case VMS_OBJ_CLOUD:
        return cloudAccount;
    case VMS_OBJ_CLOUD_CHANGE:
        return cloudChange;
    case VMS_OBJ_CLOUD_CONFIG:
        return cloudConfig;
    default:
        return none;
    }
}
