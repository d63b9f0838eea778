#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class IVMSData;
struct JXCServer;

// Log-in against the embedded server. On the very first start (no account) it asks the operator to
// choose the administrator's password first. Wrong name and wrong password give one message; after
// repeated failures the server makes the account wait (longer each time, also after a restart). On success
// the application gets the server handle (SetServer) and the language (SetLanguage); with "automatic log-in"
// the password is kept protected, never clear.
class CLoginDlg : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr const char* kAdministratorName = "admin";

    explicit CLoginDlg(QWidget* parent = nullptr);
    ~CLoginDlg() override;

    // Logs in with the remembered account when automatic log-in is on; false otherwise.
    bool AutoLogin();
    int exec(int showMode = ZODUD::ShowModalApp) { return FrameLessDialog::exec(showMode); }
    bool IsLogin() const { return m_login; }
    void SetLogin(bool login) { m_login = login; }
    bool IsFirstStart() const { return m_firstStart; }

    // Where the handle goes on success; the application's SetServer by default.
    void SetServerSink(std::function<void(JXCServer*)> sink) { m_sink = std::move(sink); }
    // Runs one log-in with the fields' content; 0 or a negative code (also shown in the dialog).
    int TryLogin();
    QString ErrorText() const;

public slots:
    void OnConfirm() override;
    void OnCancel() override;
    void OnDelayLoading() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int EnsureServer();
    void BuildForm();
    void KeepWidth();
    void ShowFirstStart(bool first);
    void ShowError(const QString& key);
    int Finish(const QString& name, const QString& password, IVMSData* user);
    void ReleaseServer();
    void OnPasswordEdited(const QString& text);

    JXCServer* m_server = nullptr;
    bool m_handedOver = false;
    bool m_login = false;
    bool m_firstStart = false;
    bool m_widthKept = false;
    std::function<void(JXCServer*)> m_sink;

    QLabel* m_heading;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_confirm;
    QLabel* m_strength;
    QLabel* m_rule;
    QCheckBox* m_remember;
    QCheckBox* m_auto;
    QLabel* m_error;
};
