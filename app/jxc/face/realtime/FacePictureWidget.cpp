/*
 * Shows one face database record and reports edit and delete clicks by the record's id. SetData
 * copies the record and its picture bytes first, then starts the decoding through m_loader and
 * fills the texts at once, so the picture may appear after them.
 */
#include "face/realtime/FacePictureWidget.h"

#include "base/PictureLoader.h"
#include "ui_FacePictureWidget.h"

#include "ZOZizIRI/JXCGIFields.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

#include <cstring>

namespace {
constexpr int32_t kUnmodelled = 0;
constexpr int32_t kModelled = 1;
constexpr int32_t kModelFailed = 2;
constexpr int kMaxPictureBytes = 4 * 1024 * 1024; // the largest picture a database takes
} // namespace

FacePictureWidget::FacePictureWidget(QWidget* parent)
    : QWidget(parent), m_ui(new Ui::FacePictureWidgetClass), m_loader(new PictureLoader(this))
{
    m_ui->setupUi(this);
    setStyleSheet(
        QStringLiteral("#widget{border: 1px solid #434343;} #widget:hover{background-color: #434343;}"));
}

FacePictureWidget::~FacePictureWidget()
{
    delete m_ui;
}

QString FacePictureWidget::ModelStateText(int32_t state)
{
    switch (state) {
    case kUnmodelled:
        return QCoreApplication::translate("QObject", "K6965_Unmodeled");
    case kModelled:
        return QCoreApplication::translate("QObject", "K6964_ModelingSuccess");
    case kModelFailed:
        return QCoreApplication::translate("QObject", "K6966_ModelingFail");
    default:
        return QString();
    }
}

void FacePictureWidget::SetData(const FacePictureRecord* record)
{
    if (!record)
        return;
    m_record = *record;
    // the bytes the record points to belong to the page's result list: the tile keeps a copy
    const int size =
        record->jpeg && record->jpegSize > 0 && record->jpegSize <= kMaxPictureBytes ? record->jpegSize : 0;
    // The size is forced to 0 for a missing, negative or oversized picture: QByteArray would take
    // a negative size as a request to search for a NUL. Otherwise the bytes are copied.
    m_picture = QByteArray(reinterpret_cast<const char*>(record->jpeg), size);
    // Points into m_picture, so the two must change together; constData() gives the address
    // without detaching the array.
    m_record.jpeg = size > 0 ? reinterpret_cast<const uint8_t*>(m_picture.constData()) : nullptr;
    m_record.jpegSize = size;

    // A tile may be given another record, and the former face must not stand beside the new name
    // while decoding runs.
    m_ui->pictureLabel->setPixmap(QPixmap());
    // The lambda holds its own reference to the bytes, so a later SetData that replaces m_picture
    // does not take them away during decoding.
    m_loader->Run(
        [bytes = m_picture] {
            const QImage image =
                OutsidePicture::Decode(bytes, QSize(kPictureWidth, kPictureHeight), Qt::IgnoreAspectRatio);
            return image.isNull() ? image
                                  : image.scaled(kPictureWidth, kPictureHeight, Qt::IgnoreAspectRatio,
                                                 Qt::FastTransformation);
        },
        [this](const QImage& image) { m_ui->pictureLabel->setPixmap(QPixmap::fromImage(image)); });
    m_ui->nameLabel->setText(QString::fromUtf8(JXCGIFieldText(m_record.name)));
    m_ui->idNoLabel->setText(QString::fromUtf8(JXCGIFieldText(m_record.idNumber)));
    const QString state = ModelStateText(m_record.state);
    // A state without a text leaves the label as it was.
    if (!state.isNull())
        m_ui->modelResultLabel->setText(state);
}

bool FacePictureWidget::IsChecked() const
{
    return m_ui->checkBox->isChecked();
}

// Found by its name through Qt's on_object_signal convention: renaming the button or the slot
// breaks the connection without a compile error.
void FacePictureWidget::on_toolButton_Edit_clicked()
{
    emit EditPicture(m_record.id);
}

void FacePictureWidget::on_toolButton_Delete_clicked()
{
    emit DeletePicture(m_record.id);
}
