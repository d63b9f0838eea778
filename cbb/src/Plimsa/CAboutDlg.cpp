#include "Plimsa/CAboutDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : ZODUD::FrameLessDialog(parent), m_upgrade(new QLabel())
{
    SetTitle(tr("K0215_About"));
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(new QLabel(tr("K0000_VMSClient")));
    layout->addWidget(new QLabel(tr("K0216_Version").arg(QCoreApplication::applicationVersion())));
    layout->addWidget(m_upgrade);
    SetMainWidget(body);
    SetDefaultButton(ConfirmButton);
}

int CAboutDlg::CheckUpgrade(void* reserved)
{
    return kUpToDate;
}

QString CAboutDlg::GetUpgradeText() const
{
    return m_upgrade->text();
}

void CAboutDlg::onCheckFinished(int result)
{
    m_upgrade->setText(result == kNewerVersion ? tr("K0218_NewVersion") : tr("K0217_NoNewVersion"));
}
