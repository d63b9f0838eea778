/*
 * A dialog with a filterable, checkable group tree for choosing target channels. InitGroupTree
 * loads the groups from the server and builds the tree; after the dialog closes, GetCheckedItems
 * collects the ticks.
 */
#include "record/GroupCopyTo.h"

#include "record/GroupTreeFilter.h"

#include "base/DataServer.h"

#include "ui_GroupCopyTo.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/GroupTreeView.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

GroupCopyTo::GroupCopyTo(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui::GroupCopyTo>())
{
    // the form's widgets stand at their fixed places on the dialog itself, below its title bar
    m_ui->setupUi(this);
    SetResizable(false);
    SetMovementMode(1);
    SetTitle(Tr("K0640_CopyTo"));
    SetDefaultButton(ConfirmCancel);
    connect(m_ui->m_GroupFilter, &QLineEdit::textChanged, this, &GroupCopyTo::FilterGroupTree);
}

// Defined here because the header only forward-declares Ui::GroupCopyTo, and unique_ptr needs the
// complete type to delete it.
GroupCopyTo::~GroupCopyTo() = default;

void GroupCopyTo::FilterGroupTree(const QString& text)
{
    ::FilterGroupTree(m_ui->m_GroupTreeView, text);
}

GroupTreeView* GroupCopyTo::Tree() const
{
    return m_ui->m_GroupTreeView;
}

QLineEdit* GroupCopyTo::Filter() const
{
    return m_ui->m_GroupFilter;
}

void GroupCopyTo::InitGroupTree(IVMSData* source)
{
    // Without a source nothing is queried or built, so the tree stays as it was.
    if (!source)
        return;
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    JXCGetGroupList(DataServer(m_server), groups.get(), 0);
    GroupTreeView* tree = m_ui->m_GroupTreeView;
    tree->setItemType(GroupTreeView::kShowVideo);
    tree->setUserRole(Qt::UserRole);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setDragEnabled(false);
    tree->setCheckable(true);
    tree->setDefaultCheckState(Qt::Unchecked);
    // The item to leave out is set before create, which builds the rows from the groups.
    tree->setExcludeItem(source);
    tree->create(groups.get());
    tree->setVisible(GroupTreeView::kShowVideo);
}

int GroupCopyTo::GetCheckedItems(IVMSList* list) const
{
    // The -1 lets a caller tell a missing list from a successful call in which nothing was ticked.
    if (!list)
        return -1;
    return m_ui->m_GroupTreeView->getCheckedItems(list, false);
}
