#include "eventcenter/preview/AlarmPreviewPanel.h"

#include "cell/panel/Cell.h"

#include <QEvent>

void AlarmPreviewPanel::SetFullScreenAble(int index, bool able)
{
    if (able)
        m_barred.erase(index);
    else
        m_barred.insert(index);
}

bool AlarmPreviewPanel::OnCellEvent(QObject* watched, QEvent* event)
{
    // A double-click on the only window of the layout sends it full screen: taken here for a barred one.
    if (event->type() == QEvent::MouseButtonDblClick && GetCellCount() == 1) {
        auto* cell = static_cast<Cell*>(watched);
        if (!IsFullScreenAble(cell->GetIndex()))
            return true;
    }
    return PreviewCellPanel::OnCellEvent(watched, event);
}
