#pragma once

#include "../../window/PanelTestWindow.h"

#include "cell/playback/CellPlaybackParam.h"
#include "cell/video/RecordTimePeriod.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>

class HourStrip;
class PlaybackCell;
class PlaybackCellPanel;
class QComboBox;
class QTimeEdit;
class QTimer;

// A test window around a playback cell panel, standing in for the playback page: it plays a channel's
// recorded day in the selected cell or the first four channels in the first four cells, switches them into
// synchronous play, and its bar pauses, resumes, steps, changes the speed, seeks (a typed time or a click
// on the hour strip under the panel) and marks the recordings with events or smart hits. Like the page, a
// timer walks the cells: it refreshes paused pictures, moves the strip's position and, outside synchronous
// play, feeds the stall check. A status line says what the cells play. Used by the playbackwindow program
// and by the tests that drive it.
class PlaybackWindow : public PanelTestWindow
{
    Q_OBJECT

public:
    static constexpr int kWindowCount = 16;
    static constexpr int kWalkMs = 1000;

    struct Sources
    {
        uint32_t deviceId = 0;
        int channels = 1; // channels 1 ... of the device can be chosen
        QDate day;        // the day played
    };

    explicit PlaybackWindow(const Sources& sources, QWidget* parent = nullptr);

    PlaybackCellPanel* Panel() const { return m_panel; }
    PlaybackCell* SelectedCell() const;
    PlaybackCell* CellAt(int index) const;
    QComboBox* ChannelBox() const { return m_channel; }
    QComboBox* StreamBox() const { return m_stream; }
    QComboBox* SpeedBox() const { return m_speed; }
    QComboBox* HourBox() const { return m_hour; }
    QComboBox* MarksBox() const { return m_marks; }
    QTimeEdit* TimeEdit() const { return m_time; }
    HourStrip* Strip() const { return m_strip; }
    // How often the cells are walked (the page: every second).
    void SetWalkInterval(int ms);
    // "cell 1 | sync 0 | working 4 | state 1 | speed 2 | times 07:08:09,07:08:09,-,- | files 12 |
    // stall 0,0,1,0 | act seek 0 | marks 5"
    QString StatusText() const override;
    // "place <name> <x> <y>" lines: the bar's controls, the cells' centres, the strip's ends.
    QString PlacesText() const;
    CellPlaybackParam ParamOf(int channel) const;
    // The second of the played day a cell shows, -1 when it plays nothing.
    int PlaySecond(int index) const;
    const RecordTimePeriods& Marks() const { return m_marksFound; }
    // The first second of the day from which the four first cells' recordings all run for two minutes
    // (-1 when they do not play or never meet): where a look at synchronous play starts.
    int CommonSecond() const;
    bool IsSearching() const { return m_searching; }

private:
    // The panel's answer to a bar control for the selected cell (all cells in synchronous play), shown in
    // the status line.
    void Act(const QString& what, const std::function<int(int index)>& action);
    void SeekTo(int secondOfDay);
    void WalkCells();
    void ShowSelectedSegments();
    // The marks are read: the search ends and the cell goes back to its place.
    void EndSearch(int index);

    Sources m_sources;
    PlaybackCellPanel* m_panel;
    QComboBox* m_channel;
    QComboBox* m_stream;
    QComboBox* m_speed;
    QComboBox* m_hour;
    QComboBox* m_marks;
    QTimeEdit* m_time;
    HourStrip* m_strip;
    QTimer* m_walk;
    QString m_lastAct;
    RecordTimePeriods m_marksFound;
    bool m_searching = false;
    int m_stripCell = -1; // the cell whose segments the strip shows
};
