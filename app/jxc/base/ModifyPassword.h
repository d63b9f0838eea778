#pragma once

#include "Plimsa/FrameLessDialog.h"

class IVMSDataUSR;
class QLabel;
class QLineEdit;
struct JXCServer;

namespace Ui {
class ModifyPassword;
}

// Changes a user's password on the local server. With the old password asked for, the server checks it
// (the client never holds a password); a wrong one is told at its field and the dialog stays open. The
// server call runs on a worker while the dialog is covered.
class ModifyPassword : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxPasswordLength = 32;

    explicit ModifyPassword(QWidget* parent = nullptr);
    ~ModifyPassword() override;

    // Call before SetUser.
    void SetVerifyOldPassword(bool verify) { m_verifyOld = verify; }
    // A null user changes nothing.
    void SetUser(IVMSDataUSR* user);
    void ReleaseUsers();
    // The server to write to; the application's when not given.
    void SetServerHandle(JXCServer* server) { m_server = server; }

    QLineEdit* GetOldPasswordEdit() const;
    QLineEdit* GetPasswordEdit() const;
    QLineEdit* GetConfirmEdit() const;
    QLabel* GetSafetyLabel() const;
    QLabel* GetOldPasswordLabel() const;

public slots:
    void on_lineEditPassword_textChanged(const QString& text);
    void OnConfirm() override;
    void OnCancel() override;

private:
    void Toast(QWidget* field, const char* key);
    // The server's answer, back on the GUI thread.
    void OnPasswordChanged(int result);

    Ui::ModifyPassword* m_ui;
    IVMSDataUSR* m_user = nullptr;
    IVMSDataUSR* m_workingCopy = nullptr;
    JXCServer* m_server = nullptr;
    bool m_verifyOld = true;
};
