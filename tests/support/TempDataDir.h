#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh data folder for one test: VMS_HOME points at it while the object lives. It goes with the object,
// and (FolderReaper) also when the program is killed or crashes first.
class TempDataDir
{
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Writes a file of the folder that only its owner may read (the passwords a flow types).
    bool WriteSecret(const QString& name, const QString& text) const;

    // A password the client's strength rule takes, another on every call.
    static QString MakePassword();

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};
