/*
 * Fills one tile of the detection list from a result record. SetResult stores the place and the
 * record, names the object by its kind and, for a known kind, adds the picture and the time. The
 * details button then sends the stored place out through signalShowDetails, so the receiver can
 * find the result by it.
 */
#include "smart/detect/RealtimeResult.h"

#include "smart/records/ISmartInfo.h"
#include "smart/records/SmartResultAccess.h"
#include "ui_RealtimeResult.h"

#include "JXBase/CJXTime.h"
#include "Plimsa/DAVIrovude.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QCoreApplication>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

QPixmap Picture(const char* path)
{
    return QPixmap(DAVIrovude::FindImage(QLatin1String(path)));
}
} // namespace

RealtimeResult::RealtimeResult(QWidget* parent) : QWidget(parent), m_ui(new Ui::RealtimeResultClass)
{
    m_ui->setupUi(this);
    m_ui->detailBtn->setText(Tr("K9238_ANPR_Details"));
    m_ui->addrImg->setPixmap(Picture(":res/default/image/face/camera.png"));
    m_ui->timeImg->setPixmap(Picture(":res/default/image/face/time.png"));
    m_ui->objImg->setPixmap(Picture(":res/default/image/smart/target_normal.png"));
    connect(m_ui->detailBtn, &QPushButton::clicked, this, &RealtimeResult::OnShowDetails);
}

RealtimeResult::~RealtimeResult()
{
    delete m_ui;
}

void RealtimeResult::SetResult(int place, ISmartInfo* result, const QImage& thumbnail)
{
    if (!result)
        return;
    m_place = place;
    // Held as a plain pointer with no reference taken, so the record has to stay alive as long as
    // GetResult may be used.
    m_result = result;
    bool scene = true;
    switch (result->GetKind()) {
    case SMART_KIND_FACE:
        m_ui->objLbl->setText(Tr("K8031_Face"));
        break;
    case SMART_KIND_HUMAN:
        m_ui->objLbl->setText(Tr("K10521_Human"));
        break;
    case SMART_KIND_VEHICLE:
        m_ui->objLbl->setText(Tr("K10522_Vehicle"));
        break;
    default:
        // Another kind still gets its channel name below, but no picture and no time.
        scene = false;
        break;
    }
    m_ui->addrLbl->setText(result->GetChnName());
    if (!scene)
        return;
    // the list decoded the thumbnail off the GUI thread; a refused picture has none
    if (SmartResultAccess::ScenePicture(result))
        m_ui->imgLbl->setPixmap(QPixmap::fromImage(thumbnail));
    CJXTime time;
    if (SmartResultAccess::DetectionTime(result, &time))
        m_ui->timeLbl->setText(SmartResultAccess::TimeText(time));
}

void RealtimeResult::OnShowDetails()
{
    emit signalShowDetails(m_place);
}
