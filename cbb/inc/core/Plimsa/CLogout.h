#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <functional>

class PasswordEdit;
class QLabel;

// Exit confirmation. With the password required the operator must type the logged-in account's password,
// which the verifier the shell supplies checks; without a verifier the exit is refused. The check runs on a
// worker while the dialog is covered: it is a slow hash.
class CLogout : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    // Runs on a worker: takes copies of what it needs, never a widget.
    using PasswordCheck = std::function<bool()>;
    // Called on the GUI thread with the typed password; answers its check (empty: refused).
    using PasswordVerifier = std::function<PasswordCheck(const QString& password)>;

    explicit CLogout(QWidget* parent = nullptr);

    void SetLogoutNeedPassword(bool need);
    bool IsLogoutNeedPassword() const { return m_needPassword; }
    void SetPasswordVerifier(PasswordVerifier verifier) { m_verifier = std::move(verifier); }
    PasswordEdit* GetPasswordEdit() const { return m_password; }
    QString GetErrorText() const;

public slots:
    void OnConfirm() override;

private:
    void RefusePassword();

    PasswordEdit* m_password;
    QLabel* m_error;
    PasswordVerifier m_verifier;
    bool m_needPassword = false;
};
