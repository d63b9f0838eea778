/*
 * Remembers per window index the channel its owner asked for: opening writes the record, closing
 * removes it, and the device search reads these records instead of asking the cells.
 */
#include "preview/light/LightCellPanel.h"

#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/panel/Cell.h"

#include <QMenu>

LightCellPanel::LightCellPanel(QWidget* host) : PreviewCellPanel(host)
{
    SetUsingMenu(false);
    GetMenu()->setObjectName(QStringLiteral("lightPanelMenu"));
}

void LightCellPanel::OpenWindow(int index, const PreviewParam& param)
{
    // An index without a cell leaves no record behind, so WindowsOfDevice cannot report a window
    // that does not exist.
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
    auto* cell = qobject_cast<PreviewCell*>(GetSelectedCell());
    if (!IsUsingMenu() || !cell)
        return;
    // The signal goes out before the menu shows, so a directly connected slot can still set the
    // check marks for this cell.
    emit SignalMenuPopup(cell);
    GetMenu()->popup(globalPos);
}
