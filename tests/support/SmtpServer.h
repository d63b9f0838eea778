#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's aiosmtpd on 127.0.0.1 for mail tests: plain or STARTTLS on a self-signed certificate made at
// start (the same one until a start asks for a new one), with or without AUTH. The messages it received are
// read back from its folder.
class SmtpServer
{
public:
    struct Options
    {
        bool starttls = false;
        QString user; // empty: no AUTH
        QString password;
        bool newCertificate = false; // with STARTTLS: show another certificate than the last start
        // "inject" or "endless": the raw-socket peer of smtp_hostile.py in place of aiosmtpd ("inject"
        // implies STARTTLS).
        QString hostile;
    };

    SmtpServer();
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    // Keeps the port across restarts; a restart with STARTTLS shows the last certificate unless asked for a new one.
    bool Start(const Options& options, int timeoutMs = 15000);
    void Stop();
    int Port() const { return m_port; }
    // The raw messages received so far, oldest first.
    QList<QByteArray> Messages() const;
    // Waits until at least count messages have arrived (processing events meanwhile).
    bool WaitForMessages(int count, int timeoutMs);
    // A file the hostile peer wrote into its folder ("after-tls.txt", "written.txt"); empty when none.
    QByteArray HostileRecord(const QString& name) const;

private:
    QProcess m_process;
    QTemporaryDir m_dir;
    int m_port = 0;
    int m_starts = 0;
};
