#pragma once

#include <QObject>

#include <map>

class CDisplayManager;
class CJXTime;
class IVMSDataGRP;
class RecordSearchManager;

// The search engine of the classic playback page: one request manager per window, created on demand, and
// two without a window (events of every channel, smart second maps). A finished record search of a window
// becomes that window's file list in the player engine; every finished search is reported to the page.
class SearchManager : public QObject
{
    Q_OBJECT

public:
    SearchManager(CDisplayManager* displayManager, int windowCount);
    ~SearchManager() override;

    RecordSearchManager* GetWindowManager(int wnd);
    RecordSearchManager* GetEventManager();
    RecordSearchManager* GetSmartManager();
    bool IsIdle() const;
    bool IsWindowSearching(int wnd) const;
    void SwapWindows(int a, int b);
    // The group's first video item in window wnd, the next ones in the windows after it (as many as there
    // are); 0, or -1 when window wnd cannot search.
    int SearchGroup(IVMSDataGRP* group, int wnd, int type, const CJXTime& begin, const CJXTime& end,
                    int stream, int location, int merge);
    // Tests shorten the workers' report delay.
    void SetReportDelay(int ms) { m_reportDelayMs = ms; }

signals:
    void signalSearchEnd(int ret, int type, int subtype, int wnd);
    void signalSearchStart();

public slots:
    void search_end(int nResult, int type, int subtype, int wnd);

private:
    RecordSearchManager* MakeManager(int wnd, bool relayStart);

    std::map<int, RecordSearchManager*> m_windowManagers;
    RecordSearchManager* m_eventManager = nullptr;
    RecordSearchManager* m_smartManager = nullptr;
    CDisplayManager* m_displayManager;
    int m_windowCount;
    int m_reportDelayMs = -1;
};
