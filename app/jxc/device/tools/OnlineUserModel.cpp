/*
 * Turns online-user records into table cells: the constructor gives the base model its headers,
 * and GetColumnData answers a cell from the record passed in.
 */
#include "device/tools/OnlineUserModel.h"

#include "Dovrel/IVMSDataOnlineUser.h"
#include "JXBase/CJXTime.h"

OnlineUserModel::OnlineUserModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    // These numbers are the columns the switch in GetColumnData answers, so both change together.
    SetHeaders({{0, QString()},
                {1, QStringLiteral("K4738_No")},
                {2, QStringLiteral("K2309_User")},
                {3, QStringLiteral("K4511_LbIP")},
                {4, QStringLiteral("K0061_LoginType")},
                {5, QStringLiteral("K0061_LoginTime")}});
}

QVariant OnlineUserModel::GetColumnData(IVMSData* record, int column) const
{
    // Null or a record of another kind gives an empty cell.
    auto* user = dynamic_cast<IVMSDataOnlineUser*>(record);
    if (!user)
        return QVariant();
    switch (column) {
    case 1:
        // Index 0 is shown as 1.
        return static_cast<uint>(user->GetIndex() + 1);
    case 2:
        return user->GetUserName();
    case 3:
        return user->GetIP();
    case 4:
        return user->GetLoginType();
    case 5: {
        CJXTime time;
        time.SetTime(static_cast<int64_t>(user->GetLoginTime()));
        return time.ToString(true);
    }
    default:
        return QVariant();
    }
}
