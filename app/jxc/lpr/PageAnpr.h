#pragma once

#include "Plimsa/PageBase.h"

class PageLprAlarmRecord;
class PageLprLibraryMgr;
class PageLprMonitorTask;
class PageLprPassRecord;
class PageLprRealtime;
namespace Ui {
class PageAnpr;
}

// The licence-plate page: a container of five tabs (real-time plates, plate libraries, monitor tasks, pass
// records, alarm records); the real-time tab's "more" buttons lead to the record tabs.
class PageAnpr : public ZODUD::PageBase
{
    Q_OBJECT
public:
    enum Tab { kRealtimeTab = 0, kLibraryTab = 1, kMonitorTab = 2, kPassTab = 3, kAlarmTab = 4 };
    // The "more" kinds: the snapshot strip's and the compare column's.
    static constexpr int kMorePass = 1;
    static constexpr int kMoreAlarm = 2;

    explicit PageAnpr(int id, QWidget* parent = nullptr);
    ~PageAnpr() override;

    void OnMoreClicked(int kind);
    PageLprRealtime* GetRealtimeTab() const { return m_realtime; }
    PageLprLibraryMgr* GetLibraryTab() const { return m_library; }
    Ui::PageAnpr* GetForm() const { return m_ui; }
    PageLprMonitorTask* GetMonitorTab() const { return m_monitorTask; }
    PageLprPassRecord* GetPassTab() const { return m_passRecord; }
    PageLprAlarmRecord* GetAlarmTab() const { return m_alarmRecord; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void InitPage();

    Ui::PageAnpr* m_ui;
    PageLprRealtime* m_realtime = nullptr;
    PageLprLibraryMgr* m_library = nullptr;
    PageLprMonitorTask* m_monitorTask = nullptr;
    PageLprPassRecord* m_passRecord = nullptr;
    PageLprAlarmRecord* m_alarmRecord = nullptr;
};
