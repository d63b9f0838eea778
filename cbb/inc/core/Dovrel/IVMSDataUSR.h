#pragma once

#include "Dovrel/IVMSDataNamed.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

// Function rights of a user account.
enum UserAuthority : int {
    UA_AccountManager = 0,
    UA_DeviceManager = 1,
    UA_Playback = 2,
    UA_PtzConfig = 3,
    UA_AlarmCenter = 4,
    UA_MonitorProject = 5,
    UA_LogSearch = 6,
    UA_EMap = 7,
    UA_RecordManager = 8,
    UA_MainView = 9,
    UA_Configuration = 10,
    UA_AlarmManager = 11,
    UA_RemoteConfig = 12,
    UA_RecDownload = 13,
    UA_FaceSmart = 14,
    UA_GroupManager = 15,
    UA_FaceSearch = 16,
    UA_SmartDetection = 17,
    UA_PlateRecognition = 18,
    UA_PeopleCounting = 19,
    UA_Broadcast = 20,
    UA_Count = 21,
};

// Account types: a lower number ranks higher.
enum userType : int {
    USER_TYPE_SUPER = 1,
    USER_TYPE_ADMIN = 2,
    USER_TYPE_OPERATOR = 3,
};

// A group item a right is held on: kind 0 video item (770), 1 alarm-input item (771).
struct GroupItemId
{
    uint32_t groupId = 0;
    uint32_t itemId = 0;
    int32_t kind = 0;

    bool operator==(const GroupItemId& other) const
    {
        return groupId == other.groupId && itemId == other.itemId && kind == other.kind;
    }
};

// A user account with its rights. The record carries no password: the server keeps salted hashes and
// checks passwords itself. SetPwd only hands a new password to the server's add and modify calls.
class IVMSDataUSR : public IVMSDataNamed
{
public:
    static IVMSDataUSR* CreateObject() { return new IVMSDataUSR(); }

    // Always empty: the mirrored record holds no password.
    QString GetPwd() const { return QString(); }
    // A new password for JXCAddUser / JXCModifyUser; kept in memory only, never in the JSON form.
    void SetPwd(const QString& pwd) { m_newPwd = pwd; }
    const QString& GetNewPwd() const { return m_newPwd; }
    bool HasNewPwd() const { return !m_newPwd.isEmpty(); }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }

    const std::vector<UserAuthority>& GetAuthority() const { return m_rights; }
    void SetAuthority(int right, bool on);
    bool HaveAuthority(int right) const;

    void GetDevAuthority(int right, std::vector<uint32_t>& devices) const;
    const std::map<int, std::vector<uint32_t>>& GetDevAuthority() const { return m_devRights; }
    void SetDevAuthority(int right, uint32_t deviceId, bool on);
    bool HaveDevAuthority(int right, uint32_t deviceId) const;

    void GetGroupAuthority(int right, std::vector<GroupItemId>& items) const;
    const std::map<int, std::vector<GroupItemId>>& GetGroupAuthority() const { return m_groupRights; }
    void SetGroupAuthority(int right, const GroupItemId& item, bool on);
    bool HaveGroupAuthority(int right, const GroupItemId& item) const;

    // Takes every right of other (function, device and group rights).
    void CopyAuthority(const IVMSDataUSR* other);

    bool Exchange(QJsonObject& node, bool save) override;
    // Copies the new password as well; it is not part of the JSON form.
    bool Copy(const IVMSData* source, int mode = 1) override;
    void Clear() override;

protected:
    IVMSDataUSR() : IVMSDataNamed(VMS_OBJ_USR) {}
    ~IVMSDataUSR() override = default;

private:
    QString m_newPwd;
    int m_type = USER_TYPE_OPERATOR;
    std::vector<UserAuthority> m_rights;
    std::map<int, std::vector<uint32_t>> m_devRights;
    std::map<int, std::vector<GroupItemId>> m_groupRights;
};
