#pragma once

#include <QtGlobal>

class QWidget;
class WidgetResult;
namespace ZODUD {
class HelperContainer;
}

// What the search panel needs of the playback page that holds it.
class RecordSearchHost
{
public:
    virtual ~RecordSearchHost() = default;
    // A channel (chnId != 0) or a whole group opened from window wnd on.
    virtual void addChannel(unsigned chnId, unsigned groupId, int wnd) = 0;
    virtual void SetPlaybackDay(int year, int month, int day) = 0;
    virtual void SetTemporaryLayout(uint layout, int page) = 0;
    virtual bool IsSyncLimitReached() const = 0;
    virtual int MaxSyncNum() const = 0;
    // The page keeps and places the result panel.
    virtual void SetResultWidget(WidgetResult* widget) = 0;
    // The widget the result panel docks to (its right edge); null: the panel is not docked.
    virtual QWidget* ResultAnchor() { return nullptr; }
    // The page keeps the docked container of the results and their pop-out window, which the panel makes
    // on first use, and deletes them with itself.
    virtual void KeepResultHelper(ZODUD::HelperContainer* /*helper*/) {}
    virtual void KeepResultPopup(QWidget* /*popup*/) {}
};
