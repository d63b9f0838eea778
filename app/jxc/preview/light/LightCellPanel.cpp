#include "preview/light/LightCellPanel.h"

#include "cell/live/PreviewCell.h"
#include "cell/panel/Cell.h"

#include <QMenu>

LightCellPanel::LightCellPanel(QWidget* host) : PreviewCellPanel(host), m_ownMenu(new QMenu(this))
{
    m_ownMenu->setObjectName(QStringLiteral("lightPanelMenu"));
}

PreviewCell* LightCellPanel::GetCurrentVideoGrid() const
{
    return qobject_cast<PreviewCell*>(GetSelectedCell());
}

void LightCellPanel::CloseWindow(Cell* cell)
{
    if (auto* live = qobject_cast<PreviewCell*>(cell))
        live->SetChannel(PreviewParam());
    else if (cell)
        cell->CloseCell();
}

void LightCellPanel::PopupCellMenu(const QPoint& globalPos, bool /*working*/)
{
    PreviewCell* cell = GetCurrentVideoGrid();
    if (!m_usingMenu || !cell)
        return;
    emit SignalMenuPopup(cell);
    m_ownMenu->popup(globalPos);
}
