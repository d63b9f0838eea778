/*
 * Holds what the pages shown in a PageMainWindow have in common: id, caption, icons by button
 * state and flags for open and full screen. The main window calls OnLoad() before it adds the tab
 * and OnUnload() before it takes the tab away; label changes reach the tab through
 * SigLabelChanged.
 */
#include "Plimsa/PageBase.h"

#include "Plimsa/AuxiliaryWindow.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/IVMSScreenManager.h"

#include <QCloseEvent>

namespace ZODUD {
PageBase::PageBase(int id, QWidget* parent, Qt::WindowFlags flags) : VMSPermWidget(parent, flags), m_id(id)
{
    setAttribute(Qt::WA_StyledBackground);
}

QIcon PageBase::GetIcon(int state) const
{
    const auto it = m_icons.constFind(static_cast<EmButtonStatus>(state));
    if (it != m_icons.constEnd())
        return *it;
    // A state without its own icon gets the normal one, or a null icon if that is missing too.
    return m_icons.value(BtnNormal);
}

void PageBase::SetLabelText(const QString& text)
{
    m_label = text;
    emit SigLabelChanged(text);
}

void PageBase::SetTabIcon(int x, int size)
{
    const QIcon icon = DAVIrovude::clip(
        x, 0, size, size, DAVIrovude::GetStyleFolder() + QStringLiteral("image/common/tabicon.png"));
    SetIcon(BtnNormal, icon);
    SetIcon(BtnChecked, icon);
}

VMSScreen* PageBase::GetScreen() const
{
    return m_screenName.isEmpty() ? nullptr : IVMSScreenManager::instance()->GetScreen(m_screenName);
}

AuxiliaryWindow* PageBase::GetAuxiliaryWindow() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* aux = qobject_cast<AuxiliaryWindow*>(w))
            return aux;
    }
    return nullptr;
}

int PageBase::OnLoad()
{
    m_opened = true;
    // A negative result would make PageMainWindow::OnPageOpened() leave the page out.
    return 0;
}

void PageBase::OnUnload()
{
    m_opened = false;
}

void PageBase::OnFullScreen()
{
    m_fullScreen = true;
}

void PageBase::ExitFullScreen()
{
    m_fullScreen = false;
}

void PageBase::closeEvent(QCloseEvent* event)
{
    VMSPermWidget::closeEvent(event);
}
} // namespace ZODUD
