/*
 * Lets the user pick maps to place as hot zones on the current map. SetData asks the page for the
 * candidates of a binder, fills the table model and prepares one map point per row with a preset
 * position. OnConfirm passes the points of the ticked rows to the page. Both buttons end in
 * onClose, and closing is left to whoever listens.
 */
#include "emap/AddHotzone.h"

#include "base/FixedColumns.h"
#include "emap/EMapDataModel.h"
#include "emap/PageEMapCtrlView.h"
#include "ui_AddHotzone.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/TableView.h"
#include "Plimsa/VMSDelegate.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {
// Where the listed maps' hot zones are placed: six a row from (260, 100), 60 apart, rows 50 apart.
constexpr int kFirstX = 200;
constexpr int kFirstY = 100;
constexpr int kStepX = 60;
constexpr int kStepY = 50;
constexpr int kPerRow = 6;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

// The page is used here and in later calls without a null check, so it must exist and outlive this
// widget.
AddHotzone::AddHotzone(PageEMapCtrlView* page, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::AddHotzone>()), m_page(page)
{
    m_ui->setupUi(this);
    m_ui->btn_cancel->setText(Tr("K0010_Cancel"));
    m_ui->btn_ok->setText(Tr("K0048_OK"));
    m_model = new EMapDataModel(nullptr, this);
    m_model->SetServer(m_page->Server());
    ZODUD::TableView* table = m_ui->tbl_hotzone;
    table->SetSortableColumns({0}, 3, true);
    table->setModel(m_model);
    // the library's table delegate paints each row's check box and ticks it on a click
    table->setItemDelegate(new VMSTableDelegate(table, table));
    table->setColumnWidth(0, 50);
    table->setColumnWidth(1, 180);
    table->setColumnWidth(2, 180);
    FixedColumns::Apply(table, FixedColumns::Table::Hotzones);
    connect(m_ui->btn_ok, &QPushButton::clicked, this, &AddHotzone::OnConfirm);
    connect(m_ui->btn_cancel, &QPushButton::clicked, this, &AddHotzone::OnCancel);
    connect(table->GetHeader(), &ZODUD::TableHeaderView::checkStausChange, this,
            &AddHotzone::HeaderCheckChange);
}

AddHotzone::~AddHotzone() = default;

ZODUD::TableView* AddHotzone::Table() const
{
    return m_ui->tbl_hotzone;
}

QPushButton* AddHotzone::OkButton() const
{
    return m_ui->btn_ok;
}

void AddHotzone::SetData(int binder)
{
    // Points and the header tick from an earlier call are dropped, so SetData can be called again
    // for another binder.
    m_candidates.clear();
    m_ui->tbl_hotzone->SetHeaderChecked(Qt::Unchecked);
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    int k = 0;
    for (uint32_t id : m_page->hotZoneCandidates(static_cast<uint32_t>(binder))) {
        RefPtr<IVMSData> record(JXCGetVMSObject(m_page->Server(), VMS_OBJ_EMAP_BINDER, id));
        // a binder that can no longer be read ends the listing
        if (!record)
            break;
        ++k;
        rows->Add(record.get());
        EMapPointItem point;
        point.id = id;
        point.groupId = static_cast<IVMSDataEMAPBinder*>(record.get())->GetGroupId();
        // k is already 1 for the first map, giving 200 + 60 = 260 and y 100. The fifth lands at
        // (500, 100); the sixth has k % 6 = 0 and k / 6 = 1 and so starts the next row at (200,
        // 150).
        point.x = kFirstX + kStepX * (k % kPerRow);
        point.y = kFirstY + kStepY * (k / kPerRow);
        m_candidates.push_back(point);
    }
    m_model->SetupModelData(rows.get());
}

void AddHotzone::OnConfirm()
{
    // rows are matched by their binder, not their position: the table may be sorted
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (!m_model->IsRowChecked(row))
            continue;
        IVMSData* record = m_model->GetRowData(row);
        for (const EMapPointItem& point : m_candidates) {
            if (record && point.id == record->GetID())
                m_page->addMapItem(3, point, true, false);
        }
    }
    emit onClose();
}

void AddHotzone::OnCancel()
{
    emit onClose();
}

// The header's box ticks or clears all rows at once.
void AddHotzone::HeaderCheckChange(bool checked)
{
    m_model->SetAllItemCheckState(checked);
}
