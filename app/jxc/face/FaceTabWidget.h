#pragma once

#include "base/JXCDispatcher.h"

#include "JXBase/IJXRef.h"
#include "Plimsa/PageBase.h"

class FaceListWidget;
class FaceMonitoringTask;
class PageFaceSmart;
namespace Ui {
class FaceTabWidgetClass;
}

// The face module page: a frame of three tabs, the real-time faces, the face databases and the comparison
// tasks, each a page of its own that reads and registers for what it needs.
class FaceTabWidget : public ZODUD::PageBase, public JXCDispatcher, public CJXObject
{
    Q_OBJECT
public:
    static constexpr int kRealtimePageId = 118;

    explicit FaceTabWidget(int id, QWidget* parent = nullptr);
    ~FaceTabWidget() override;

    PageFaceSmart* GetRealtimePage() const { return m_realtime; }
    FaceListWidget* GetDatabasePage() const { return m_database; }
    FaceMonitoringTask* GetTaskPage() const { return m_tasks; }
    Ui::FaceTabWidgetClass* GetForm() const { return m_ui; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::FaceTabWidgetClass* m_ui;
    PageFaceSmart* m_realtime = nullptr;
    FaceListWidget* m_database = nullptr;
    FaceMonitoringTask* m_tasks = nullptr;
};
