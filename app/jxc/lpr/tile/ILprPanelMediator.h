#pragma once

#include <QtPlugin>

class LprView;

// What a plate panel does for its tiles and for the detail dialog it opens: show its tile at an index in
// the dialog, open the dialog on a tile, note a click or a tick of a tile.
class ILprPanelMediator
{
public:
    virtual ~ILprPanelMediator() = default;
    virtual void ShowDetailAt(int index) = 0;
    virtual void OpenDetail(LprView* view) = 0;
    virtual void OnViewSelected(LprView* view) {}
    virtual void OnViewChecked(LprView* view, bool checked) {}
    virtual bool IsRecordPanel() const = 0;
};

// The panels' meta-object cast answers the interface by its name.
Q_DECLARE_INTERFACE(ILprPanelMediator, "ILprPanelMediator")
