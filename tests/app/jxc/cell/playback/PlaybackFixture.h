#pragma once

#include "CellFixture.h"

#include "cell/playback/CellPlaybackParam.h"

#include <QDate>

#include <memory>
#include <utility>

class PlaybackCellPanel;

// The simulated NVR stored, and a playback cell panel of 2 x 2 (or more) cells shown on yesterday's
// recordings.
class PlaybackFixture : public CellFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A panel shown with a grid of columns x rows.
    void MakePanel(int columns = 2, int rows = 2);
    CellPlaybackParam Param(int channel, int stream = 2) const;
    // The recorded moment cell index shows, in ms of CJXTime (0 when none).
    int64_t PlayMs(int index) const;
    // Largest and smallest played moment of the first count cells.
    std::pair<int64_t, int64_t> Spread(int count) const;
    // Recorded milliseconds cell 0 plays per wall millisecond, measured over a second and a half once a
    // change of speed has settled.
    double MeasuredRate() const;
    // A second of the played day from which channels 1 ... count all record for at least span seconds,
    // -1 when there is none.
    int CommonRecordedSecond(int count, int span, int stream = 2) const;
    CJXTime At(int secondOfDay) const;

    RefPtr<IVMSDataDEV> device;
    QDate m_day;
    std::unique_ptr<QWidget> host;
    PlaybackCellPanel* panel = nullptr;
};
