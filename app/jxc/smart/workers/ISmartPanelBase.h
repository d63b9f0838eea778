#pragma once

#include <QWidget>

#include <functional>

class ISmartInfo;

// What a pass leaves to do after the blending thread let go of its lock: prepare runs first, with no lock
// held, and touches no panel (it decodes the results' pictures into what hand shows); hand then runs under
// the blending thread's lock, and only while the panel is still the one attached. Either may be empty.
struct SmartPassWork
{
    std::function<void()> prepare;
    std::function<void()> hand;
};

// Base of the panels that show smart results (plate strips and columns, face panels, the detection list).
// The page registers a panel with its blending thread (IShowBlend), which keeps per panel the newest
// results, as many as GetItemCount says, and after every change hands the panel its whole window:
// ShowResult for each kept result, newest first (index 0), then OnResultAdded once; results that came
// within one pass beyond the panel's places follow at the higher indexes. Those two run on the
// blending thread with its lock held: a panel touches no widget there, it hands what it shows to the GUI
// thread itself, and guards what it shares with its GUI side with a lock of its own (taken after the
// blending thread's). GetItemCount answers at once from any thread. The rest runs on the GUI thread.
class ISmartPanelBase : public QWidget
{
public:
    explicit ISmartPanelBase(QWidget* parent = nullptr) : QWidget(parent) {}
    ~ISmartPanelBase() override = default;

    // How the page lays the panel out (mode, cell size, kind, ratio); panels that size their cells from
    // their place keep it.
    virtual void SetPanelMode(int mode, int size, int kind, double ratio) {}
    // Re-arranges the cells after a mode change.
    virtual void Relayout() {}
    // No caller; kept for panels that need a hook of their own.
    virtual void ReservedHook() {}
    // Every shown result goes; the panel is empty again.
    virtual void ClearResults() {}
    // Blending thread, once at the end of a pass that changed the panel.
    virtual void OnResultAdded() {}
    // Blending thread, right after OnResultAdded: the pass's slow part (decoding), so that neither the
    // blending thread's lock nor the panel's own is held while pictures are decoded.
    virtual SmartPassWork TakePassWork() { return {}; }
    // The panel's result places: the blending thread keeps that many for it, and those no pass handed yet.
    virtual int GetItemCount() = 0;
    // Blending thread: the result for a place, index 0 the newest. The record is the blending thread's and
    // valid during the call; a panel keeps a copy or a reference of its own. An index beyond the panel's
    // places changes nothing.
    virtual void ShowResult(int index, ISmartInfo* record) = 0;
};
