/*
 * Builds the plate page: the form supplies the tab widget, and InitPage names the tabs and puts
 * five page objects into the form's layouts. The pages are children of this widget, so Qt deletes
 * them with it. After that, the real-time page's signal makes this page switch to a record tab.
 */
#include "lpr/PageAnpr.h"

#include "lpr/library/PageLprLibraryMgr.h"
#include "lpr/monitor/PageLprMonitorTask.h"
#include "lpr/passrecords/PageLprRecord.h"
#include "lpr/realtime/PageLprRealtime.h"
#include "ui_PageAnpr.h"

#include "Plimsa/DAVIrovude.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>

namespace {
constexpr int kIconX = 210;
constexpr int kIconSize = 30;
constexpr int kTabPageId = -1;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

PageAnpr::PageAnpr(int id, QWidget* parent) : ZODUD::PageBase(id, parent), m_ui(new Ui::PageAnpr)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("PageAnpr"));
    InitPage();
}

PageAnpr::~PageAnpr()
{
    // Frees only the form's struct of pointers; the widgets belong to the Qt parent tree.
    delete m_ui;
}

void PageAnpr::InitPage()
{
    SetLabelText(Tr("K9224_ANPR_ANPR"));
    setWindowTitle(Tr("K9224_ANPR_ANPR"));
    SetTabIcon(kIconX, kIconSize);
    // The keys stand in the order of enum Tab. The loop runs to the form's tab count, so a tab
    // added there needs a key here.
    const char* const keys[] = {"K9225_ANPR_Realtime", "K10769_LicensePlateDatabase", "K10772_LPC",
                                "K9226_ANPR_Pass", "K10771_AlarmRecords"};
    for (int tab = 0; tab < m_ui->tabWidget->count(); ++tab) {
        m_ui->tabWidget->setTabText(tab, Tr(keys[tab]));
        m_ui->tabWidget->setTabToolTip(tab, Tr(keys[tab]));
    }
    m_ui->tabWidget->tabBar()->setElideMode(Qt::ElideRight);
    m_realtime = new PageLprRealtime(kTabPageId, this);
    m_ui->gridLayout_3->addWidget(m_realtime);
    m_library = new PageLprLibraryMgr(kTabPageId, this);
    m_ui->gridLayout_2->addWidget(m_library);
    m_monitorTask = new PageLprMonitorTask(kTabPageId, this);
    m_ui->gridLayout_4->addWidget(m_monitorTask);
    m_passRecord = new PageLprPassRecord(kTabPageId, this);
    m_ui->gridLayout_5->addWidget(m_passRecord);
    m_alarmRecord = new PageLprAlarmRecord(kTabPageId, this);
    m_ui->gridLayout_6->addWidget(m_alarmRecord);
    connect(m_realtime, &PageLprRealtime::sigMoreClicked, this, &PageAnpr::OnMoreClicked);
}

// Kind 1 opens tab 3 and kind 2 opens tab 4; another kind leaves the current tab.
void PageAnpr::OnMoreClicked(int kind)
{
    if (kind == kMorePass)
        m_ui->tabWidget->setCurrentIndex(kPassTab);
    else if (kind == kMoreAlarm)
        m_ui->tabWidget->setCurrentIndex(kAlarmTab);
}

void PageAnpr::paintEvent(QPaintEvent*)
{
    // Draws the background through the style, so one set in a style sheet shows on this custom
    // widget.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
