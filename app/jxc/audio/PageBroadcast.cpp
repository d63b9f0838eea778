/*
 * Builds the audio page by creating the talk and broadcast pages and placing each in the layout of
 * its tab. The two pages do not know each other: this class links them with one signal connection
 * and otherwise only sets tab texts, label and icon.
 */
#include "audio/PageBroadcast.h"

#include "ui_PageBroadcast.h"

#include "audio/PageBroadcastCtrl.h"
#include "audio/PageTwowayAudio.h"

#include "Plimsa/DAVIrovude.h"

#include <QCoreApplication>
#include <QTabBar>

namespace {
constexpr int kIconX = 90;
constexpr int kIconSize = 30;
const char kIconPath[] = "image/broadcast/broadcast_small.png";

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

PageBroadcast::PageBroadcast(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), JXCDispatcher(QStringLiteral("PageBroadcast"), {}, Main),
      m_ui(std::make_unique<Ui::PageBroadcast>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("PageBroadcast"));
    m_ui->tabWidget->setTabText(0, Tr("K9856_TwoWayAudio"));
    m_ui->tabWidget->setTabToolTip(0, Tr("K9856_TwoWayAudio"));
    m_ui->tabWidget->setTabText(1, Tr("K9290_Broadcast_Broadcast"));
    m_ui->tabWidget->setTabToolTip(1, Tr("K9290_Broadcast_Broadcast"));
    m_ui->tabWidget->tabBar()->setElideMode(Qt::ElideRight);
    // a channel dragged from the broadcast tree over the talk tab opens it, to be dropped on its picture
    m_ui->tabWidget->tabBar()->setChangeCurrentOnDrag(true);
    m_ui->tabWidget->tabBar()->setAcceptDrops(true);

    m_talk = new PageTwowayAudio(-1, this);
    m_broadcast = new PageBroadcastCtrl(-1, this);
    PageBroadcastCtrl* broadcast = m_broadcast;
    // The direct connection makes StopBroadcast finish before the talk page's emit returns, so the
    // talk goes on only after the broadcast has ended. With m_talk as context, the connection goes
    // when the talk page does.
    connect(
        m_talk, &PageTwowayAudio::sigStopBroadcast, m_talk, [broadcast] { broadcast->StopBroadcast(); },
        Qt::DirectConnection);
    m_ui->gridLayout_2->addWidget(m_talk);
    m_ui->gridLayout_3->addWidget(m_broadcast);

    SetLabelText(Tr("K9290_Broadcast_Broadcast"));
    const QIcon icon = DAVIrovude::clip(kIconX, 0, kIconSize, kIconSize,
                                        DAVIrovude::GetStyleFolder() + QLatin1String(kIconPath));
    SetIcon(BtnNormal, icon);
    SetIcon(BtnChecked, icon);
}

// Defaulted here because deleting the unique_ptr needs the complete Ui::PageBroadcast, which the
// header only declares.
PageBroadcast::~PageBroadcast() = default;
