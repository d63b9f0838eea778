/*
 * Puts the account-creating login step in front of a flow's script, runs it through a HookClient
 * and keeps the log as a snapshot. Line, Has and All answer from that snapshot, which Finish
 * fills, or Run when the start fails; until then they find nothing.
 */
#include "support/FlowRun.h"

#include <QRegularExpression>

namespace {
QString Script(const QString& script, const QString& shotKey)
{
    // Script "playflow=1" with shotKey "shots" and VMS_SCREENSHOT_DIR set to "/tmp/s" gives
    // "login=create,playflow=1,shots=/tmp/s"; without a key or folder the last entry is left out.
    QString hook = QStringLiteral("login=create,") + script;
    const QString shots = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!shotKey.isEmpty() && !shots.isEmpty())
        hook += QStringLiteral(",%1=%2").arg(shotKey, shots);
    return hook;
}
} // namespace

FlowRun::FlowRun(const QString& dataFolder, const QString& script, const QString& shotKey)
    : m_client(dataFolder, Script(script, shotKey), dataFolder + QStringLiteral("/hook.log"))
{
}

bool FlowRun::Run(int limitMs)
{
    if (Start())
        return Finish(limitMs);
    m_lines = m_client.Lines();
    m_all = m_lines.join(QLatin1Char('\n')).toStdString();
    return false;
}

bool FlowRun::Start()
{
    return m_client.Start();
}

bool FlowRun::Finish(int limitMs)
{
    const bool ended = m_client.Finish(limitMs);
    m_lines = m_client.Lines();
    m_all = m_lines.join(QLatin1Char('\n')).toStdString();
    return ended && m_client.process().exitCode() == 0;
}

QString FieldText(const QString& line, const QString& name)
{
    const int at = line.indexOf(name + QLatin1Char('='));
    return at < 0 ? QString() : line.mid(at + name.size() + 1).section(QLatin1Char(' '), 0, 0);
}

int FieldNumber(const QString& line, const QString& name)
{
    // The name is escaped so that it matches literally. A logged value of -1 reads the same as a
    // missing field.
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(name) + QStringLiteral("=(-?[0-9]+)")).match(line);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString FieldBracketed(const QString& line, const QString& name)
{
    const int at = line.indexOf(name + QStringLiteral("=["));
    return at < 0 ? QString() : line.mid(at + name.size() + 2).section(QLatin1Char(']'), 0, 0);
}
