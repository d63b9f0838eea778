#pragma once

#include "cell/live/PreviewCellPanel.h"

class PreviewCell;
class QMenu;

// The video area of the lighter live-view widgets: live cells whose owner decides what they show. A
// right press shows the panel's window menu (GetMenu) once the widget switches it on (SetUsingMenu; off
// until then), after SignalMenuPopup with the cell; the menu's actions are the widget's.
class LightCellPanel : public PreviewCellPanel
{
    Q_OBJECT

public:
    explicit LightCellPanel(QWidget* host);

    // The owner's channel for the window: kept as the window's record (a cell forgets its channel when
    // its video closes, the record stays until the window is closed) and opened.
    void OpenWindow(int index, const PreviewParam& param);
    // The window's record; one without a channel when none.
    PreviewParam GetRecord(int index) const { return m_records.value(index); }
    // Indexes of the windows whose record is a channel of that device.
    QList<int> WindowsOfDevice(uint32_t deviceId) const;
    // The cell stops and forgets its channel and record, so that nothing plays it again.
    void CloseWindow(Cell* cell);

protected:
    void PopupCellMenu(const QPoint& globalPos, bool working) override;

private:
    QMap<int, PreviewParam> m_records;
};
