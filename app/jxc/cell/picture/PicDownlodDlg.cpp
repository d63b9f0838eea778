/*
 * Shows found pictures as rows to tick and hands the ticked ones back grouped by their list.
 * SetItems flattens the map into rows that each remember their key, and GetCheckedItems uses that
 * key to rebuild the grouping. The header's check box follows the ticks through
 * OnItemCheckStateChanged, which runs after each refill and each change of a tick.
 */
#include "cell/picture/PicDownlodDlg.h"

#include "base/FixedColumns.h"
#include "cell/picture/IVMSDataPIC.h"
#include "cell/picture/PicDownloadModel.h"
#include "ui_PicDownloadDlg.h"

#include "cell/playback/FileTableSetup.h"

#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"

namespace {
constexpr int kDialogWidth = 844;
constexpr int kDialogHeight = 486;
const QVector<int> kColumnWidths = {40, 180, 180, 180, 180};
} // namespace

PicDownlodDlg::PicDownlodDlg(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui::PicDownloadDlg>())
{
    m_ui->setupUi(GetMainWidget()); // the form's own size: 825 x 588
    m_model = new PicDownloadModel(nullptr, this);
    const FileTable table =
        SetUpFileTable(this, m_ui->tableView, m_model, PicDownloadModel::ColumnCount, kColumnWidths);
    FixedColumns::Apply(m_ui->tableView, FixedColumns::Table::PictureDownload);
    m_header = table.header;
    SetDefaultButton(ConfirmCancel);
    SetDeButtonText(1, tr("K0069_strDownLoad"));
    SetTitle(tr("K10553_DownloadPictures"));
    connect(table.delegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &PicDownlodDlg::OnItemCheckStateChanged);
    // The fixed size comes after setupUi, so it replaces the form's own size.
    setFixedSize(kDialogWidth, kDialogHeight);
}

PicDownlodDlg::~PicDownlodDlg() = default;

void PicDownlodDlg::SetItems(const PictureMap& items)
{
    if (items.isEmpty()) {
        // An empty map clears the rows, and the header state is refreshed to match.
        m_model->SetupModelData(nullptr);
        OnItemCheckStateChanged();
        return;
    }
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        if (!it.value().first)
            continue;
        for (const CJXFileDesc* picture : *it.value().first) {
            RefPtr<IVMSDataPIC> row(IVMSDataPIC::CreateObject());
            // The map key travels with the row; without it a ticked picture could not be returned
            // to its list.
            row->SetIndex(it.key());
            row->SetDesc(*picture);
            row->SetChannelName(it.value().second);
            rows->Add(row.get());
        }
    }
    m_model->SetupModelData(rows.get());
    OnItemCheckStateChanged();
}

void PicDownlodDlg::GetCheckedItems(PictureMap* items) const
{
    if (!items)
        return;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        const auto* record = dynamic_cast<const IVMSDataPIC*>(m_model->GetRowData(row));
        if (!record || !m_model->IsRowChecked(row))
            continue;
        // The lookup inserts an entry where the key is new, with a null list and an empty channel
        // name; only the list is filled in here.
        auto& entry = (*items)[record->GetIndex()];
        if (!entry.first)
            entry.first = new CJXFileDescList(1);
        entry.first->AddCopy(record->GetDesc());
    }
}

void PicDownlodDlg::OnItemCheckStateChanged()
{
    m_header->setChecked(FileTableHeaderState(m_model->GetDetailCheckedCount(), m_model->GetRowCount()));
}
