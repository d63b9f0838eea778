/*
 * Fills the human-body detail form from one snapshot record. The constructor builds the form, sets
 * its captions and registers the two picture labels for double clicks. SetDetail then picks the
 * layout by whether a scene exists, hands the pictures to the base class for decoding and sets the
 * file paths that a double click opens. Rows whose value the device did not report are hidden,
 * caption and value together.
 */
#include "smart/snap/HumanBodyDisplay.h"

#include "smart/snap/SnapRecords.h"
#include "ui_HumanBodyDisplay.h"

#include <QCoreApplication>

namespace {
// The keys from SnapDisplayRules and those written here share the "QObject" context; a key without
// a translation comes back as the key itself.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

HumanBodyDisplay::HumanBodyDisplay(QWidget* parent) : SnapDetailDialog(parent), m_ui(new Ui::HumanBodyDisplay)
{
    // Has to come first: it creates the labels that InitDialog fills and watches.
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("HumanBodyDisplay"));
    InitDialog();
}

HumanBodyDisplay::~HumanBodyDisplay()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete m_ui;
}

void HumanBodyDisplay::InitDialog()
{
    SetTitle(Tr("K6077_BodyDetection"));
    m_ui->labelDeviceNo->setText(Tr("K6854_DeviceNO"));
    m_ui->labelMonitoInfo->setText(Tr("K6827_MonitoInfo"));
    m_ui->labelSnapTime->setText(Tr("K6828_CaptureTime"));
    m_ui->labelSex->setText(Tr("K6829_Gender"));
    m_ui->labelAge->setText(Tr("K6830_AgeRange"));
    m_ui->labelUpColor->setText(Tr("K6856_CoatColor"));
    m_ui->labelDownColor->setText(Tr("K6857_DressColor"));
    // These two rows stay hidden even though ShowTexts fills them. The casts give the braced list
    // one element type.
    for (QWidget* hidden :
         {static_cast<QWidget*>(m_ui->labelDeviceNo), static_cast<QWidget*>(m_ui->labelDeviceNoData),
          static_cast<QWidget*>(m_ui->labelMonitoInfo), static_cast<QWidget*>(m_ui->labelMonitoInfoData)})
        hidden->hide();
    WatchPictures(m_ui->labelPicture, m_ui->labelBigPicture);
}

void HumanBodyDisplay::SetLayoutMode(int mode)
{
    ApplyLayout(SnapDisplayRules::ShapeLayout(mode), m_ui->widgetBigPicture, m_ui->widgetPictureAttr);
}

void HumanBodyDisplay::SetDetail(const HumanSnapRecord* record)
{
    if (!record)
        return;
    // Before the pictures, because ShowScene fits its label to the size the area has at that
    // moment.
    SetLayoutMode(record->scenePicture ? 2 : 1);
    if (record->bodyPicture) {
        ShowObject(m_ui->labelPicture, record->bodyPicture.get());
        m_objectPath = record->bodyPath;
    }
    if (record->scenePicture) {
        ShowScene(m_ui->labelBigPicture, m_ui->widgetBigPicture, record->scenePicture.get(), record->box);
        m_scenePath = record->scenePath;
    }
    ShowTexts(record);
}

void HumanBodyDisplay::ShowTexts(const HumanSnapRecord* record)
{
    m_ui->labelDeviceNoData->setText(record->textA);
    m_ui->labelMonitoInfoData->setText(record->textB);
    m_ui->labelSnapTimeData->setText(record->time);
    m_ui->labelSexData->setText(Tr(SnapDisplayRules::GenderKey(record->gender)));
    // The default of -1 hides the row, so the "K6835_Uncertain" text set above is not seen.
    const bool gender = record->gender == 0 || record->gender == 1;
    m_ui->labelSex->setVisible(gender);
    m_ui->labelSexData->setVisible(gender);
    m_ui->labelAgeData->setText(Tr(SnapDisplayRules::AgeRangeKey(record->age)));
    // Ages of 0 and below count as unknown and hide the row; 25 shows "K6838_Youth".
    m_ui->labelAge->setVisible(record->age > 0);
    m_ui->labelAgeData->setVisible(record->age > 0);
    // the device's colour codes have no names: the rows show the code itself
    const struct
    {
        QLabel* caption;
        QLabel* value;
        int code;
    } colours[] = {{m_ui->labelUpColor, m_ui->labelUpColorData, record->coatColour},
                   {m_ui->labelDownColor, m_ui->labelDownColorData, record->dressColour}};
    for (const auto& colour : colours) {
        // A code of 0 or -1 hides the row and clears its text, so no value of an earlier record
        // stays behind; 7 shows "7".
        colour.caption->setVisible(colour.code > 0);
        colour.value->setVisible(colour.code > 0);
        colour.value->setText(colour.code > 0 ? QString::number(colour.code) : QString());
    }
}
