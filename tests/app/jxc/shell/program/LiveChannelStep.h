#pragma once

#include "FlowSteps.h"

#include "support/WidgetClicks.h"

#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/Cell.h"
#include "group/JXCGroupTreeView.h"
#include "preview/PagePreview.h"

#include "Plimsa/VMSTreeModel.h"

#include <QModelIndex>
#include <QTest>

#include <functional>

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
