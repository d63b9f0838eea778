/*
 * Puts the account manager into a frameless window as its content and lets the manager's
 * SignalEnable switch the title.
 */
#include "cloud/CloudAccountDialog.h"

#include "cloud/account/CloudAccountManager.h"

#include <QCoreApplication>

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 480;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

CloudAccountDialog::CloudAccountDialog(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_manager(new CloudAccountManager(this))
{
    setObjectName(QStringLiteral("cloudaccountdlg"));
    SetDefaultButton(NoButton);
    SetMainWidget(m_manager, true);
    SetTitle(Tr("K0441_CloudAdd"));
    SetResizable(true);
    resize(kWidth, kHeight);
    connect(m_manager, &CloudAccountManager::SignalEnable, this, &CloudAccountDialog::OnSlotEnable);
}

void CloudAccountDialog::OnSlotEnable(bool enable)
{
    // The manager emits false once automatic log-ins have been started, and true when the last one
    // has answered, which brings the normal title back.
    SetTitle(enable ? Tr("K0441_CloudAdd") : Tr("K0084_AutoLogin") + QStringLiteral("..."));
}
