/*
 * Carries one entry of a cloud account's device list, from identity and share state to the log-in
 * typed for it. IVMSDataCloud keeps these entries as clones, so a change to the entry handed to
 * its AddDevice does not reach the one the account holds. Equals works on the JSON form, so a
 * difference in the memory-only fields alone does not show there.
 */
#pragma once

#include "Dovrel/IVMSData.h"

#include <QString>

// A device of a cloud account, as the cloud lists it. Its token (the device's verification code) and the
// device account typed when it was added stay in memory only.
class IVMSDataCloudDev : public IVMSData
{
public:
    static IVMSDataCloudDev* CreateObject() { return new IVMSDataCloudDev(); }

    const QString& GetCloudId() const { return m_cloudId; }
    void SetCloudId(const QString& id) { m_cloudId = id; }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    const QString& GetMemoName() const { return m_memoName; }
    void SetMemoName(const QString& name) { m_memoName = name; }
    const QString& GetModel() const { return m_model; }
    void SetModel(const QString& model) { m_model = model; }
    // Free text here, unlike the numeric VMSDeviceType that IVMSDataDEV returns under the same
    // method name.
    const QString& GetType() const { return m_type; }
    void SetType(const QString& type) { m_type = type; }
    const QString& GetDomain() const { return m_domain; }
    void SetDomain(const QString& domain) { m_domain = domain; }
    const QString& GetToken() const { return m_token; }
    void SetToken(const QString& token) { m_token = token; }
    const QString& GetUser() const { return m_user; }
    void SetUser(const QString& user) { m_user = user; }
    const QString& GetPwd() const { return m_pwd; }
    void SetPwd(const QString& pwd) { m_pwd = pwd; }
    bool IsOnline() const { return m_online; }
    void SetOnline(bool online) { m_online = online; }
    bool IsFromShare() const { return m_fromShare; }
    void SetFromShare(bool shared) { m_fromShare = shared; }
    // 0 offered, not accepted.
    int GetShareState() const { return m_shareState; }
    void SetShareState(int state) { m_shareState = state; }
    // Platform flag: 3 no edit or share, 4 matched by domain.
    int GetRQDevice() const { return m_rqDevice; }
    void SetRQDevice(int flag) { m_rqDevice = flag; }
    int GetChannelNum() const { return m_channelNum; }
    void SetChannelNum(int count) { m_channelNum = count; }
    bool GetShareSwitch() const { return m_shareSwitch; }
    void SetShareSwitch(bool on) { m_shareSwitch = on; }
    bool IsGrouped() const { return m_grouped; }
    void SetGrouped(bool grouped) { m_grouped = grouped; }

    bool Exchange(QJsonObject& node, bool save) override;
    bool Copy(const IVMSData* source, int mode = 1) override;
    IVMSData* Clone() const override;

protected:
    // Object type 0 is shared with the cruise channel and cruise plan entries, so GetObjectID
    // cannot tell these classes apart; code that casts an array element must know what the array
    // holds. No text key is declared either, so a match by cloud ID has to compare GetCloudId
    // itself.
    IVMSDataCloudDev() : IVMSData(0) {}
    ~IVMSDataCloudDev() override = default;

private:
    QString m_cloudId;
    QString m_name;
    QString m_memoName;
    QString m_model;
    QString m_type;
    QString m_domain;
    QString m_token;
    QString m_user;
    QString m_pwd;
    bool m_online = false;
    bool m_fromShare = false;
    // The default equals the value for an offered share, so a record whose state was never set
    // reads the same; m_fromShare tells whether the device came from a share at all.
    int m_shareState = 0;
    int m_rqDevice = 0;
    int m_channelNum = 0;
    bool m_shareSwitch = false;
    bool m_grouped = false;
};
