#include "Plimsa/PasswordEdit.h"

#include <QAction>

PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent), m_eye(new QAction(this))
{
    setEchoMode(QLineEdit::Password);
    m_eye->setText(tr("K0061_ShowPassword"));
    m_eye->setCheckable(true);
    m_eye->setVisible(false);
    addAction(m_eye, QLineEdit::TrailingPosition);
    connect(m_eye, &QAction::toggled, this,
            [this](bool shown) { setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
}

void PasswordEdit::SetShowPwdBtn(bool show)
{
    m_eye->setVisible(show);
    if (!show)
        m_eye->setChecked(false);
}
