#pragma once

#include <QLineEdit>

class QAction;

// Password field with an optional show-password button.
class PasswordEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit PasswordEdit(QWidget* parent = nullptr);
    void SetShowPwdBtn(bool show);
    bool IsShowingPassword() const { return echoMode() == QLineEdit::Normal; }

private:
    QAction* m_eye;
};
