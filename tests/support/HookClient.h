#pragma once

#include <QProcess>
#include <QStringList>

#include <string>

// Lines of the log file that the test-hook build of the client writes (none while it does not exist).
QStringList HookLogLines(const QString& path);
// The first of lines that holds part; empty when none does.
QString FindLine(const QStringList& lines, const QString& part);

// A password for the first-start administrator: the prefix and random letters, never a fixed one.
QString MakeAdminPassword(const QString& prefix);
// Writes the owner-only file "admin-secret" in the data folder that the hook types the password from; false
// when it cannot.
bool WriteAdminSecret(const QString& dataFolder, const QString& password);

// The test-hook build of the client run on a data folder with a hook script and a log file, the way the
// whole-program tests start it. A client still running when this goes is killed.
class HookClient
{
public:
    HookClient(const QString& dataFolder, const QString& hook, const QString& log);
    ~HookClient();
    HookClient(const HookClient&) = delete;
    HookClient& operator=(const HookClient&) = delete;

    void SetEnv(const QString& name, const QString& value);
    // The client shows on that X display (through the xcb platform).
    void UseDisplay(const QString& display)
    {
        SetEnv(QStringLiteral("DISPLAY"), display);
        SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    // Starts program from the build's bin folder, through wrapper (a command and its arguments) if given.
    bool Start(const QStringList& wrapper = {},
               const QString& program = QStringLiteral("vmsclient_testhook"));
    // Waits (bounded) until the log holds a line with part or the client ends; true when the line is there.
    bool WaitForLine(const QString& part, qint64 limitMs);
    // Waits (bounded) for the end; a client still running then is killed. True when it ended by itself.
    bool Finish(qint64 limitMs);
    QProcess& process() { return m_process; }

    QStringList Lines() const;
    QString Line(const QString& part) const;
    // The whole log, for failure messages.
    std::string All() const;

private:
    void Kill();

    QString m_log;
    QProcessEnvironment m_env;
    QProcess m_process;
};
