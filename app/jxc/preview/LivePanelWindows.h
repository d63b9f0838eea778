#pragma once

#include "preview/session/LiveWindows.h"

#include <functional>

class PanelGridControl;
class PreviewCell;
class PreviewCellPanel;

// The live view's windows over the page's panel of live cells: what the session asks and orders of a
// window by its index, done on the cell. Freeing a window is the page's (talk, PTZ, play marks).
class LivePanelWindows : public LiveWindows
{
public:
    using ResetFn = std::function<void(PreviewCell* window)>;
    using ReopenFn = std::function<void(PreviewCell* window)>;

    LivePanelWindows(PreviewCellPanel* panel, PanelGridControl* record, ResetFn reset, ReopenFn reopen);

    int Count() const override;
    PreviewParam Shown(int window) const override;
    bool Bound(int window) const override;
    bool IsPlaying(int window) const override;
    bool HasFailed(int window) const override;
    QString PlayingUrl(int window) const override;
    int RealStream(int window, int stream) const override;
    QString RealUrl(int window, const QString& url) const override;
    const IVMSDataPanelGrid* Record(int window) override;
    bool Make(int window) override;
    void Play(int window, const IVMSDataPanelGrid* grid) override;
    void PlayTourChannel(int window, const IVMSDataPanelGrid* grid) override;
    void Reset(int window) override;
    void Close(int window) override;
    void Reopen(int window) override;
    void ReopenKeepingState(int window, const IVMSDataPanelGrid* grid) override;
    void SetPasswordChanged(int window, bool changed) override;
    void Lock(int window) override;
    void RefuseStream(int window) override;

private:
    PreviewCell* Cell(int window) const;

    PreviewCellPanel* m_panel;
    PanelGridControl* m_record;
    ResetFn m_reset;
    ReopenFn m_reopen;
};
