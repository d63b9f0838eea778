#pragma once

#include "cell/live/PreviewCellPanel.h"

#include <QString>

class QLabel;

// The video panel of the alarm pop-up: live cells that each name their channel in a corner, and that take
// no drops (which cell shows which alarm is the pop-up's to say, and its timers follow the cells).
class AlarmPopupPanel : public PreviewCellPanel
{
    Q_OBJECT
public:
    explicit AlarmPopupPanel(QWidget* host);

    // The name the cell at index shows (plain text); empty hides it.
    void SetCellName(int index, const QString& name);
    QString CellName(int index);
    // Off: the cells take no drops at all, neither channels from the trees nor other cells to exchange.
    void SetDropEnable(bool enable);
    bool IsDropEnabled() const { return m_dropEnabled; }

protected:
    // The framework's set-up of a new cell: InitGridWidget.
    void InitCell(Cell* cell, int index) override { InitGridWidget(cell, index); }
    // The base's set-up of a new window, then its name item.
    void InitGridWidget(Cell* cell, int index);
    bool OnCellEvent(QObject* watched, QEvent* event) override;

private:
    // The name item of a new cell, at its top left over the video.
    void InitNameItem(Cell* cell);
    QLabel* NameItem(int index, bool create);

    bool m_dropEnabled = true;
};
