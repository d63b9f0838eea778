#include "face/FaceTabWidget.h"

#include "face/compare/FaceMonitoringTask.h"
#include "face/database/FaceListWidget.h"

#include "face/database/FaceText.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

FaceTabWidget::FaceTabWidget(int id, QWidget* parent) : ZODUD::PageBase(id, parent)
{
    setObjectName(QStringLiteral("FaceTabWidget"));
    SetLabelText(FaceTr("K8033_FaceSmart"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabWidget"));
    // the realtime face page joins as the first tab when it is built
    auto* realtime = new QLabel(FaceTr("K8033_FaceSmart"), tabs);
    realtime->setObjectName(QStringLiteral("tabRealtime"));
    realtime->setAlignment(Qt::AlignCenter);
    tabs->addTab(realtime, FaceTr("K8033_FaceSmart"));
    auto* database = new FaceListWidget(tabs);
    tabs->addTab(database, FaceTr("K6842_FaceDatabase"));
    auto* tasks = new FaceMonitoringTask(tabs);
    const int taskTab = tabs->addTab(tasks, FaceTr("K9968_MonitoringTask"));
    tabs->setTabToolTip(taskTab, FaceTr("K9968_MonitoringTask"));
    layout->addWidget(tabs);
}
