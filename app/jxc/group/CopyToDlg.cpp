/*
 * Copies the stream settings of one video item to the items ticked in a tree of groups.
 * SetSourceItem loads the groups from the server and builds the tree, and the search field hides
 * rows that do not match. CopyToGroups then writes the settings into the ticked items' records,
 * stores each group that has a ticked row, and reports the outcome by notifications.
 */
#include "group/CopyToDlg.h"

#include "ui_CopyToDlg.h"

#include "base/DataServer.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QStandardItem>
#include <QStandardItemModel>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

CopyToDlg::CopyToDlg(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui::CopyToDlg>())
{
    m_ui->setupUi(GetMainWidget());
    SetTitle(Tr("K0640_CopyTo"));
    SetDefaultButton(ConfirmCancel);
    // Connected by hand: the slot is named after lineEditSearchGroup while the field is
    // lineEditSearch, so Qt's matching by name would not join them.
    connect(m_ui->lineEditSearch, &QLineEdit::textChanged, this,
            &CopyToDlg::on_lineEditSearchGroup_textChanged);
}

CopyToDlg::~CopyToDlg() = default;

void CopyToDlg::SetSourceItem(IVMSData* source)
{
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(DataServer(m_server), groups.get(), 0);
    GroupTreeView* tree = m_ui->treeViewGroup;
    // The tree shows items of the source's own kind. For a null source or another kind its item
    // type is left as it was.
    if (source && source->GetObjectID() == VMS_OBJ_GRP_VIDEO_ITEM)
        tree->setItemType(GroupTreeView::kShowVideo);
    else if (source && source->GetObjectID() == VMS_OBJ_GRP_ALARMIN_ITEM)
        tree->setItemType(GroupTreeView::kShowAlarm);
    tree->setCheckable(true);
    tree->setExcludeItem(source);
    tree->create(groups.get());
    tree->collapseAll();
    m_source = RefPtr<IVMSData>::Share(source);
}

// Matching is case-sensitive, and an empty text shows every row. A group stays visible if its own
// name or one of its children matches, but children are judged by their own text alone. For
// "Gate", a group "Gate East" with the child "Door 1" shows without that child, while "Yard" with
// "Gate 2" shows both.
void CopyToDlg::on_lineEditSearchGroup_textChanged(const QString& text)
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* group = model->item(row);
        bool childHit = false;
        for (int child = 0; child < group->rowCount(); ++child) {
            const bool hit = text.isEmpty() || group->child(child)->text().contains(text, Qt::CaseSensitive);
            childHit = childHit || hit;
            tree->setRowHidden(child, group->index(), !hit);
        }
        const bool groupHit =
            text.isEmpty() || tree->getItemText(group->index()).contains(text, Qt::CaseSensitive);
        tree->setRowHidden(row, QModelIndex(), !(groupHit || childHit));
    }
}

int CopyToDlg::CopyToGroups(IVMSData* sourceRecord, IVMSData* refresh)
{
    const auto* source = dynamic_cast<const IVMSDataGRPVideoItem*>(sourceRecord);
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->getModel();
    RefPtr<IVMSList> marked(IVMSList::CreateObject());
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* groupRow = model->item(row);
        IVMSData* group = tree->getItemData(groupRow);
        if (!group || groupRow->rowCount() <= 0)
            continue;
        bool ticked = false;
        for (int child = 0; child < groupRow->rowCount(); ++child) {
            QStandardItem* itemRow = groupRow->child(child);
            // The walk goes over the model, not the visible rows, so a ticked item that the search
            // has hidden is included.
            if (itemRow->checkState() != Qt::Checked)
                continue;
            ticked = true;
            auto* item = dynamic_cast<IVMSDataGRPVideoItem*>(tree->getItemData(itemRow));
            if (item && source) {
                item->SetStreamType(source->GetStreamType());
                item->SetProtocolType(source->GetProtocolType());
                item->SetTransProtocol(source->GetTransProtocol());
                item->SetMediaSvrId(source->GetMediaSvrId());
            }
        }
        // A group is added once however many of its items are ticked, so it is stored only once.
        if (ticked)
            marked->Add(group);
    }
    int stored = 0;
    for (int i = 0; i < marked->GetCount(); ++i) {
        auto* group = dynamic_cast<IVMSDataGRP*>(marked->At(i));
        if (!group)
            break;
        // A failed save is announced for that group and the others are still tried; successes
        // share a single notice after the loop.
        if (JXCModifyGroup(DataServer(m_server), group) != 0) {
            ZODUD::NotifierManager::instance().notify(
                Tr("K2356_Fail"), QStringLiteral("%1 %2").arg(group->GetName(), Tr("K0645_SaveFailed")), 1,
                "#");
            continue;
        }
        ++stored;
        // The caller's own record of a group is brought up to date only when that group was among
        // those stored.
        if (refresh && refresh->GetID() == group->GetID())
            refresh->Copy(group, 1);
    }
    if (stored > 0)
        ZODUD::NotifierManager::instance().notify(Tr("K2354_Success"), Tr("K0646_SaveSuccess"), 0, "#");
    return stored;
}
