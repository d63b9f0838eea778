#pragma once

#include "../../window/PanelTestWindow.h"

#include "cell/playback/CellPlaybackParam.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>

class QComboBox;
class QTimeEdit;
class SamplePlaybackCell;
class SamplePlaybackPanel;

// A test window around a panel of playback cells, standing in for the playback page: it plays a channel's
// recorded day in the selected cell, and its bar pauses, resumes, steps, changes the speed and seeks to a
// time typed into its time field, and marks the day's recordings with events or smart hits; the cells'
// menus cut clips and download recordings. A status line
// says what the selected cell plays. Used by the playbackwindow program and by the tests that drive it.
class PlaybackWindow : public PanelTestWindow
{
    Q_OBJECT

public:
    struct Sources
    {
        uint32_t deviceId = 0;
        int channels = 1; // channels 1 ... of the device can be chosen
        QDate day;        // the day played
    };

    explicit PlaybackWindow(const Sources& sources, QWidget* parent = nullptr);

    SamplePlaybackPanel* Panel() const { return m_panel; }
    SamplePlaybackCell* SelectedCell() const;
    QComboBox* ChannelBox() const { return m_channel; }
    QComboBox* StreamBox() const { return m_stream; }
    QComboBox* SpeedBox() const { return m_speed; }
    QComboBox* MarksBox() const { return m_marks; }
    QTimeEdit* TimeEdit() const { return m_time; }
    // "cell 1 | working 1 | state 1 | speed 2 | time 07:08:09 | files 12 | file <name> | act step 0 |
    // written 1 | downloading 0 | marks 5 | error <text>"
    QString StatusText() const override;
    // "place <name> <x> <y>" lines: the bar's controls and the cells' centres, on the screen.
    QString PlacesText() const;
    CellPlaybackParam ParamOf(int channel) const;

private:
    // The selected cell's answer to a bar control, shown in the status line.
    void Act(const QString& what, const std::function<int(SamplePlaybackCell*)>& action);

    Sources m_sources;
    SamplePlaybackPanel* m_panel;
    QComboBox* m_channel;
    QComboBox* m_stream;
    QComboBox* m_speed;
    QComboBox* m_marks;
    QTimeEdit* m_time;
    QString m_lastAct;
};
