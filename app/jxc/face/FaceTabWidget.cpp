/*
 * Frames the face module as one page with three tabs. The constructor titles the tabs, then
 * creates the page of each and puts it into that tab's layout; the pages are child widgets, so Qt
 * deletes them with the frame.
 */
#include "face/FaceTabWidget.h"

#include "face/compare/FaceMonitoringTask.h"
#include "face/database/FaceListWidget.h"
#include "face/realtime/PageFaceSmart.h"
#include "ui_FaceTabWidget.h"

#include <QCoreApplication>
#include <QTabBar>

namespace {
const std::set<int> kCategories{10, 1, 3, 5};

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

FaceTabWidget::FaceTabWidget(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), JXCDispatcher(QStringLiteral("FaceTabWidget"), kCategories, Main),
      m_ui(new Ui::FaceTabWidgetClass)
{
    m_ui->setupUi(this);
    SetLabelText(Tr("K8033_FaceSmart"));
    setWindowTitle(Tr("K8033_FaceSmart"));
    const QIcon icon = PageFaceSmart::TabIcon();
    SetIcon(BtnNormal, icon);
    SetIcon(BtnChecked, icon);
    const char* keys[] = {"K9225_ANPR_Realtime", "K6842_FaceDatabase", "K9968_MonitoringTask"};
    // The keys follow the order of the tabs in the form, so moving a tab there means moving its
    // key here.
    for (int tab = 0; tab < 3; ++tab) {
        m_ui->tabWidget->setTabText(tab, Tr(keys[tab]));
        m_ui->tabWidget->setTabToolTip(tab, Tr(keys[tab]));
    }
    m_ui->tabWidget->tabBar()->setElideMode(Qt::ElideRight);
    m_ui->tabWidget->setCurrentIndex(0);
    m_realtime = new PageFaceSmart(kRealtimePageId, this);
    m_database = new FaceListWidget(this);
    m_tasks = new FaceMonitoringTask(this);
    m_ui->gridLayout->addWidget(m_realtime);
    m_ui->gridLayout_3->addWidget(m_database);
    m_ui->gridLayout_4->addWidget(m_tasks);
}

FaceTabWidget::~FaceTabWidget()
{
    // The form object is not a QObject and has no parent, so it has to be deleted by hand.
    delete m_ui;
}

void FaceTabWidget::paintEvent(QPaintEvent*) {}
