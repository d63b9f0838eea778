/*
 * Lists record files in a table with check boxes and returns the ticked ones with a container
 * format. SetFiles wraps each file in a row object and gives the rows to the model; GetResult
 * walks the same model and copies the files out of the ticked rows. The header's check box is
 * derived from the model's counts, so it is recomputed after a reload and after each tick.
 */
#include "cell/playback/VideoDownloadDlg.h"

#include "base/FixedColumns.h"
#include "cell/playback/FileTableSetup.h"
#include "cell/playback/IVMSDataVID.h"
#include "cell/playback/RecordFileFormat.h"
#include "cell/playback/VideoDownloadModel.h"
#include "ui_VideoDownloadDlg.h"

#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"

#include <QButtonGroup>

namespace {
constexpr int kDialogWidth = 844;
constexpr int kDialogHeight = 486;
const QVector<int> kColumnWidths = {40, 120, 150, 150, 150, 120, 120};
} // namespace

VideoDownloadDlg::VideoDownloadDlg(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::VideoDownloadDlg>())
{
    m_ui->setupUi(GetMainWidget());
    m_model = new VideoDownloadModel(nullptr, this);
    const FileTable table =
        SetUpFileTable(this, m_ui->tableView, m_model, VideoDownloadModel::ColumnCount, kColumnWidths);
    FixedColumns::Apply(m_ui->tableView, FixedColumns::Table::VideoDownload);
    m_header = table.header;
    // The button ids are the format values themselves, so GetResult can return checkedId() without
    // a mapping. One button is checked from the start and the group is exclusive, so there is a
    // choice even if the operator touches nothing.
    m_formats = new QButtonGroup(this);
    m_formats->setExclusive(true);
    m_formats->addButton(m_ui->rbtnMp4, kRecordFormatMp4);
    m_formats->addButton(m_ui->rbtnDav, kRecordFormatDav);
    m_formats->addButton(m_ui->rbtnAvi, kRecordFormatAvi);
    m_ui->rbtnMp4->setChecked(true);
    SetDefaultButton(ConfirmCancel);
    SetDeButtonText(1, tr("K0069_strDownLoad"));
    SetTitle(tr("K10552_DownloadRecording"));
    connect(table.delegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &VideoDownloadDlg::OnItemCheckChanged);
    setFixedSize(kDialogWidth, kDialogHeight);
}

VideoDownloadDlg::~VideoDownloadDlg() = default;

void VideoDownloadDlg::SetFiles(const CJXFileDescList* files, const QString& channelName, int sourceFlags)
{
    if (!files) {
        m_model->SetupModelData(nullptr);
        OnItemCheckChanged();
        return;
    }
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    for (const CJXFileDesc* file : *files) {
        RefPtr<IVMSDataVID> row(IVMSDataVID::CreateObject());
        row->SetFile(file, channelName, sourceFlags);
        rows->Add(row.get());
    }
    m_model->SetupModelData(rows.get());
    // The delegate's signal reports ticks in single rows; a reload changes both counts without
    // one, hence the direct call.
    OnItemCheckChanged();
}

void VideoDownloadDlg::GetResult(CJXFileDescList* files, int& format) const
{
    if (!files)
        return;
    // Files already in the list stay, as the ticked ones are appended. With a null list the method
    // has returned before this, leaving format unchanged too.
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        const auto* record = dynamic_cast<const IVMSDataVID*>(m_model->GetRowData(row));
        if (record && m_model->IsRowChecked(row))
            files->AddCopy(record->GetFile());
    }
    format = m_formats->checkedId();
}

void VideoDownloadDlg::OnItemCheckChanged()
{
    m_header->setChecked(FileTableHeaderState(m_model->GetDetailCheckedCount(), m_model->GetRowCount()));
}
