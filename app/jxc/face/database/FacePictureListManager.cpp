#include "face/database/FacePictureListManager.h"

#include "face/FaceBusy.h"
#include "face/database/AddFaceWidget.h"
#include "face/database/FaceListModels.h"
#include "face/database/FacePictureRules.h"
#include "face/database/FaceText.h"

#include "base/OutsidePicture.h"

#include "Plimsa/MessageBox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kThumbWidth = 135;
constexpr int kThumbHeight = 160;
} // namespace

FaceThumbWidget::FaceThumbWidget(QWidget* parent) : QWidget(parent), m_info(FacePictureRules::EmptyRecord())
{
    setObjectName(QStringLiteral("widget"));
    setStyleSheet(
        QStringLiteral("#widget{border: 1px solid #434343;} #widget:hover{background-color: #434343;}"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("label_image"));
    m_image->setFixedSize(kThumbWidth, kThumbHeight);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("label_name"));
    m_name->setTextFormat(Qt::PlainText);
    m_idNumber = new QLabel(this);
    m_idNumber->setObjectName(QStringLiteral("label_idno"));
    m_idNumber->setTextFormat(Qt::PlainText);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("label_state"));
    auto* buttons = new QHBoxLayout();
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("checkBox"));
    m_edit = new QToolButton(this);
    m_edit->setObjectName(QStringLiteral("toolButton_Edit"));
    m_edit->setIcon(QIcon(QStringLiteral(":res/default/image/anpr/edit.png")));
    m_edit->setToolTip(FaceTr("K6936_Modify"));
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("toolButton_Delete"));
    m_delete->setIcon(QIcon(QStringLiteral(":res/default/image/anpr/delete.png")));
    m_delete->setToolTip(FaceTr("K0008_Delete"));
    buttons->addWidget(m_check);
    buttons->addStretch();
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    layout->addWidget(m_image);
    layout->addWidget(m_name);
    layout->addWidget(m_idNumber);
    layout->addWidget(m_state);
    layout->addLayout(buttons);
    connect(m_edit, &QToolButton::clicked, this, [this] { emit EditPicture(m_info.id); });
    connect(m_delete, &QToolButton::clicked, this, [this] { emit DeletePicture(m_info.id); });
}

QImage FaceThumbWidget::Thumbnail(const uint8_t* jpeg, int size)
{
    if (!jpeg || size <= 0)
        return QImage();
    const QImage image =
        OutsidePicture::DecodeRaw(jpeg, size, QSize(kThumbWidth, kThumbHeight), Qt::KeepAspectRatio);
    return image.isNull()
               ? image
               : image.scaled(kThumbWidth, kThumbHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void FaceThumbWidget::SetData(const FacePictureInfo* info, const QImage& thumb)
{
    if (!info)
        return;
    m_info = *info;
    m_picture = info->picture && info->pictureSize > 0
                    ? QByteArray(reinterpret_cast<const char*>(info->picture), info->pictureSize)
                    : QByteArray();
    m_info.picture = m_picture.isEmpty() ? nullptr : reinterpret_cast<const uint8_t*>(m_picture.constData());
    if (!thumb.isNull())
        m_image->setPixmap(QPixmap::fromImage(thumb));
    m_name->setText(FacePictureRules::Text(m_info.name));
    m_idNumber->setText(FacePictureRules::Text(m_info.idNumber));
    const QString state = FacePictureRules::ThumbnailStateKey(m_info.modelState);
    if (!state.isEmpty())
        m_state->setText(FaceTr(state));
}

bool FaceThumbWidget::IsChecked() const
{
    return m_check->isChecked();
}

FacePictureListManager::FacePictureListManager(QListWidget* list, FaceListModel* table,
                                               FaceListTreeModel* tree, QWidget* page)
    : QObject(page), m_list(list), m_table(table), m_tree(tree), m_page(page)
{
}

void FacePictureListManager::SetDevice(uint32_t deviceId, const QString& cgiUrl)
{
    m_deviceId = deviceId;
    m_cgiUrl = cgiUrl;
}

void FacePictureListManager::AddPicture(const FacePictureInfo& info, const QImage& thumb)
{
    auto* item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(147, 260));
    auto* widget = new FaceThumbWidget();
    widget->SetData(&info, thumb);
    m_list->setItemWidget(item, widget);
    connect(widget, &FaceThumbWidget::DeletePicture, this, &FacePictureListManager::OnDelPic);
    connect(widget, &FaceThumbWidget::EditPicture, this, &FacePictureListManager::OnEditPic);
}

void FacePictureListManager::Clear()
{
    m_list->clear();
}

FaceThumbWidget* FacePictureListManager::Thumb(int row) const
{
    return qobject_cast<FaceThumbWidget*>(m_list->itemWidget(m_list->item(row)));
}

void FacePictureListManager::RemovePicture(int32_t pictureId)
{
    for (int row = m_list->count() - 1; row >= 0; --row) {
        FaceThumbWidget* thumb = Thumb(row);
        if (thumb && thumb->GetPicId() == pictureId)
            delete m_list->takeItem(row);
    }
}

void FacePictureListManager::OnEditPic(int pictureId)
{
    for (int row = 0; row < m_list->count(); ++row) {
        FaceThumbWidget* thumb = Thumb(row);
        if (!thumb || thumb->GetPicId() != pictureId)
            continue;
        AddFaceWidget editor(m_page, AddFaceWidget::kEdit);
        editor.FillFromPicture(*thumb->GetInfo());
        editor.SetDeviceId(static_cast<uint32_t>(m_tree->GetCurrentDevice()));
        editor.SetFaceListId(m_tree->GetCurrentFaceList());
        if (editor.exec() == 1)
            emit updateFaceList();
        return;
    }
}

void FacePictureListManager::OnDelPic(int pictureId)
{
    if (ZODUD::MessageBox::Question(m_page, FaceTr("K4705_Message"), FaceTr("K10191_DeletePicNote")) !=
        QMessageBox::Ok)
        return;
    const QString url = m_cgiUrl;
    FaceBusy::Run(
        m_page, this,
        [url, pictureId] {
            return FaceBusy::WithSession(
                url, [pictureId](JXCGIHANDLE handle) { return JXCGIDelFacePicture(handle, {pictureId}); });
        },
        [this, pictureId](int result) {
            if (result != 0) {
                ZODUD::MessageBox::Warning(m_page, FaceTr("K4705_Message"), FaceTr("K0515_DeleteFail"));
                return;
            }
            RemovePicture(pictureId);
            for (int row = 0; row < m_table->GetRowCount(); ++row) {
                auto* record = dynamic_cast<IVMSDataFacePic*>(m_table->GetRowData(row));
                if (record && record->GetPicId() == pictureId) {
                    m_table->RemoveRow(row);
                    break;
                }
            }
        });
}
