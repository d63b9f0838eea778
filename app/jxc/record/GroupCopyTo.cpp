#include "record/GroupCopyTo.h"

#include "record/GroupTreeFilter.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/GroupTreeView.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

GroupCopyTo::GroupCopyTo(QWidget* parent) : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("GroupCopyTo"));
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->setContentsMargins(10, 10, 10, 10);
    m_filter = new QLineEdit(GetMainWidget());
    m_filter->setObjectName(QStringLiteral("m_GroupFilter"));
    m_filter->setMinimumSize(274, 32);
    m_filter->setPlaceholderText(Tr("K0624_Filter"));
    m_tree = new GroupTreeView(GetMainWidget());
    m_tree->setObjectName(QStringLiteral("m_GroupTreeView"));
    m_tree->setMinimumSize(301, 551);
    layout->addWidget(m_filter);
    layout->addWidget(m_tree);
    SetResizable(false);
    SetMovementMode(1);
    SetTitle(Tr("K0640_CopyTo"));
    SetDefaultButton(ConfirmCancel);
    connect(m_filter, &QLineEdit::textChanged, this,
            [this](const QString& text) { FilterGroupTree(m_tree, text); });
}

void GroupCopyTo::InitGroupTree(IVMSData* source)
{
    if (!source)
        return;
    RefPtr<IVMSList> groups(IVMSList::CreateObject());
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    JXCGetGroupList(app ? app->GetServer() : nullptr, groups.get(), 0);
    m_tree->setItemType(GroupTreeView::kShowVideo);
    m_tree->setUserRole(Qt::UserRole);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setDragEnabled(false);
    m_tree->setCheckable(true);
    m_tree->setDefaultCheckState(Qt::Unchecked);
    m_tree->setExcludeItem(source);
    m_tree->create(groups.get());
    m_tree->setVisible(GroupTreeView::kShowVideo);
    m_tree->expandAll();
}

int GroupCopyTo::GetCheckedItems(IVMSList* list) const
{
    if (!list)
        return -1;
    return m_tree->getCheckedItems(list, false);
}
