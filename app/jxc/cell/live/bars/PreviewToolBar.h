#pragma once

#include "cell/live/bars/SubWinToolbar.h"

class PreviewActionCtrl;

// A live cell's own tool bar, for a cell panel no page hands one to: the window tool bar itself, with the
// cell's names for its buttons and operations, and its bit-rate label with the picture size.
class PreviewToolBar : public SubWinToolbar
{
    Q_OBJECT

public:
    PreviewToolBar();

    using SubWinToolbar::Attach;
    // The bar moves onto the cell (its controller is the cell's own).
    void Attach(PreviewActionCtrl* ctrl, QWidget* cell);
    // A notification of the attached cell's controller: the buttons show its state again.
    void OnActionCtrl(int notification);
    // As a click on the button of that id.
    void OnButtonClicked(int id);
    void UpdateButtonStates() { RefreshButtons(); }
    void UpdateButtonVisibility() { Relayout(); }
};
