#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Starts the cloud simulator (bin/cloudsim of the build) on a free loopback port with the accounts and
// devices given before Start, and stops it when it goes. Its test controls (docs/cloud-protocol.md, 8) are
// blocking calls over TLS. Extra arguments pass on to cloudsim (for example "--lock-after", "3").
class CloudsimLauncher
{
public:
    static constexpr int kStartTimeoutMs = 15000;

    explicit CloudsimLauncher(const QStringList& arguments = {});
    ~CloudsimLauncher();
    CloudsimLauncher(const CloudsimLauncher&) = delete;
    CloudsimLauncher& operator=(const CloudsimLauncher&) = delete;

    // Before Start: accounts of the seed. The password reaches cloudsim through an owner-only file.
    void AddAccount(const QString& user, const QString& password);
    // A device the cloud knows: kind 3 tunnels reach httpPort, kind 2 httpsPort. Before Start it joins the
    // seed, afterwards it is added through the test controls. extra: further seed fields ("code",
    // "channels", "owner", "devuser", "devpassword", "name", "model").
    void AddDevice(const QString& cloudId, int httpPort, int httpsPort, const QJsonObject& extra = {});

    bool Start(int timeoutMs = kStartTimeoutMs);
    void Stop();
    QString Error() const { return m_error; }
    int port() const { return m_port; }
    // "wmks://127.0.0.1:<port>/": the access address of a cloud device behind this endpoint.
    QString AccessUrl() const;

    void SetDeviceOnline(const QString& cloudId, bool online);
    // Ends every control connection of that cloud ID (the tunnel is lost).
    void DropTunnels(const QString& cloudId);
    // Number of tunnel requests seen for that cloud ID.
    int TunnelRequests(const QString& cloudId);
    // Tunnels whose control connection is still open, of every cloud ID.
    int OpenTunnels();
    // The device entry, its channels and the share as that account sees them; an empty object when
    // cloudsim cannot be asked.
    QJsonObject View(const QString& user, const QString& cloudId);

    static QString Program();

private:
    QJsonObject Control(const QString& action, const QJsonObject& request);

    QStringList m_arguments;
    QProcess m_process;
    QTemporaryDir m_dir;
    QJsonArray m_accounts;
    QJsonArray m_devices;
    QByteArray m_token;
    int m_port = 0;
    QString m_error;
};
