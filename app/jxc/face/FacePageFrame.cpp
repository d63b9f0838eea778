/*
 * Lays out a page as a foldable left panel, a narrow button and a right side, and prepares the
 * table header such pages use. The widgets belong to the page through Qt's parent links, so the
 * returned struct is only a set of pointers and may be copied or dropped. Build connects nothing
 * to the button: its click has to be wired to Toggle by the caller.
 */
#include "face/FacePageFrame.h"

#include "Plimsa/TableHeaderView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {
constexpr int kLeftWidth = 276;
constexpr int kHeaderHeight = 45;
const char kRetract[] = ":res/default/image/preview/btn_gud_retract.png";
const char kExpand[] = ":res/default/image/preview/btn_gud_expand.png";
} // namespace

FacePageFrame FacePageFrame::Build(QWidget* page, const std::function<void(QWidget*, QVBoxLayout*)>& fillLeft)
{
    FacePageFrame frame;
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    frame.left = new QWidget(page);
    frame.left->setObjectName(QStringLiteral("widget_left"));
    frame.left->setFixedWidth(kLeftWidth);
    frame.leftColumn = new QVBoxLayout(frame.left);
    // Called without a test, so fillLeft must not be an empty function.
    fillLeft(frame.left, frame.leftColumn);
    outer->addWidget(frame.left);
    frame.showOrHide = new QToolButton(page);
    frame.showOrHide->setObjectName(QStringLiteral("btnShowOrHide"));
    frame.showOrHide->setFixedSize(10, 40);
    frame.showOrHide->setIconSize(QSize(6, 40));
    SetFoldArrow(frame.showOrHide, false);
    outer->addWidget(frame.showOrHide);
    frame.right = new QWidget(page);
    frame.right->setObjectName(QStringLiteral("widget_right"));
    frame.rightColumn = new QVBoxLayout(frame.right);
    outer->addWidget(frame.right, 1);
    return frame;
}

void FacePageFrame::Toggle(QWidget* left, QToolButton* showOrHide)
{
    // Read before the change: a panel that was visible is folded afterwards, so the same value
    // picks the arrow.
    const bool visible = left->isVisible();
    left->setVisible(!visible);
    SetFoldArrow(showOrHide, visible);
}

void FacePageFrame::SetFoldArrow(QToolButton* showOrHide, bool folded)
{
    showOrHide->setIcon(QIcon(QString::fromLatin1(folded ? kExpand : kRetract)));
}

ZODUD::TableHeaderView* FacePageFrame::CheckedRowsHeader(QTableView* table)
{
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    // The table is the header's parent and frees it, even if the header is never set on it.
    auto* header = new ZODUD::TableHeaderView(0, Qt::Horizontal, table);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setFixedHeight(kHeaderHeight);
    header->SetCheckable(true);
    return header;
}
