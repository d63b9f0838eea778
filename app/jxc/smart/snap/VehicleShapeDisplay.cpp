/*
 * Fills the vehicle detail form from one snapshot record. The constructor prepares captions and
 * double clicks; SetDetail chooses the layout, starts the decoding of the pictures through the
 * base class and then sets the texts.
 */
#include "smart/snap/VehicleShapeDisplay.h"

#include "smart/snap/SnapRecords.h"
#include "ui_VehicleShapeDisplay.h"

#include <QCoreApplication>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

VehicleShapeDisplay::VehicleShapeDisplay(QWidget* parent)
    : SnapDetailDialog(parent), m_ui(new Ui::VehicleShapeDisplay)
{
    // Creates the labels used by the rest of the constructor, so it comes first.
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("VehicleShapeDisplay"));
    SetTitle(Tr("K8034_VehicleShapeDetection"));
    m_ui->labelDeviceNo->setText(Tr("K6854_DeviceNO"));
    m_ui->labelMonitoInfo->setText(Tr("K6827_MonitoInfo"));
    m_ui->labelSnapTime->setText(Tr("K6828_CaptureTime"));
    // Hidden for good, though ShowTexts still fills the two data labels.
    for (QWidget* hidden :
         {static_cast<QWidget*>(m_ui->labelDeviceNo), static_cast<QWidget*>(m_ui->labelDeviceNoData),
          static_cast<QWidget*>(m_ui->labelMonitoInfo), static_cast<QWidget*>(m_ui->labelMonitoInfoData)})
        hidden->hide();
    WatchPictures(m_ui->labelPicture, m_ui->labelBigPicture);
}

VehicleShapeDisplay::~VehicleShapeDisplay()
{
    // The widgets belong to the dialog; only the struct pointing to them is freed here.
    delete m_ui;
}

void VehicleShapeDisplay::SetLayoutMode(int mode)
{
    ApplyLayout(SnapDisplayRules::ShapeLayout(mode), m_ui->widgetBigPicture, m_ui->widgetPictureAttr);
}

void VehicleShapeDisplay::SetDetail(const VehicleSnapRecord* record)
{
    if (!record)
        return;
    // Mode 2 gives the scene area its size, which ShowScene reads below, so the layout goes first.
    SetLayoutMode(record->scenePicture ? 2 : 1);
    if (record->objectPicture) {
        ShowObject(m_ui->labelPicture, record->objectPicture.get());
        // The path is set together with its picture, so a double click opens the file of the
        // picture handed over.
        m_objectPath = record->objectPath;
    }
    if (record->scenePicture) {
        ShowScene(m_ui->labelBigPicture, m_ui->widgetBigPicture, record->scenePicture.get(), record->box);
        m_scenePath = record->scenePath;
    }
    ShowTexts(record);
}

void VehicleShapeDisplay::ShowTexts(const VehicleSnapRecord* record)
{
    m_ui->labelDeviceNoData->setText(record->textA);
    m_ui->labelMonitoInfoData->setText(record->textB);
    m_ui->labelSnapTimeData->setText(record->time);
}
