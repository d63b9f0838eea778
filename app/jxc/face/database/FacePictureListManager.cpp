/*
 * Fills a list widget with one thumbnail widget per face picture and handles edit and delete
 * requests from those thumbnails. The handlers get a picture id and look its row up again, so they
 * do not depend on row positions. An edit ends in updateFaceList, while a delete goes to the
 * device first and then takes the picture out of both the thumbnails and the table.
 */
#include "face/database/FacePictureListManager.h"

#include "face/FaceBusy.h"
#include "face/database/AddFaceWidget.h"
#include "face/database/FaceListModels.h"
#include "face/database/FacePictureRules.h"
#include "face/database/FaceText.h"
#include "face/realtime/FacePictureWidget.h"

#include "Plimsa/MessageBox.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMessageBox>

namespace {
constexpr int kItemWidth = 147;
constexpr int kItemHeight = 260;
} // namespace

FacePictureListManager::FacePictureListManager(QListWidget* list, FaceListModel* table,
                                               FaceListTreeModel* tree, QWidget* page)
    : QObject(page), m_list(list), m_table(table), m_tree(tree), m_page(page)
{
}

void FacePictureListManager::AddPicture(const FacePictureInfo& info)
{
    auto* item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(kItemWidth, kItemHeight));
    auto* widget = new FacePictureWidget();
    widget->SetData(&info);
    m_list->setItemWidget(item, widget);
    connect(widget, &FacePictureWidget::DeletePicture, this, &FacePictureListManager::OnDelPic);
    connect(widget, &FacePictureWidget::EditPicture, this, &FacePictureListManager::OnEditPic);
    // The tick box is found by its object name; without a match the thumbnail still shows, but its
    // ticks never reach thumbCheckChanged.
    if (auto* box = widget->findChild<QCheckBox*>(QStringLiteral("checkBox")))
        connect(box, &QCheckBox::toggled, this, &FacePictureListManager::thumbCheckChanged);
}

void FacePictureListManager::Clear()
{
    m_list->clear();
}

FacePictureWidget* FacePictureListManager::Thumb(int row) const
{
    return qobject_cast<FacePictureWidget*>(m_list->itemWidget(m_list->item(row)));
}

void FacePictureListManager::RemovePicture(int32_t pictureId)
{
    // Runs from the last row down because takeItem moves later rows up: taking row 2 of 5 turns
    // row 3 into row 2, which was already checked. The list gives up ownership of a taken item,
    // hence the delete.
    for (int row = m_list->count() - 1; row >= 0; --row) {
        FacePictureWidget* thumb = Thumb(row);
        if (thumb && thumb->GetPicId() == pictureId)
            delete m_list->takeItem(row);
    }
}

void FacePictureListManager::OnEditPic(int pictureId)
{
    for (int row = 0; row < m_list->count(); ++row) {
        FacePictureWidget* thumb = Thumb(row);
        if (!thumb || thumb->GetPicId() != pictureId)
            continue;
        AddFaceWidget editor(nullptr, AddFaceWidget::kEdit);
        editor.FillFromPicture(*thumb->GetInfo());
        editor.SetDeviceId(static_cast<uint32_t>(m_tree->GetCurrentDevice()));
        editor.SetFaceListId(m_tree->GetCurrentFaceList());
        if (editor.exec() == 1)
            emit updateFaceList();
        // Leaves at the first match, so the loop does not go on over a list that a receiver of
        // updateFaceList may have refilled.
        return;
    }
}

void FacePictureListManager::OnDelPic(int pictureId)
{
    if (ZODUD::MessageBox::Question(nullptr, FaceTr("K4705_Message"), FaceTr("K10191_DeletePicNote")) !=
        QMessageBox::Ok)
        return;
    // The work captures this copy instead of the manager, so a later change of m_cgiUrl cannot
    // redirect the delete.
    const QString url = m_cgiUrl;
    FaceBusy::Run(
        m_page, this,
        [url, pictureId] {
            return FaceBusy::WithSession(
                url, [pictureId](JXCGIHANDLE handle) { return JXCGIDelFacePicture(handle, {pictureId}); });
        },
        [this, pictureId](int result) {
            // On failure both views keep the picture.
            if (result != 0) {
                ZODUD::MessageBox::Warning(nullptr, FaceTr("K4705_Message"), FaceTr("K0515_DeleteFail"));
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
