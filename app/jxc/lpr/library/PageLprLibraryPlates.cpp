// The plate library page's right side: the plate table, every plate operation and the CSV files.

#include "base/FixedColumns.h"
#include "base/TableLook.h"
#include "lpr/csv/PlateCsv.h"
#include "lpr/detail/LprDetailRules.h"
#include "lpr/library/LprCUPlateInLib.h"
#include "lpr/library/LprImportPlate.h"
#include "lpr/library/PageLprLibraryMgr.h"
#include "lpr/library/PlateLibraryRules.h"
#include "lpr/models/LprPLibModel.h"
#include "lpr/models/LprTableModels.h"
#include "lpr/records/IVMSDataPLIB.h"
#include "ui_PageLprLibraryMgr.h"

#include "Dovrel/IVMSList.h"
#include "Plimsa/ActionInfo.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "ZOZizIRI/JXCGIFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegExp>
#include <QSaveFile>

#include <algorithm>

namespace {
constexpr int kRowHeight = 28;
constexpr int kHeaderHeight = 45;
constexpr int kNarrowColumn = 40;
constexpr int kPlateWidth = 120;
constexpr int kWideColumn = 180;
// The mark for a click on the device node or for a library that could not be read. Like 0 it fails
// the test for an open library in DeleteCheckedPlates.
constexpr int kDeviceLevel = -1;
// Shared by all pages of the process; while it is empty, WriteFile opens the folder dialog.
PageLprLibraryMgr::FolderChooser g_folderChooser;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The order has to match PlateAction, modify 0 and delete 1, by which OnPlateAction tells the
// icons apart.
const QList<ActionInfo>& PlateActions()
{
    static const QList<ActionInfo> actions{
        ActionInfo(PageLprLibraryMgr::kActionSize, QStringLiteral(":res/default/image/anpr/edit.png"),
                   Tr("K6936_Modify"), -1),
        ActionInfo(PageLprLibraryMgr::kActionSize, QStringLiteral(":res/default/image/anpr/delete.png"),
                   Tr("K0008_Delete"), -1)};
    return actions;
}

// Takes the field as an array, so its size is still known when the text is put in as UTF-8; a
// plain pointer would not compile.
template <size_t N> void Set(char (&field)[N], const QString& text)
{
    JXCGISetField(field, text.toUtf8());
}
} // namespace

// Passing an empty function brings the folder dialog back.
void PageLprLibraryMgr::SetFolderChooser(FolderChooser chooser)
{
    g_folderChooser = std::move(chooser);
}

// Puts the filter model between the plate model and the view. Indexes coming from the view are
// therefore the filter's and must be mapped before they are used as rows of m_plateModel.
void PageLprLibraryMgr::SetupTable()
{
    QTableView* table = m_ui->tableView;
    m_tableDelegate = new LprVlmDelegate(table, this);
    m_tableDelegate->SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&,
                                            const QModelIndex& index) -> const QList<ActionInfo>* {
        return index.column() == kActionColumn ? &PlateActions() : nullptr;
    });
    table->setItemDelegate(m_tableDelegate);
    table->setAlternatingRowColors(true);
    m_header = new ZODUD::TableHeaderView(0, Qt::Horizontal, table);
    m_header->setFixedHeight(kHeaderHeight);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortableColumns({kPlateColumn}, kActionColumn + 1, false);
    table->setHorizontalHeader(m_header);
    m_plateModel = new LprVlmModel(nullptr, this);
    m_plateFilter = new VMSPagedFilterModel(this);
    m_plateFilter->setSourceModel(m_plateModel);
    m_plateFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The filter text is looked for in the plate and the owner, not in the other columns.
    m_plateFilter->SetFilterColumns({kPlateColumn, kOwnerColumn});
    table->setModel(m_plateFilter);
    m_header->setStretchLastSection(true);
    TableLook::ApplyList(table, kRowHeight);
    // Widths can be set only now: the header has no columns until the model is in place.
    table->setColumnWidth(0, kNarrowColumn);
    table->setColumnWidth(1, kNarrowColumn);
    table->setColumnWidth(kPlateColumn, kPlateWidth);
    // Columns 3 to 6 get the wide setting; the action column, 7, takes the remaining space as the
    // stretched last section.
    for (int column = kOwnerColumn; column < kActionColumn; ++column)
        table->setColumnWidth(column, kWideColumn);
    FixedColumns::Apply(table, FixedColumns::Table::LprPlates);
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    connect(m_tableDelegate, &VMSDelegate::SignalActionTriggered, this, &PageLprLibraryMgr::OnPlateAction);
    connect(m_tableDelegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &PageLprLibraryMgr::OnCheckChanged);
    connect(m_header, &ZODUD::TableHeaderView::checkStausChange, this, [this](bool checked) {
        // Acts on the plate model, not on the filter, so the header's box is not limited to the
        // rows shown. CheckedShownPlates leaves the hidden ones out later.
        m_plateModel->SetAllItemCheckState(checked);
        OnCheckChanged();
    });
}

// Opens the clicked library by querying its plates. A click on the device node closes the open
// library instead.
void PageLprLibraryMgr::OnLibraryClicked(const QModelIndex& index)
{
    IVMSDataPLIB* node = index.isValid() ? LprPLibModel::NodeOf(index) : nullptr;
    if (!node || node->GetLibraryId() < 0) {
        // no library: nothing a plate could be added, imported into or cleared from
        LeaveLibrary(kDeviceLevel);
        return;
    }
    // A click on the open library does not load it again. After a failed read the current id is
    // kDeviceLevel, so a click on the same library does try once more.
    if (node->GetLibraryId() == m_libraryModel->CurrentLibraryId() || m_working)
        return;
    // Set before the plates arrive, because StartPlateOperation takes the library from here. Until
    // the answer, the table still shows the earlier rows; a failed read closes it.
    m_libraryModel->SetCurrentLibraryId(node->GetLibraryId());
    // Must come before the request is filled, since it zeroes the record. It also forgets the
    // previous operation, by which the answer recognises a plain read.
    m_context.SetOperation(LprLibraryCgiContext::kQuery);
    m_context.QueryRequest().library = node->GetLibraryId();
    StartPlateOperation(false);
}

// Expects the operation to be set and its request to be filled. The library is read here on the
// GUI thread and copied into the task, which must not touch the model. With thenQuery the change
// and the fresh query are one task, so no other call comes between them.
void PageLprLibraryMgr::StartPlateOperation(bool thenQuery, QWidget* cover)
{
    const int library = m_libraryModel->CurrentLibraryId();
    RunTask(
        cover, [this, thenQuery, library] { return m_context.RunPlateOperation(thenQuery, library); },
        [this](int result) { OnPlateOperationReturn(result); });
}

// Tells what ran from the pair of current and previous operation: a plain read is a query with no
// previous one, while an add followed by its query is a query with kAdd before it.
void PageLprLibraryMgr::OnPlateOperationReturn(int result)
{
    if (result != 0) {
        // a library whose plates could not be read is not opened: the rows shown are another library's,
        // and its id with their keys and numbers would change or delete plates of the wrong library
        if (m_context.GetOperation() == LprLibraryCgiContext::kQuery &&
            m_context.GetPrevious() == LprLibraryCgiContext::kNoOperation) {
            // Done for a failed plain read only. When a change was involved, the library stays
            // open with the rows it had.
            LeaveLibrary(kDeviceLevel);
            m_ui->treeView->clearSelection();
        }
        Warn(result);
        return;
    }
    // A change that ran without a query has brought no new rows to show.
    if (m_context.GetOperation() != LprLibraryCgiContext::kQuery)
        return;
    // With false the number is the new count itself; DeleteOnePlate passes true to give a
    // difference.
    m_libraryModel->UpdateCurrentLibraryCount(false, m_context.QueryResult().count);
    m_ui->treeView->viewport()->update();
    const PlateAddResult& added = m_context.AddResult();
    if (m_context.GetPrevious() == LprLibraryCgiContext::kImport) {
        QVector<IVMSDataIMP*> failed;
        const QVector<RefPtr<IVMSDataIMP>>& rows = m_context.ImportRows();
        for (const RefPtr<IVMSDataIMP>& row : rows) {
            // A negative check code marks a row refused before sending. It is copied to the result
            // code, so the dialog finds the reason in the same place as for rows the device
            // refused.
            if (row->GetCheckCode() < 0) {
                row->SetResultCode(row->GetCheckCode());
                failed.append(row.get());
            }
        }
        // the refused entries name their rows by number; the numbers follow the sent rows' order
        QVector<IVMSDataIMP*> sent;
        for (const RefPtr<IVMSDataIMP>& row : rows)
            if (row->GetCheckCode() >= 0)
                sent.append(row.get());
        // Stops at kPlateMax even if the device reports more failures.
        for (int i = 0; i < added.failed && i < kPlateMax; ++i) {
            const int number = added.failures[i].sequence;
            // The numbers start at 1, so 0 or a number past the sent rows names no row and is
            // skipped.
            if (number >= 1 && number <= sent.size()) {
                sent[number - 1]->SetResultCode(added.failures[i].code);
                failed.append(sent[number - 1]);
            }
        }
        // With four rows, one refused by the check and one by the device, 4 - 2 = 2 is reported.
        // The pointers belong to the context's import rows, which OpenImport clears after the
        // dialog has closed.
        emit sigImportDetail(rows.size() - failed.size(), failed);
    } else if (m_context.GetPrevious() == LprLibraryCgiContext::kAdd && added.failed > 0) {
        // A single add sends one plate, so the first failure is the one to tell.
        Notify(kWarning, "K4604_LbWarning",
               Tr(LprDetailRules::RefusalText(added.failures[0].code).toUtf8().constData()));
    }
    RefillTable();
}

// Turns the query's records into a new list and shows it. It is reached after a successful query,
// so this is also where the buttons that need an open library are enabled.
void PageLprLibraryMgr::RefillTable()
{
    const PlateQueryResult& result = m_context.QueryResult();
    RefPtr<IVMSList> plates(IVMSList::CreateObject());
    // Limited by kPlateMax as well as by the count the device gave.
    for (int i = 0; i < result.count && i < kPlateMax; ++i) {
        RefPtr<IVMSDataVLM> plate(LprLibraryCgiContext::MakePlate(result.entries[i]));
        plates->Add(plate.get());
    }
    // The model lets go of the old list before m_plates is replaced, which may release that list
    // and its rows.
    ClearTable();
    m_plates = plates;
    m_plateModel->SetupModelData(m_plates.get());
    m_ui->btnAdd->setEnabled(true);
    m_ui->btnImport->setEnabled(true);
    m_ui->btnClearEx->setEnabled(result.count > 0);
}

// Resets what depends on rows and checks. The add, import and clear buttons depend on the library
// instead and are left to LeaveLibrary, so deleting the last plate does not close the library.
void PageLprLibraryMgr::ClearTable()
{
    m_header->setChecked(0);
    m_plateModel->SetupModelData(nullptr);
    m_ui->btnDel->setEnabled(false);
    m_ui->btnExport->setEnabled(false);
}

void PageLprLibraryMgr::LeaveLibrary(int current)
{
    ClearTable();
    m_ui->btnAdd->setEnabled(false);
    m_ui->btnImport->setEnabled(false);
    m_ui->btnClearEx->setEnabled(false);
    // Also makes the next click on any library differ from the current one, so that it is loaded.
    m_libraryModel->SetCurrentLibraryId(current);
}

// Counts in the plate model, so checked rows hidden by the filter count too. The buttons can then
// be enabled with no checked row in view, which is why their handlers test for an empty selection.
void PageLprLibraryMgr::OnCheckChanged()
{
    const int rows = m_plateModel->rowCount();
    const int checked = m_plateModel->GetDetailCheckedCount();
    m_header->setChecked(ZODUD::TableHeaderView::StateFor(checked, rows));
    m_ui->btnDel->setEnabled(checked > 0);
    m_ui->btnExport->setEnabled(checked > 0);
}

// Changes only what is shown. The checks live in the plate model, so a checked plate that was
// filtered out is still checked when it comes back.
void PageLprLibraryMgr::OnFilterChanged(const QString& text)
{
    // a case-sensitive pattern: the expression's sensitivity governs the filter model's (set insensitive
    // above)
    m_plateFilter->setFilterRegExp(QRegExp(PlateLibraryRules::FilterPattern(text), Qt::CaseSensitive));
}

// Walks the plate model and keeps the checked rows that have a valid index in the filter. The
// order is the model's, whatever the view's sorting, and the pointers are borrowed from the rows
// in the table.
QVector<IVMSDataVLM*> PageLprLibraryMgr::CheckedShownPlates() const
{
    QVector<IVMSDataVLM*> plates;
    for (int row = 0; row < m_plateModel->rowCount(); ++row) {
        if (!m_plateModel->IsRowChecked(row) ||
            !m_plateFilter->mapFromSource(m_plateModel->index(row, 0)).isValid())
            continue;
        if (auto* plate = dynamic_cast<IVMSDataVLM*>(m_plateModel->GetRowData(row)))
            plates.append(plate);
    }
    return plates;
}

// The dialog runs its own event loop here, and its plates arrive through OnPlateEdit meanwhile.
// m_editDialog lets RunTask show in the dialog that a call is under way.
void PageLprLibraryMgr::AddPlate()
{
    LprCUPlateInLib dialog(LprCUPlateInLib::kAddMode);
    m_editDialog = &dialog;
    // RunTask tells only a dialog that is already open, so one opened during a call is told here.
    dialog.SetSending(m_working);
    dialog.exec();
    m_editDialog = nullptr;
}

void PageLprLibraryMgr::OnPlateAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    // The row clicked is the filter's: if only source row 7 is shown, it is view row 0 and has to
    // be mapped back to 7.
    const QModelIndex source = m_plateFilter->mapToSource(index);
    auto* plate =
        source.isValid() ? dynamic_cast<IVMSDataVLM*>(m_plateModel->GetRowData(source.row())) : nullptr;
    if (!plate || m_working)
        return;
    if (action == kModifyPlate) {
        // A committed change refills the table while the dialog is still open, so the dialog's
        // plate is held by a reference of its own.
        RefPtr<IVMSDataVLM> kept = RefPtr<IVMSDataVLM>::Share(plate);
        LprCUPlateInLib dialog(LprCUPlateInLib::kModifyMode);
        m_editDialog = &dialog;
        dialog.LoadPlate(kept.get());
        dialog.exec();
        m_editDialog = nullptr;
    } else if (action == kDeletePlate) {
        DeleteOnePlate(source.row());
    }
}

// The code carries the dialog's mode, and other codes are ignored. A waiting plate is stored as a
// copy, because the sender may reuse its request after the commit; RunTask sends the copies one by
// one.
long PageLprLibraryMgr::OnPlateEdit(uint32_t code, intptr_t, IJXRef* data, IJXRef*)
{
    auto* request = dynamic_cast<LprPlateEditRequest*>(data);
    if (!request || (code != LprCUPlateInLib::kAddMode && code != LprCUPlateInLib::kModifyMode))
        return 0;
    // one call at a time: a plate committed while another is sent waits its turn
    if (m_working)
        m_pendingEdits.append(qMakePair(static_cast<int>(code), *request));
    else
        SendEdit(static_cast<int>(code), *request);
    return 0;
}

// Fills the add or update record and sends it. SetOperation comes first in both branches, since it
// zeroes the record about to be filled.
void PageLprLibraryMgr::SendEdit(int mode, const LprPlateEditRequest& request)
{
    const int library = m_libraryModel->CurrentLibraryId();
    if (mode == LprCUPlateInLib::kAddMode) {
        m_context.SetOperation(LprLibraryCgiContext::kAdd);
        PlateAddRequest& add = m_context.AddRequest();
        add.library = library;
        add.count = 1;
        LprLibraryCgiContext::FillEntry(add.entries[0], request);
    } else {
        m_context.SetOperation(LprLibraryCgiContext::kUpdate);
        PlateUpdateRequest& update = m_context.UpdateRequest();
        update.key = request.plateId;
        update.library = library;
        // The entry holds the new number, so the number before the change travels in a field of
        // its own beside the device's key.
        Set(update.oldNumber, request.oldNumber);
        LprLibraryCgiContext::FillEntry(update.entry, request);
    }
    // The query that follows brings the plate back as the device stored it, with its key, which
    // the page does not have for a new plate.
    StartPlateOperation(true);
}

// Takes a row of the plate model, not of the view. The other deletions fill the table anew; this
// one removes the row itself and lowers the count.
void PageLprLibraryMgr::DeleteOnePlate(int sourceRow)
{
    if (!AskDelete())
        return;
    auto* plate = dynamic_cast<IVMSDataVLM*>(m_plateModel->GetRowData(sourceRow));
    if (!plate)
        return;
    m_context.SetOperation(LprLibraryCgiContext::kDelete);
    PlateDeleteRequest& remove = m_context.DeleteRequest();
    remove.library = m_libraryModel->CurrentLibraryId();
    remove.count = 1;
    remove.key = plate->GetPlateId();
    remove.items[0].key = plate->GetPlateId();
    remove.items[0].sequence = 1;
    Set(remove.items[0].number, plate->GetPlateNumber());
    // The answer looks for this object and not for the row number, and the reference keeps it
    // alive until then.
    RefPtr<IVMSDataVLM> kept = RefPtr<IVMSDataVLM>::Share(plate);
    // the single delete only drops its row: no query follows
    RunTask(
        this, [this, library = remove.library] { return m_context.RunPlateOperation(false, library); },
        [this, kept](int result) {
            // a plate the device did not delete stays, and the operator is told
            if (result != 0) {
                Warn(result);
                return;
            }
            m_plateModel->OnDelete(kept.get());
            // With true the number is a difference: 12 plates become 11.
            m_libraryModel->UpdateCurrentLibraryCount(true, -1);
            m_ui->treeView->viewport()->update();
            if (m_plateModel->rowCount() == 0)
                ClearTable();
            else
                OnCheckChanged();
        });
}

// The test for an empty selection comes first, so that nobody is asked to confirm deleting
// nothing. Checked plates the filter hides are left alone.
void PageLprLibraryMgr::DeleteCheckedPlates()
{
    const QVector<IVMSDataVLM*> plates = CheckedShownPlates();
    if (plates.isEmpty() || !AskDelete() || m_libraryModel->CurrentLibraryId() <= 0)
        return;
    m_context.SetOperation(LprLibraryCgiContext::kDelete);
    PlateDeleteRequest& remove = m_context.DeleteRequest();
    remove.library = m_libraryModel->CurrentLibraryId();
    // The record's items end at kPlateMax, so the request takes no more than that.
    remove.count = std::min(plates.size(), kPlateMax);
    for (int i = 0; i < remove.count; ++i) {
        remove.items[i].key = plates[i]->GetPlateId();
        // Numbered from 1, like the single delete's item.
        remove.items[i].sequence = i + 1;
        Set(remove.items[i].number, plates[i]->GetPlateNumber());
    }
    StartPlateOperation(true);
}

// Names no plates: the item count stays at the zero SetOperation left, and the expired field
// carries the request. The query that follows shows what remains.
void PageLprLibraryMgr::ClearExpired()
{
    m_context.SetOperation(LprLibraryCgiContext::kDelete);
    PlateDeleteRequest& remove = m_context.DeleteRequest();
    remove.library = m_libraryModel->CurrentLibraryId();
    Set(remove.expired, QStringLiteral("true"));
    StartPlateOperation(true);
}

// The import runs inside the dialog's event loop: the dialog commits a path, OnPlateImport starts
// the reading, and the outcome returns through sigImportDetail. That connection ends with the
// dialog.
void PageLprLibraryMgr::OpenImport()
{
    LprImportPlate dialog;
    m_importDialog = &dialog;
    connect(this, &PageLprLibraryMgr::sigImportDetail, &dialog, &LprImportPlate::OnImportDetail);
    dialog.exec();
    // a file still being read (the dialog closed by its window's frame) is not wanted any more
    m_fileReader->Cancel();
    m_importDialog = nullptr;
    // Cleared only after the dialog has closed, because it was given bare pointers to these rows.
    m_context.ImportRows().clear();
}

// Path and dialog both come in the first object; the second is unused.
long PageLprLibraryMgr::OnPlateImport(uint32_t, intptr_t, IJXRef* data, IJXRef*)
{
    auto* commit = dynamic_cast<LprImportCommit*>(data);
    if (commit)
        ImportPlateFile(commit->path, commit->dialog);
    return 0;
}

int PageLprLibraryMgr::ImportPlateFile(const QString& path, QObject* dialog)
{
    // the file is read off the GUI thread (a large file would freeze the window), and the busy spinner
    // covers the dialog meanwhile, as it does while the rows are sent
    QPointer<QWidget> cover(qobject_cast<QWidget*>(dialog));
    // An object that is not a widget gives a null cover and is refused like a busy page.
    if (m_working || !cover || ZODUD::BusyLoading::IsBusy(cover))
        return -1;
    m_context.ImportRows().clear();
    const bool started =
        m_fileReader->Start(path, kPlateMax, [this, cover](const PlateCsv::ImportRead& read) {
            // Has to be cleared before the rows are sent, as RunTask refuses while it is set. The
            // reading spinner stops first too, since sending puts its own on the same dialog.
            m_working = false;
            if (m_readBusy)
                m_readBusy->Stop();
            // a file read for a dialog closed meanwhile is not sent
            if (cover)
                OnPlateFileRead(read, cover);
        });
    if (!started)
        return -1;
    // Set after a successful start, which relies on the reader answering later and not from within
    // Start; otherwise the page would stay busy.
    m_working = true;
    m_readBusy = ZODUD::BusyLoading::animate(cover);
    return 0;
}

// Sorts the outcome: a cancelled read ends silently, the two refusals with a text of their own
// show it, and other failures show their code. A file over the limit gives a warning but its rows
// still go.
void PageLprLibraryMgr::OnPlateFileRead(const PlateCsv::ImportRead& read, QWidget* cover)
{
    if (read.code == PlateCsv::kFileCancelled)
        return;
    if (read.code == PlateCsv::kFileNotUtf8 || read.code == PlateCsv::kFileTooLarge) {
        Notify(kWarning, "K4604_LbWarning", read.refusal);
        return;
    }
    if (read.code != PlateCsv::kFileOk) {
        Warn(read.code);
        return;
    }
    // the rows that fit go; the file's rest was not read
    if (read.overLimit)
        Notify(kWarning, "K4604_LbWarning", Tr("K9746_ANPR_exceedslimit"));
    // FillImport works from these rows, so they are stored first. Rows that cannot be sent stay in
    // the list, and the answer reports them with the others.
    m_context.ImportRows() = read.rows;
    m_context.FillImport(m_libraryModel->CurrentLibraryId());
    StartPlateOperation(true, cover);
}

// Asks for a folder and writes the text there under a fixed name. An empty folder means the choice
// was cancelled, and nothing is said.
void PageLprLibraryMgr::WriteFile(const QString& name, const QByteArray& text)
{
    const QString folder =
        g_folderChooser
            ? g_folderChooser(this)
            : QFileDialog::getExistingDirectory(this, Tr("K3723_Export"), QString(),
                                                QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    // Both parts are filled in by one arg call, so a folder whose name contains "%2" is not
    // changed by the second.
    const QString path = QStringLiteral("%1/%2").arg(folder, name);
    // QSaveFile writes to a temporary file and puts it in place at commit, so after a failed or
    // short write a file already there is still whole.
    QSaveFile file(path);
    // a file that could not be written is said so, not reported as saved
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        Warn(PlateCsv::kFileUnreadable);
        return;
    }
    Notify(kNotice, "K4602_LbTitle",
           QStringLiteral("%1: %2").arg(Tr("K6485_Filepath"), QDir::toNativeSeparators(path)));
}

// The name is fixed, so a second export into the same folder replaces the first.
void PageLprLibraryMgr::ExportPlates(const QVector<IVMSDataVLM*>& plates)
{
    WriteFile(QLatin1String(PlateCsv::kExportName), PlateCsv::ExportText(plates));
}

// Today's date is handed in, so the template's text can depend on the day it is written.
void PageLprLibraryMgr::WritePlateTemplate()
{
    WriteFile(QLatin1String(PlateCsv::kTemplateName), PlateCsv::TemplateText(QDate::currentDate()));
}
