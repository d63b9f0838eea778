#pragma once

#include "support/HookClient.h"

#include <QString>
#include <QStringList>

#include <string>

// One whole-program run of the test-hook client from a first start (the administrator made in the dialog)
// on a prepared data folder, driven by the flow's hook script; with VMS_SCREENSHOT_DIR set, the flow also
// saves its screenshots there.
class FlowRun
{
public:
    // script: the flow's hook entries ("playflow=1"); shotKey: the hook entry that takes the screenshot
    // folder.
    FlowRun(const QString& dataFolder, const QString& script, const QString& shotKey = QString());

    HookClient& Client() { return m_client; }
    // Starts the client and waits (bounded) until it ends; its log is then read. True when it ended by
    // itself with exit code 0.
    bool Run(int limitMs);
    // Run in two halves, for a test that checks the world while the flow runs (Client().WaitForLine).
    bool Start();
    bool Finish(int limitMs);

    const QStringList& Lines() const { return m_lines; }
    // The whole log, for failure messages.
    const std::string& All() const { return m_all; }
    // The first line holding part; empty when none does.
    QString Line(const QString& part) const { return FindLine(m_lines, part); }
    bool Has(const QString& part) const { return !Line(part).isEmpty(); }

private:
    HookClient m_client;
    QStringList m_lines;
    std::string m_all;
};

// Values of a hook log line: "name=value" up to the next space, and "name=[text]".
QString FieldText(const QString& line, const QString& name);
// The number that starts right after "name="; -1 when the line has none.
int FieldNumber(const QString& line, const QString& name);
QString FieldBracketed(const QString& line, const QString& name);
