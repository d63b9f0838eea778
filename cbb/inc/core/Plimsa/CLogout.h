#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <functional>

class PasswordEdit;
class QLabel;

// Exit confirmation. With the password required the operator must type the logged-in account's password,
// which the verifier the shell supplies checks; without a verifier the exit is refused.
class CLogout : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    using PasswordVerifier = std::function<bool(const QString& password)>;

    explicit CLogout(QWidget* parent = nullptr);

    void SetLogoutNeedPassword(bool need);
    bool IsLogoutNeedPassword() const { return m_needPassword; }
    void SetPasswordVerifier(PasswordVerifier verifier) { m_verifier = std::move(verifier); }
    PasswordEdit* GetPasswordEdit() const { return m_password; }
    QString GetErrorText() const;

public slots:
    void OnConfirm() override;

private:
    PasswordEdit* m_password;
    QLabel* m_error;
    PasswordVerifier m_verifier;
    bool m_needPassword = false;
};
