#include "preview/light/LightCellPanel.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellRules.h"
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

void LightCellPanel::OpenWindow(int index, const PreviewParam& param)
{
    if (!GetCellByIndex(index, true))
        return;
    m_records.insert(index, param);
    OpenChannelAt(index, param);
}

QList<int> LightCellPanel::WindowsOfDevice(uint32_t deviceId) const
{
    QList<int> windows;
    for (auto record = m_records.cbegin(); record != m_records.cend(); ++record) {
        if (PreviewCellRules::HasChannel(record.value()) && record.value().deviceId == deviceId)
            windows << record.key();
    }
    return windows;
}

void LightCellPanel::CloseWindow(Cell* cell)
{
    if (cell)
        m_records.remove(cell->GetIndex());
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
