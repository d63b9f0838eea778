// The result views of the face search page: a paged table or thumbnails, the selection kept across pages and
// views, and the details of a clicked result.
#include "face/FaceSmartSearch.h"

#include "face/search/FaceSearchRules.h"
#include "ui_FaceSmartSearch.h"

#include "Plimsa/TableWidget.h"
#include "Plimsa/pictureWidget.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QListWidgetItem>

using namespace FaceSearchRules;

namespace {
constexpr int kRowHeight = 30;
constexpr int kTileWidth = 135;
constexpr int kTileHeight = 200;
// The picture takes 160 of the tile's 200 pixels of height, which leaves 40 for the rest of the
// tile.
constexpr int kTilePictureHeight = 160;
constexpr int kCompareWidth = 110;
constexpr int kCompareHeight = 130;

// Keys are looked up in the translation context "QObject"; a key without a translation comes back
// as its own text.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The item has no owner yet; the table takes it over in setItem, so each cell needs an item of its
// own.
QTableWidgetItem* Cell(const QString& text)
{
    auto* cell = new QTableWidgetItem(text);
    cell->setTextAlignment(Qt::AlignCenter);
    return cell;
}

} // namespace

QPixmap FaceSmartSearch::Decode(const FaceSearchResult& record) const
{
    return QPixmap::fromImage(m_session->Thumbnail(&record));
}

// Id 1 is the table, any other id the thumbnails. The chosen view is rebuilt from m_page and
// m_selection, because ticks and page changes made in one view are not written to the hidden one.
// The separate all-select box goes with the thumbnails; the table has its own in the header.
void FaceSmartSearch::GroupBtnClicked(int id)
{
    const bool table = id == 1;
    m_ui->listResult->setVisible(table);
    m_ui->listWidget->setVisible(!table);
    m_ui->checkBox_allSelect->setVisible(!table);
    if (table)
        ShowTablePage();
    else
        ShowThumbnailPage();
}

void FaceSmartSearch::OnbtnFirstPage()
{
    m_page = 1;
    ShowResultPage();
}

void FaceSmartSearch::OnbtnPrePage()
{
    m_page = qMax(1, m_page - 1);
    ShowResultPage();
}

void FaceSmartSearch::OnbtnNextPage()
{
    // Held at the last page: on page 3 of 3, qMin(3, 4) stays at 3.
    m_page = qMin(m_pageCount, m_page + 1);
    ShowResultPage();
}

void FaceSmartSearch::OnbtnLastPage()
{
    m_page = m_pageCount;
    ShowResultPage();
}

// The paging slots set m_page first and then come here, since the label, the buttons and the range
// of rows are worked out from it. Just the view in use is filled; GroupBtnClicked fills the other
// when it is chosen.
void FaceSmartSearch::ShowResultPage()
{
    UpdatePaging();
    if (m_viewGroup->checkedId() == 1)
        ShowTablePage();
    else
        ShowThumbnailPage();
}

void FaceSmartSearch::UpdatePaging()
{
    m_ui->labelPageNum->setText(QStringLiteral("%1/%2").arg(m_page).arg(m_pageCount));
    const PagingButtons buttons = Buttons(m_page, m_pageCount);
    m_ui->btnFirstPage->setEnabled(buttons.first);
    m_ui->btnPrePage->setEnabled(buttons.previous);
    m_ui->btnNextPage->setEnabled(buttons.next);
    m_ui->btnLastPage->setEnabled(buttons.last);
}

// ShowTablePage stores with each row the pointer that m_results holds, so the result can be
// matched by address against m_selection.
FaceSearchResult* FaceSmartSearch::RowRecord(int row) const
{
    return static_cast<FaceSearchResult*>(m_ui->listResult->GetItemPointer(row));
}

// Adding a record already selected, or removing one that is not, changes nothing, so callers can
// pass on the state of a box without knowing whether it changed.
void FaceSmartSearch::Select(FaceSearchResult* record, bool selected)
{
    if (!record)
        return;
    if (selected && !m_selection.contains(record))
        m_selection.append(record);
    else if (!selected)
        m_selection.removeAll(record);
}

void FaceSmartSearch::ShowTablePage()
{
    TableWidget* table = m_ui->listResult;
    if (m_results->isEmpty())
        return;
    // Filling the cells would otherwise announce each item as a change. Signals come back on
    // before selectRow, so the selection of the first row is still announced.
    table->blockSignals(true);
    // This deletes the old items together with their boxes; the ticks survive because m_selection
    // holds them, not the table.
    table->setRowCount(0);
    table->SetHeadCtrlCheck(0);
    const int first = PageFirst(m_page);
    const int rows = PageRows(m_page, m_results->size());
    // False for a page without rows; otherwise it stays true as long as each row so far is
    // selected, and it sets the header box at the end.
    bool all = rows > 0;
    for (int r = 0; r < rows; ++r) {
        const int i = first + r;
        FaceSearchResult* record = m_results->at(i);
        table->setRowCount(r + 1);
        table->setRowHeight(r, kRowHeight);
        // Numbers run on across pages: the record at index 20 is shown as 21, whatever its row.
        QTableWidgetItem* number = Cell(QString::number(i + 1));
        number->setFlags(number->flags() | Qt::ItemIsUserCheckable);
        const bool selected = m_selection.contains(record);
        number->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
        all = all && selected;
        table->setItem(r, 0, number);
        table->SetItemData(r, record);
        table->setItem(r, 1, Cell(m_session->GetDeviceName()));
        // Channels count from 0 in the record and from 1 on screen, so channel 0 is shown as 1.
        table->setItem(r, 2,
                       Cell(QStringLiteral("%1%2")
                                .arg(Tr("K0478_Channel"))
                                .arg(ResultChannel(*record, m_searchKind) + 1)));
        table->setItem(r, 3, Cell(TimeText(ResultTime(*record, m_searchKind))));
        table->setItem(r, 4,
                       Cell(m_searchKind == kSearchKindSample ? SimilarityText(record->picture.similarity)
                                                              : QStringLiteral("-")));
    }
    table->blockSignals(false);
    if (table->rowCount() > 0) {
        table->selectRow(0);
        table->SetHeadCtrlCheck(all ? 2 : 0);
    }
}

void FaceSmartSearch::ShowThumbnailPage()
{
    QListWidget* list = m_ui->listWidget;
    if (m_results->isEmpty())
        return;
    list->clear();
    m_ui->checkBox_allSelect->setChecked(false);
    const int first = PageFirst(m_page);
    const int rows = PageRows(m_page, m_results->size());
    for (int i = first; i < first + rows; ++i) {
        FaceSearchResult* record = m_results->at(i);
        auto* item = new QListWidgetItem(list);
        item->setSizeHint(QSize(kTileWidth, kTileHeight));
        // Created without a parent: setItemWidget below gives the tile to the list, which deletes
        // it along with its item.
        auto* tile = new pictureWidget;
        tile->setPictureSize(QSize(kTileWidth, kTilePictureHeight));
        // Stretched to the full 135 x 160 without keeping the aspect, unlike the pictures in
        // ShowComparison.
        tile->setPixmap(Decode(*record).scaled(kTileWidth, kTilePictureHeight, Qt::IgnoreAspectRatio));
        tile->setInfo(TimeText(ResultTime(*record, m_searchKind)));
        tile->setData(record);
        tile->select(true);
        // The id is the index in the whole of m_results, not the place on the page; OnCheckState
        // finds the record by it.
        tile->setPicId(i);
        tile->setChecked(m_selection.contains(record));
        list->setItemWidget(item, tile);
        // Connected after setChecked, so that restoring a tick does not run OnCheckState while the
        // page is half built.
        connect(tile, &pictureWidget::checkState, this, &FaceSmartSearch::OnCheckState);
    }
    if (list->count() > 0) {
        list->setCurrentRow(0);
        UpdateAllSelectBox();
    }
}

// The loop ends at the first tile without a tick, and an empty list counts as not ticked.
// QCheckBox::setChecked does not emit clicked, so a slot tied to that signal is not run from here
// and the tiles keep their states.
void FaceSmartSearch::UpdateAllSelectBox()
{
    QListWidget* list = m_ui->listWidget;
    bool all = list->count() > 0;
    for (int i = 0; i < list->count() && all; ++i) {
        const auto* tile = qobject_cast<pictureWidget*>(list->itemWidget(list->item(i)));
        all = tile && tile->isChecked();
    }
    m_ui->checkBox_allSelect->setChecked(all);
}

// Column 0 is the one with the boxes. A click there that leaves the box as it was applies the same
// state again, which Select tolerates.
void FaceSmartSearch::OnTableItemClicked(QTableWidgetItem* item)
{
    if (!item || item->column() != 0)
        return;
    Select(RowRecord(item->row()), item->checkState() == Qt::Checked);
    bool all = m_ui->listResult->rowCount() > 0;
    for (int row = 0; row < m_ui->listResult->rowCount() && all; ++row)
        all = m_ui->listResult->item(row, 0)->checkState() == Qt::Checked;
    m_ui->listResult->SetHeadCtrlCheck(all ? 2 : 0);
}

// The header reports -1 for ticked and 0 for unticked, unlike the 2 and 0 given to
// SetHeadCtrlCheck. Records on other pages keep their place in the selection.
void FaceSmartSearch::OnTableRowSelection(int state)
{
    // the header box has already set every row: all of the page's records join or leave the selection
    if (state != -1 && state != 0)
        return;
    for (int row = 0; row < m_ui->listResult->rowCount(); ++row)
        Select(RowRecord(row), state == -1);
}

// A partly checked state changes nothing in the selection, and an id outside m_results is ignored,
// though the all-select box is still brought up to date.
void FaceSmartSearch::OnCheckState(int picId, int state, QPixmap*, pictureWidget*)
{
    if (picId >= 0 && picId < m_results->size()) {
        if (state == Qt::Checked)
            Select(m_results->at(picId), true);
        else if (state == Qt::Unchecked)
            Select(m_results->at(picId), false);
    }
    UpdateAllSelectBox();
}

// m_selection is not written here: it relies on the checkState signal of each tile, which
// OnCheckState turns into a change of the selection.
void FaceSmartSearch::OnCheckBoxAllSelectClicked(bool checked)
{
    QListWidget* list = m_ui->listWidget;
    for (int i = 0; i < list->count(); ++i) {
        if (auto* tile = qobject_cast<pictureWidget*>(list->itemWidget(list->item(i))))
            tile->setCheckState(checked);
    }
}

void FaceSmartSearch::on_clickedTableListItem(QTableWidgetItem* item)
{
    if (item)
        ShowDetails(RowRecord(item->row()));
}

void FaceSmartSearch::on_clickedListWidgetItem(QListWidgetItem* item)
{
    const auto* tile = item ? qobject_cast<pictureWidget*>(m_ui->listWidget->itemWidget(item)) : nullptr;
    if (tile)
        ShowDetails(static_cast<FaceSearchResult*>(tile->getData()));
}

void FaceSmartSearch::on_doubleClickedTableListItem(QTableWidgetItem* item)
{
    if (item)
        PlayRecord(RowRecord(item->row()));
}

void FaceSmartSearch::on_doubleClickedListWidgetItem(QListWidgetItem* item)
{
    const auto* tile = item ? qobject_cast<pictureWidget*>(m_ui->listWidget->itemWidget(item)) : nullptr;
    if (tile)
        PlayRecord(static_cast<FaceSearchResult*>(tile->getData()));
}

// The kind of search decides which details exist: attributes for an attribute search, a picture
// pair for a sample search, nothing for other kinds.
void FaceSmartSearch::ShowDetails(FaceSearchResult* record)
{
    if (!record)
        return;
    if (m_searchKind == kSearchKindAttr)
        ShowAttributes(record);
    else if (m_searchKind == kSearchKindSample)
        ShowComparison(record);
}

void FaceSmartSearch::ShowAttributes(FaceSearchResult* record)
{
    const FaceAttrResult& attr = record->attr;
    const char* gender = "K3564_Unknown";
    QString age = Tr("K3564_Unknown");
    const char* glasses = "K3564_Unknown";
    // Without valid attributes the three labels read unknown, as do gender and glasses for codes
    // other than 1 and 2.
    if (attr.valid) {
        gender = attr.gender == 1 ? "K6833_Male" : attr.gender == 2 ? "K6834_Female" : "K3564_Unknown";
        const int range = AgeRangeIndex(attr.age);
        // Index 8 is the one range whose years are added here; the others show their translated
        // text alone.
        age = Tr(AgeRangeKey(range)) + (range == 8 ? QStringLiteral("(56-65)") : QString());
        glasses = attr.glasses == 1 ? "K6432_Yes" : attr.glasses == 2 ? "K8318_No" : "K3564_Unknown";
    }
    m_ui->label_Gender->setText(Tr(gender));
    m_ui->label_AgeRange->setText(age);
    m_ui->label_WearGlasses->setText(Tr(glasses));
}

void FaceSmartSearch::ShowComparison(FaceSearchResult* record)
{
    // fitted to 110 x 130 with its aspect kept, a smaller picture enlarged
    const auto fitted = [](const QPixmap& picture) {
        // A null picture is passed on as it is, since there is nothing to scale. A picture of 220
        // x 130 becomes 110 x 65, the width being the tighter limit.
        return picture.isNull() ? picture
                                : picture.scaled(kCompareWidth, kCompareHeight, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation);
    };
    m_ui->widgetSelectFace->setPixmap(fitted(Decode(*record)));
    m_ui->similarValue->setText(SimilarityText(record->picture.similarity));
    const int sample = record->picture.sampleIndex;
    // An index past the loaded samples leaves the sample picture as it was.
    if (sample < m_samples.size())
        m_ui->widgetSimilarSample->setPixmap(fitted(m_samples[sample]->thumbnail));
}
