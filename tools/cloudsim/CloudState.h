#pragma once

#include "PasswordHash.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

// What the cloud knows: accounts (passwords as salted hashes, failed log-ins, locks, sessions), devices
// (ports on loopback, verification code, the device's account as a hash, owner) and shares. Answers the
// account requests of docs/cloud-protocol.md. One thread.
class CloudState
{
public:
    struct Options
    {
        int lockAfter = 5;
        int lockMinutes = 10;
    };

    // Where a tunnel to a device goes.
    struct Endpoint
    {
        bool known = false;
        bool online = false;
        int httpPort = 0;
        int httpsPort = 0;
    };

    enum Code {
        kOk = 0,
        kNoSession = -3,
        kNoAccount = -11,
        kNotAllowed = -12,
        kNoShare = -13,
        kWrongPassword = -29,
        kLocked = -32,
        kBadDeviceAccount = 100101128,
        kBoundElsewhere = 100101152,
        kBadCode = 100152002,
        kDeviceOffline = 100152003,
        kNoDevice = 100152004,
    };

    explicit CloudState(const Options& options);

    // Accounts and devices of the seed file; false with the reason when it is malformed.
    bool LoadSeed(const QJsonObject& seed, QString* error);
    // Adds or replaces a device (a seed entry); false when the entry is malformed.
    bool PutDevice(const QJsonObject& entry);
    bool SetOnline(const QString& cloudId, bool online);
    Endpoint DeviceEndpoint(const QString& cloudId) const;

    // One account request; known is false for an operation the protocol does not have.
    QJsonObject Handle(const QString& operation, const QJsonObject& request, bool* known);
    // The device and its channels as an account sees them (test control).
    QJsonObject View(const QString& user, const QString& cloudId) const;

    // The clock the locks run on (tests of the simulator may move it).
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    struct Account
    {
        QString user;
        QString id;
        PasswordHash hash;
        int failures = 0;
        QDateTime lockedUntil;
    };
    struct SubRule
    {
        QString code;
        QString name;
        QString powers;
        QString weekdays;
        QString periods;
    };
    struct Device
    {
        QString cloudId;
        QString name;
        QString model;
        QString type;
        int httpPort = 0;
        int httpsPort = 0;
        int channels = 1;
        QString code;
        QString deviceUser;
        PasswordHash devicePassword;
        QString owner;
        bool online = true;
    };
    struct Share
    {
        QString cloudId;
        QString owner;
        QString to;
        QString mode; // "whole" or "subdev"
        QString powers;
        QString weekdays;
        QString periods;
        QList<SubRule> subs;
        int state = 0; // 0 waiting, 1 shared, 2 ignored
        QString memo;
    };

    int Authenticate(const QJsonObject& request, QString* user, QJsonObject* answer);
    Share* FindShare(const QString& cloudId, const QString& to);
    const Share* FindShare(const QString& cloudId, const QString& to) const;
    QJsonObject DeviceEntry(const Device& device, const QString& user) const;
    QJsonArray ChannelEntries(const Device& device, const QString& user) const;
    int ShareOne(const QString& owner, const QJsonObject& request, bool whole, bool apply);

    QJsonObject Login(const QJsonObject& request);
    QJsonObject Devices(const QJsonObject& request);
    QJsonObject Bind(const QString& user, const QJsonObject& request, bool byCodeOrAccount, bool checkOnly);
    QJsonObject Rename(const QString& user, const QJsonObject& request, bool memo);
    QJsonObject Unbind(const QString& user, const QJsonObject& request);
    QJsonObject Leave(const QString& user, const QJsonObject& request);
    QJsonObject Audit(const QString& user, const QJsonObject& request);
    QJsonObject Channels(const QString& user, const QJsonObject& request);
    QJsonObject ShareDevice(const QString& user, const QJsonObject& request);
    QJsonObject ShareMany(const QString& user, const QJsonObject& request);
    QJsonObject Shares(const QString& user);
    QJsonObject Unshare(const QString& user, const QJsonObject& request);
    QJsonObject DeviceInfo(const QString& user, const QJsonObject& request);

    Options m_options;
    std::function<QDateTime()> m_clock;
    QMap<QString, Account> m_accounts;
    QMap<QString, QString> m_sessions; // session -> user
    QMap<QString, Device> m_devices;
    QList<Share> m_shares;
    int m_nextAccount = 1;
};
