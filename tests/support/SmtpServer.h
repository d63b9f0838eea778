#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's aiosmtpd on 127.0.0.1 for mail tests: plain or STARTTLS on a self-signed certificate made at
// start (a new one each start), with or without AUTH. The messages it received are read back from its
// folder.
class SmtpServer
{
public:
    struct Options
    {
        bool starttls = false;
        QString user; // empty: no AUTH
        QString password;
    };

    SmtpServer();
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    // Keeps the port across restarts; a restart with STARTTLS shows a new certificate.
    bool Start(const Options& options, int timeoutMs = 15000);
    void Stop();
    int Port() const { return m_port; }
    // The raw messages received so far, oldest first.
    QList<QByteArray> Messages() const;
    // Waits until at least count messages have arrived (processing events meanwhile).
    bool WaitForMessages(int count, int timeoutMs);

private:
    QProcess m_process;
    QTemporaryDir m_dir;
    int m_port = 0;
    int m_starts = 0;
};
