#pragma once

#include <QMutex>
#include <QString>

// Log-in settings of the client ("client.ini" in the data folder): switch-login flag, remembered user
// name, automatic log-in. The remembered secret is kept protected with the installation key, never clear.
class ClientCfg
{
public:
    static ClientCfg* GetInstance();
    // Reads the data folder anew on the next GetInstance (tests, restart).
    static void Reset();

    int GetSwitchLogin() const;
    void SetSwitchLogin(int on);
    int GetAutoLogin() const;
    void SetAutoLogin(int on);
    int GetRememberUser() const;
    void SetRememberUser(int on);
    QString GetUserName() const;
    void SetUserName(const QString& name);
    // Clear secret for the automatic log-in, empty when none; stored protected.
    QString GetSavedSecret() const;
    void SetSavedSecret(const QString& secret);
    // Writes the settings; 0 or -1.
    int OnSave();

private:
    ClientCfg();
    void Load();

    QString m_path;
    mutable QMutex m_mutex;
    int m_switchLogin = 0;
    int m_autoLogin = 0;
    int m_rememberUser = 1;
    QString m_userName;
    QString m_protectedSecret;
};
