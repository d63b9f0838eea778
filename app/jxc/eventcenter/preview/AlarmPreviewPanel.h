#pragma once

#include "cell/live/PreviewCellPanel.h"

#include <set>

// The live cells of the alarm preview window. The window is a small corner of the screen that stays on top
// of the operator's work: its windows do not go full screen, where they would cover it.
class AlarmPreviewPanel : public PreviewCellPanel
{
    Q_OBJECT
public:
    explicit AlarmPreviewPanel(QWidget* host) : PreviewCellPanel(host) {}

    // Whether the window at index may go full screen (a double-click on the only window of the layout).
    void SetFullScreenAble(int index, bool able);
    bool IsFullScreenAble(int index) const { return m_barred.count(index) == 0; }

protected:
    bool OnCellEvent(QObject* watched, QEvent* event) override;

private:
    std::set<int> m_barred;
};
