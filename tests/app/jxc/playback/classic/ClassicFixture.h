#pragma once

#include "CellFixture.h"

#include "JXBase/CJXTime.h"

#include <QDate>
#include <QWidget>

#include <memory>

class CDisplayManager;
class CJXFileDescList;
class IVMSDataGRP;
class IVMSDataGRPVideoItem;
class RecordSearchManager;
class SearchManager;
class VideoPanelPlayback;

// The simulated NVR stored, a 3 x 3 playback panel shown, the player engine and the search engine on it,
// and yesterday as the played day.
class ClassicFixture : public CellFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The default group (every channel of the NVR) and its video item of channel n (from 1).
    RefPtr<IVMSDataGRP> DefaultGroup() const;
    IVMSDataGRPVideoItem* ItemOf(IVMSDataGRP* group, int channel) const;
    // Searches channel n into window wnd through the search engine; the window record holds the files.
    bool SearchWindow(int wnd, int channel, int stream = 2);
    // Searches and plays channel n in window wnd from second s of the day.
    bool PlayChannel(int wnd, int channel, int secondOfDay, int stream = 2);
    // A second of the day from which channel n records for at least span seconds; -1 when none.
    int RecordedSecond(int channel, int span, int stream = 2) const;
    CJXTime At(int secondOfDay) const;
    // Window wnd's search manager, made ready to search the day's record files.
    RecordSearchManager* DayFileSearch(int wnd);
    // The played time of a window, in ms of the day; -1 without one.
    int64_t PlayMs(int wnd) const;

    QDate m_day;
    RefPtr<IVMSDataDEV> m_device;
    std::unique_ptr<QWidget> m_host;
    VideoPanelPlayback* m_panel = nullptr;
    std::unique_ptr<CDisplayManager> m_engine;
    std::unique_ptr<SearchManager> m_search;
};
