#pragma once

#include "Plimsa/FrameLessDialog.h"

#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;

// The first administrator password of a device that is not activated yet: typed twice, with a strength
// meter and an optional rule. The dialog only collects the password; ActivateDevice sends it.
class CDlgActive : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    // 8 bytes as the device reports it: byte 0 bit 0 a rule is given, byte 2 minimum length, byte 3 minimum
    // number of character kinds.
    struct PasswordRule
    {
        uint8_t flags = 0;
        uint8_t reserved1 = 0;
        uint8_t minLength = 0;
        uint8_t minKinds = 0;
        uint8_t reserved2[4] = {0, 0, 0, 0};
        bool IsGiven() const { return (flags & 1u) != 0; }
    };

    static constexpr int kMaxLength = 64;
    static const QString kAccount;

    explicit CDlgActive(QWidget* parent = nullptr);

    void SetPasswordRule(const PasswordRule& rule);
    QString GetPassword() const { return m_password; }
    QString GetRuleText() const { return m_ruleText; }
    // Digit, lower-case, upper-case, other: how many of the four kinds occur.
    static int CountCharKinds(const QString& text);

    // Activates the device of the CGI address (user information, if any, is ignored) with the password:
    // 0, or the device's or the transport's code.
    static int ActivateDevice(const QString& cgiUrl, const QString& password);

    void OnConfirm() override;
    void OnCancel() override;

private slots:
    void on_editPassword_textChanged(const QString&);

private:
    void BuildForm();
    static void SetLevelColor(QLabel* label, int red, int green, int blue);
    void Refuse(const QString& message);

    PasswordRule m_rule;
    QString m_ruleText;
    QString m_password;

    QLineEdit* m_editAccount = nullptr;
    QLineEdit* m_editPassword = nullptr;
    QLineEdit* m_editPasswordConfirm = nullptr;
    QLabel* m_level1 = nullptr;
    QLabel* m_staticLevel = nullptr;
    QLabel* m_level3 = nullptr;
    QLabel* m_label_4 = nullptr;
};
