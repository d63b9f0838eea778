#include "emap/AddHotzone.h"

#include "emap/EMapDataModel.h"
#include "emap/PageEMapCtrlView.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/TableView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

AddHotzone::AddHotzone(PageEMapCtrlView* page, QWidget* parent)
    : QWidget(parent), m_table(new ZODUD::TableView(this)), m_cancel(new QPushButton(this)),
      m_ok(new QPushButton(this)), m_page(page)
{
    setObjectName(QStringLiteral("AddHotzone"));
    resize(625, 426);
    auto* layout = new QVBoxLayout(this);
    m_table->setObjectName(QStringLiteral("tbl_hotzone"));
    layout->addWidget(m_table);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    m_ok->setObjectName(QStringLiteral("btn_ok"));
    m_cancel->setProperty("uitype", QStringLiteral("NagaitveButton"));
    for (QPushButton* button : {m_cancel, m_ok}) {
        button->setMinimumSize(120, 32);
        row->addWidget(button);
    }
    layout->addLayout(row);
    m_cancel->setText(Tr("K0010_Cancel"));
    m_ok->setText(Tr("K0048_OK"));
    m_model = new EMapDataModel(
        nullptr, this, [this](uint32_t id) { return m_page->mapNameById(id); },
        [this](uint32_t id) { return m_page->groupNameById(id); });
    m_table->SetSortableColumns({0}, 3, true);
    m_table->setModel(m_model);
    m_table->setColumnWidth(0, 50);
    m_table->setColumnWidth(1, 180);
    m_table->setColumnWidth(2, 180);
    connect(m_ok, &QPushButton::clicked, this, &AddHotzone::OnConfirm);
    connect(m_cancel, &QPushButton::clicked, this, &AddHotzone::OnCancel);
    connect(m_table->GetHeader(), &ZODUD::TableHeaderView::checkStausChange, this,
            &AddHotzone::HeaderCheckChange);
}

void AddHotzone::SetData(int binder)
{
    m_candidates.clear();
    m_table->SetHeaderChecked(Qt::Unchecked);
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    int k = 0;
    for (uint32_t id : m_page->hotZoneCandidates()) {
        RefPtr<IVMSData> record(JXCGetVMSObject(m_page->Server(), VMS_OBJ_EMAP_BINDER, id));
        if (!record)
            break;
        ++k;
        rows->Add(record.get());
        EMapPointItem point;
        point.id = id;
        point.groupId = static_cast<IVMSDataEMAPBinder*>(record.get())->GetGroupId();
        point.x = 200 + 60 * (k % 6);
        point.y = 100 + 50 * (k / 6);
        m_candidates.push_back(point);
    }
    Q_UNUSED(binder);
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

void AddHotzone::HeaderCheckChange(bool checked)
{
    m_model->SetAllItemCheckState(checked);
}
