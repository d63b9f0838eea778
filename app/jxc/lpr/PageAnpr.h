#pragma once

#include "Plimsa/PageBase.h"

class PageLprLibraryMgr;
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void InitPage();

    Ui::PageAnpr* m_ui;
    PageLprRealtime* m_realtime = nullptr;
    PageLprLibraryMgr* m_library = nullptr;
};
