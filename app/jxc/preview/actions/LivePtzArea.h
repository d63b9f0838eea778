#pragma once

#include <QObject>

class CoaxialCtrl;
class IVMSDataPanelGrid;
class PagePreview;
class PTZWidget;

// The live page's PTZ area under the side tree: the PTZ panel bound to the selected window, shown, hidden
// or grown over the tree; and the coaxial panel of a window's analog camera, made once with the page
// (hidden) and run over the middle of the windows. GUI thread only.
class LivePtzArea : public QObject
{
    Q_OBJECT

public:
    explicit LivePtzArea(PagePreview* page);

    PTZWidget* Panel() const { return m_ptz; }
    // A window of its own (no parent), which the page deletes when it goes.
    CoaxialCtrl* Coaxial() const { return m_coaxial; }

    // PreviewPageRules' PTZ area states: hidden, shown, maximised over the tree.
    void SetState(int state);
    void Toggle();
    void UpOrDown();
    // The window the operator selected is the one the panel steers.
    void Bind(int window);
    // After a view change: the selected window's channel bound again when it changed.
    void RefreshBinding();
    // Binds the coaxial panel to the record's device and channel and runs it; nothing while it shows.
    void RunCoaxial(IVMSDataPanelGrid* grid);
    // onlyUpdate: a hidden panel only selects the record's channel; otherwise it binds the device anew.
    void UpdateCoaxial(bool onlyUpdate, IVMSDataPanelGrid* grid);

private:
    PagePreview* m_page;
    PTZWidget* m_ptz;
    CoaxialCtrl* m_coaxial;
};
