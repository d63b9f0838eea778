#include "Plimsa/AuxiliaryWindow.h"

#include "Plimsa/PageBase.h"

#include <QToolButton>

namespace ZODUD {
AuxiliaryWindow::AuxiliaryWindow(QWidget* parent) : PageMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("AuxiliaryWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    GetBtnSetting()->hide();
    GetBtnDownload()->hide();
    GetBtnCloud()->hide();
}

void AuxiliaryWindow::OnRecall()
{
    if (!m_locked)
        PageMainWindow::OnRecall();
}

void AuxiliaryWindow::OnDeleteAuxiliary(AuxiliaryWindow* window)
{
    AuxiliaryWindow* target = window ? window : this;
    while (target->GetTabWidget()->count() > 0) {
        QWidget* page = target->GetTabWidget()->widget(0);
        target->GetTabWidget()->removeTab(0);
        page->hide();
        page->setParent(nullptr);
    }
}

void AuxiliaryWindow::on_btnClose_clicked()
{
    OnDeleteAuxiliary(this);
    close();
}
} // namespace ZODUD
