/*
 * Holds the login preferences in memory, loaded from an INI file when GetInstance first creates
 * the object. Getters and setters work on the members under m_mutex, and the file changes only
 * when OnSave is called. The saved secret is kept in encrypted form and converted in its getter
 * and setter.
 */
#include "Plimsa/ClientCfg.h"

#include "Plimsa/DAVIrovude.h"

#include <QFile>
#include <QMutexLocker>
#include <QSettings>

#include <memory>

namespace {
const char* const kClientFile = "/client.ini";

std::unique_ptr<ClientCfg>& Holder()
{
    static std::unique_ptr<ClientCfg> holder;
    return holder;
}

QMutex& HolderMutex()
{
    static QMutex mutex;
    return mutex;
}
} // namespace

ClientCfg* ClientCfg::GetInstance()
{
    QMutexLocker lock(&HolderMutex());
    if (!Holder())
        Holder().reset(new ClientCfg());
    return Holder().get();
}

// Drops the object along with changes not yet saved, and pointers from GetInstance become invalid.
// The next GetInstance reads the file again.
void ClientCfg::Reset()
{
    QMutexLocker lock(&HolderMutex());
    Holder().reset();
}

ClientCfg::ClientCfg() : m_path(DAVIrovude::GetDataFolder() + QLatin1String(kClientFile))
{
    // No lock is needed here, as no other thread can have the object while it is being
    // constructed.
    Load();
}

void ClientCfg::Load()
{
    QSettings file(m_path, QSettings::IniFormat);
    m_switchLogin = file.value(QStringLiteral("Login/switchLogin"), 0).toInt();
    m_autoLogin = file.value(QStringLiteral("Login/autoLogin"), 0).toInt();
    m_rememberUser = file.value(QStringLiteral("Login/rememberUser"), 1).toInt();
    m_userName = file.value(QStringLiteral("Login/userName")).toString();
    m_protectedSecret = file.value(QStringLiteral("Login/secret")).toString();
}

int ClientCfg::OnSave()
{
    QMutexLocker lock(&m_mutex);
    QSettings file(m_path, QSettings::IniFormat);
    file.setValue(QStringLiteral("Login/switchLogin"), m_switchLogin);
    file.setValue(QStringLiteral("Login/autoLogin"), m_autoLogin);
    file.setValue(QStringLiteral("Login/rememberUser"), m_rememberUser);
    // With remembering off, an empty name overwrites the stored one, while the name in memory
    // stays usable for this run. The secret below depends on auto login in the same way.
    file.setValue(QStringLiteral("Login/userName"), m_rememberUser ? m_userName : QString());
    file.setValue(QStringLiteral("Login/secret"), m_autoLogin ? m_protectedSecret : QString());
    file.sync();
    // Comes after sync(), which writes the file, and limits access to its owner.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Returns 0 on success and -1 when QSettings reports an error; a failed permission change is
    // not reflected in the result.
    return file.status() == QSettings::NoError ? 0 : -1;
}

int ClientCfg::GetSwitchLogin() const
{
    QMutexLocker lock(&m_mutex);
    return m_switchLogin;
}

void ClientCfg::SetSwitchLogin(int on)
{
    QMutexLocker lock(&m_mutex);
    m_switchLogin = on ? 1 : 0;
}

int ClientCfg::GetAutoLogin() const
{
    QMutexLocker lock(&m_mutex);
    return m_autoLogin;
}

void ClientCfg::SetAutoLogin(int on)
{
    QMutexLocker lock(&m_mutex);
    m_autoLogin = on ? 1 : 0;
    // Turning auto login off forgets the secret at once, so turning it on again needs a new
    // SetSavedSecret call.
    if (!m_autoLogin)
        m_protectedSecret.clear();
}

int ClientCfg::GetRememberUser() const
{
    QMutexLocker lock(&m_mutex);
    return m_rememberUser;
}

void ClientCfg::SetRememberUser(int on)
{
    QMutexLocker lock(&m_mutex);
    m_rememberUser = on ? 1 : 0;
}

QString ClientCfg::GetUserName() const
{
    QMutexLocker lock(&m_mutex);
    return m_userName;
}

void ClientCfg::SetUserName(const QString& name)
{
    QMutexLocker lock(&m_mutex);
    m_userName = name;
}

QString ClientCfg::GetSavedSecret() const
{
    QMutexLocker lock(&m_mutex);
    return DAVIrovude::DecryptStringEx(m_protectedSecret);
}

void ClientCfg::SetSavedSecret(const QString& secret)
{
    // Encrypted before the lock is taken, so that other callers do not wait for it.
    const QString protectedSecret = DAVIrovude::EncryptStringEx(secret);
    QMutexLocker lock(&m_mutex);
    m_protectedSecret = protectedSecret;
}
