#pragma once

#include "JXBase/IJXRef.h"
#include "JXBase/RefPtr.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <mutex>

class IVMSArray;
class VMSCloudConfig;

// What a refused log-in tells besides its code: [0] the minutes a lock still lasts (-32), [1] the wrong
// passwords left before the account locks (-29).
struct LoginOutcome
{
    int32_t lockedMinutes = 0;
    int32_t attemptsLeft = 0;
};

// Cloud account service of the data model (docs/cloud-protocol.md). The statics hold the platforms (1 and
// 2), each set up from its stored server configuration. An instance is the session of one cloud account
// (the connection object of IVMSDataCloud::GetAccount): its log-in, log-out and device load block until
// the cloud answers, so they run off the GUI thread; the other members may be called from any thread.
class VMSCloudAccount : public IJXRef
{
public:
    // Log-in answers besides 0 and the cloud library's errors.
    static constexpr int kErrNoServer = -3;
    static constexpr int kErrWrongPassword = -29;
    static constexpr int kErrLocked = -32;

    static void SetClientNo(const char* clientNo);
    static QByteArray GetClientNo();

    // Sets up the platform of that type from a copy of its configuration (a platform set up again takes
    // the new one). 0, or -1 without a configuration.
    static int InitServer(int type, const VMSCloudConfig* config);
    // Forgets every platform.
    static void UninServer();
    // A copy of the configuration the platform was set up with, with a reference for the caller; null when
    // it was not set up.
    static VMSCloudConfig* GetServerConfig(int type);

    static VMSCloudAccount* Create(const QString& user, const QString& password);

    // The configuration of the account's own platform, and for a platform-2 account platform 1's (kept,
    // not used by this service); copies are kept.
    void SetConfig(const VMSCloudConfig* config);
    void SetRQConfig(const VMSCloudConfig* config);
    void SetAwsEnable(int enable);
    int GetAwsEnable() const;
    QString GetUser() const;
    QString GetPwd() const;
    void SetCredentials(const QString& user, const QString& password);
    bool IsLoggedIn() const;

    // flags: 0. 0 logged in; -29 wrong password; -32 locked; -3 no configuration; another negative value
    // the cloud library's error. outcome, when given, gets the numbers of a refusal.
    virtual int Login(int flags, LoginOutcome* outcome);
    // Ends the session the log-in opened; 0 also when there is none.
    virtual int Logout();
    // Fills devices with the account's IVMSDataCloudDev records (its own and, with shared, those other
    // accounts share with it). Needs a log-in; -3 without one.
    virtual int LoadDevices(IVMSArray* devices, bool shared);

protected:
    VMSCloudAccount(const QString& user, const QString& password);
    ~VMSCloudAccount() override;

private:
    mutable std::mutex m_mutex;
    QString m_user;
    QString m_password;
    QString m_session;
    RefPtr<VMSCloudConfig> m_config;
    RefPtr<VMSCloudConfig> m_rqConfig;
    int m_aws = 0;
};
