#pragma once

#include "JXBase/CJXTime.h"
#include "JXFSBase/JXFILEAVINFO.h"

#include <QDate>
#include <QWidget>

#include <memory>

class CDisplayManager;
class QModelIndex;
class QTimer;
class RecordSearch;
class SearchManager;
class TimeShaft;
class VideoPanelPlayback;
class WidgetResult;

// The classic playback engine and search in a plain window, until the frame's own page hosts them: the
// search panel and its results on the left, nine windows, and the time axis of the selected window under
// them. A double click on a channel searches and plays it in the selected window; a click on the axis
// seeks that window.
class ClassicTestWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWindows = 9;
    static constexpr int kTickMs = 1000;

    explicit ClassicTestWindow(QWidget* parent = nullptr);
    ~ClassicTestWindow() override;

    CDisplayManager* Engine() const { return m_engine.get(); }
    SearchManager* Search() const { return m_search.get(); }
    RecordSearch* Panel() const { return m_panel; }
    TimeShaft* Axis() const { return m_axis; }
    VideoPanelPlayback* Video() const { return m_video; }
    void SelectWindow(int wnd);
    // Searches and plays the channel item in a window (the search panel's double click does the same).
    void OpenChannel(unsigned chnId, unsigned groupId, int wnd);

signals:
    // A window started playing (0) or failed (its code).
    void sigWindowPlayed(int wnd, int result);

private:
    // A channel or group double-clicked in the panel's tree opens in the selected window.
    void OnTreeDoubleClicked(const QModelIndex& index);
    void OnSearchEnd(int ret, int type, int subtype, int wnd);
    void OnPlayFile(const JXFILEAVINFO& info);
    void ShowWindowOnAxis(int wnd);
    void OnTick();
    static void OnAxisSeek(int32_t window, const struct AxisTime* time, void* user);

    std::unique_ptr<CDisplayManager> m_engine;
    std::unique_ptr<SearchManager> m_search;
    VideoPanelPlayback* m_video = nullptr;
    RecordSearch* m_panel = nullptr;
    TimeShaft* m_axis = nullptr;
    WidgetResult* m_result = nullptr;
    QTimer* m_tick = nullptr;
    QDate m_day;
};
