#pragma once

#include "FlowSteps.h"

#include "support/WidgetClicks.h"

#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/Cell.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Plimsa/VMSTreeModel.h"

#include <QModelIndex>
#include <QTest>

#include <functional>

// The first channel row of the default group in the live page's tree; invalid without the page or channels.
inline QModelIndex FirstGroupChannel(PagePreview* page)
{
    JXCGroupTreeView* tree = page ? page->GetGroupTree() : nullptr;
    if (!tree)
        return QModelIndex();
    const QModelIndex group = tree->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
    return tree->GetModel()->rowCount(group) > 0 ? tree->GetModel()->index(0, 0, group) : QModelIndex();
}

// Once the live view's tree lists the default group (groupRow valid): the first window selected by a click,
// then the group's first channel opened into it by a double click on its row.
inline FlowSteps::Step FirstChannelStep(std::function<QModelIndex()> groupRow)
{
    using WidgetClicks::Visible;
    return {QStringLiteral("tree-listed"),
            [groupRow] {
                PagePreview* page = Visible<PagePreview>();
                return page && page->GetPreviewData() && groupRow().isValid();
            },
            [groupRow] {
                PagePreview* page = Visible<PagePreview>();
                QWidget* first = page->GetVideoPanel()->GetCellByIndex(0, false);
                QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
                JXCGroupTreeView* tree = page->GetGroupTree();
                WidgetClicks::ClickRow(tree, tree->GetModel()->index(0, 0, groupRow()), true);
            }};
}
