/*
 * Asks the user to confirm leaving and can demand a password first. OnConfirm accepts at once when
 * no password is needed. Otherwise it hands the typed text to the verifier and runs the resulting
 * check under BusyLoading, whose callback either accepts through the base class or calls
 * RefusePassword. SetLogoutNeedPassword picks the mode and wipes whatever an earlier attempt left
 * in the field and the error label.
 */
#include "Plimsa/CLogout.h"

#include "Plimsa/BusyLoading.h"
#include "Plimsa/PasswordEdit.h"

#include <QLabel>
#include <QVBoxLayout>

CLogout::CLogout(QWidget* parent)
    : ZODUD::FrameLessDialog(parent), m_password(new PasswordEdit()), m_error(new QLabel())
{
    SetTitle(tr("K0085_ConfirmExit"));
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(new QLabel(tr("K0085_ConfirmExit")));
    m_password->setPlaceholderText(tr("K0046_Password"));
    m_password->SetShowPwdBtn(true);
    layout->addWidget(m_password);
    m_error->setProperty("uitype", QStringLiteral("NagaitveButton"));
    layout->addWidget(m_error);
    SetMainWidget(body);
    SetDefaultButton(ConfirmCancel);
    SetLogoutNeedPassword(false);
}

void CLogout::SetLogoutNeedPassword(bool need)
{
    m_needPassword = need;
    m_password->setVisible(need);
    m_password->clear();
    m_error->clear();
    m_error->setVisible(false);
}

QString CLogout::GetErrorText() const
{
    return m_error->text();
}

void CLogout::OnConfirm()
{
    if (!m_needPassword) {
        ZODUD::FrameLessDialog::OnConfirm();
        return;
    }
    // Without a verifier an empty check stands in, and a check that tests false is refused, so a
    // missing verifier does not let the exit through.
    PasswordCheck check = m_verifier ? m_verifier(m_password->text()) : PasswordCheck();
    if (!check) {
        RefusePassword();
        return;
    }
    ZODUD::BusyLoading::Run<bool>(this, std::move(check), [this](bool verified) {
        // closed meanwhile (the session ended under it): nothing left to confirm
        if (!isVisible())
            return;
        if (verified)
            ZODUD::FrameLessDialog::OnConfirm();
        else
            RefusePassword();
    });
}

void CLogout::RefusePassword()
{
    m_error->setText(tr("K0086_ExitPasswordWrong"));
    m_error->setVisible(true);
    m_password->clear();
}
