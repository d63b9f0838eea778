#include "TempDataDir.h"

#include "FolderReaper.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtGlobal>

TempDataDir::TempDataDir()
    : m_previous(qgetenv("VMS_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("VMS_HOME"))
{
    qputenv("VMS_HOME", m_dir.path().toUtf8());
    FolderReaper::Guard(m_dir.path());
}

TempDataDir::~TempDataDir()
{
    if (m_hadPrevious)
        qputenv("VMS_HOME", m_previous);
    else
        qunsetenv("VMS_HOME");
    // A thread or child still writing its last lines makes a single removal fail, and a download still
    // running makes its folders again; the folder stays guarded, and the reaper removes what is there
    // when the program has gone.
    FolderReaper::RemoveFolder(m_dir.path());
}

bool TempDataDir::WriteSecret(const QString& name, const QString& text) const
{
    QFile file(filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = text.toUtf8();
    return file.write(bytes) == bytes.size();
}

QString TempDataDir::MakePassword()
{
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password = QStringLiteral("Aa1!");
    for (int i = 0; i < 16; ++i)
        password += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet) - 1)]);
    return password;
}
