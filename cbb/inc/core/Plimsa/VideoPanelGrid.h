#pragma once

#include "JXBase/RefPtr.h"

#include <QPointer>
#include <QWidget>

class IVMSDataPanelGrid;

namespace ZODUD {
class VideoPanel;

// One window of a video panel: its place in the panel (index), the panel that made it, and the grid record
// it shows. What the window draws and plays is its subclass's. GUI thread only.
class VideoPanelGrid : public QWidget
{
    Q_OBJECT

public:
    explicit VideoPanelGrid(int index, QWidget* parent = nullptr);
    ~VideoPanelGrid() override;

    int Index() const { return m_index; }
    // The window's place in its panel (the panel sets it when windows change places).
    void SetIndex(int index) { m_index = index; }
    // The panel the window belongs to (set by the panel that made it); null while it belongs to none.
    virtual VideoPanel* GetPanel() const;
    void SetPanel(VideoPanel* panel);
    // What the window shows: a copy of the record is kept (null clears it).
    virtual void SetGridData(const IVMSDataPanelGrid* grid);
    // The record last handed, or null.
    virtual IVMSDataPanelGrid* GetGridData();
    // Whether the window is shown over its whole panel; a window kind that cannot be enlarged answers false.
    virtual bool IsEnlarged() const { return false; }
    // The window is bound to a channel: its record names one (a window that keeps its channel its own way
    // answers from that).
    virtual bool GetBinded() const;

protected:
    // The record as kept, for subclasses that fill it in their own way; null while none is.
    IVMSDataPanelGrid* GridRecord() const { return m_grid.get(); }
    // Keeps the record itself (one more reference), without a copy.
    void KeepGridRecord(RefPtr<IVMSDataPanelGrid> grid);

private:
    int m_index;
    QPointer<VideoPanel> m_panel;
    RefPtr<IVMSDataPanelGrid> m_grid;
};
} // namespace ZODUD
