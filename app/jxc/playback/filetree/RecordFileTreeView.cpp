/*
 * Shows the found files as a tree and ties its selection and playing mark to a file's address.
 * SetRecordFiles and SetPictureFiles replace the model's content; MarkPlaying and SelectFile then
 * find a row through ChooseRow and bring it into view with ShowRow. A double click runs the other
 * way, from a row to a signal. Group rows are painted in two parts, the arrow strip by
 * drawBranches and the heading by the delegate.
 */
#include "playback/filetree/RecordFileTreeView.h"

#include "playback/filetree/RecordFileDelegate.h"
#include "playback/filetree/RecordFileNode.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kIndentation = 20;
constexpr int kArrowLeft = 6;
constexpr int kArrowLong = 9;
constexpr int kArrowShort = 6;
} // namespace

RecordFileTreeView::RecordFileTreeView(QWidget* parent)
    : QTreeView(parent), m_model(new RecordFileModel(this)), m_delegate(new RecordFileDelegate(this))
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setFocusPolicy(Qt::NoFocus);
    setIndentation(kIndentation);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setModel(m_model);
    setItemDelegate(m_delegate);
    setMouseTracking(true);
    connect(this, &QTreeView::doubleClicked, this, &RecordFileTreeView::OnDoubleClicked);
    setStyleSheet(QStringLiteral("font-size: 12px;"));
}

void RecordFileTreeView::SetRecordFiles(const CJXFileDescList* list, const QString& title)
{
    m_model->LoadRecords(list, title);
    // The load resets the model, which collapses the tree, so it is expanded again here.
    expandAll();
    viewport()->update();
}

void RecordFileTreeView::SetPictureFiles(const QMap<int, FileGroup>& groups)
{
    m_model->LoadPictures(groups);
    expandAll();
    viewport()->update();
}

QModelIndex RecordFileTreeView::ChooseRow(const QString& fileUrl) const
{
    // An address that is not found gives an invalid row. Without an address the first file is
    // taken, but only while nothing is selected, so an existing selection is kept.
    if (!fileUrl.isEmpty())
        return m_model->FindFile(fileUrl);
    if (!selectionModel()->hasSelection())
        return m_model->FirstFile();
    return QModelIndex();
}

void RecordFileTreeView::ShowRow(const QModelIndex& row)
{
    selectionModel()->clearSelection();
    selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Scrolls only if the row is out of view, and opens its group if that is collapsed.
    scrollTo(row, QAbstractItemView::EnsureVisible);
}

void RecordFileTreeView::MarkPlaying(const QString& fileUrl)
{
    const QModelIndex row = ChooseRow(fileUrl);
    // Without a valid row the previous mark and selection stay as they are.
    if (row.isValid()) {
        m_model->SetPlaying(row);
        ShowRow(row);
    }
    viewport()->update();
}

void RecordFileTreeView::SelectFile(const QString& fileUrl)
{
    const QModelIndex row = ChooseRow(fileUrl);
    if (row.isValid())
        ShowRow(row);
}

void RecordFileTreeView::OnDoubleClicked(const QModelIndex& index)
{
    const RecordFileNode* node = index.isValid() ? m_model->NodeOf(index) : nullptr;
    if (!node)
        return;
    if (node->kind == RecordFileNode::kRecord)
        emit sigPlayFileDesc(node->Uri());
    else if (node->kind == RecordFileNode::kPicture)
        emit sigPlayFileDesc2(node->key, node->Uri());
}

void RecordFileTreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    const RecordFileNode* node = m_model->NodeOf(index);
    if (!node || node->level != RecordFileNode::kGroup)
        return;
    const QRect r = rect.adjusted(0, 0, 0, -2);
    painter->save();
    // Same colour and same two pixels cut off at the bottom as the delegate's heading, so that
    // both look like one bar.
    painter->fillRect(r, QColor(QStringLiteral("#333333")));
    if (m_model->rowCount(index) > 0) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(QColor(QStringLiteral("#1d6dc3")));
        painter->setPen(Qt::NoPen);
        const int left = r.left() + kArrowLeft;
        // A group row 32 high leaves r 30 high, so the arrow starts 12 below its top. With
        // r.left() at 0 the open arrow runs from x 6 to 14, its tip at x 10, as QRect's right edge
        // is left + width - 1.
        const int top = r.top() + (r.height() - kArrowShort) / 2;
        QPainterPath arrow;
        if (isExpanded(index)) {
            const QRect box(left, top, kArrowLong, kArrowShort);
            arrow.moveTo(box.left(), box.top());
            arrow.lineTo(box.right(), box.top());
            arrow.lineTo(box.center().x(), box.bottom());
        } else {
            const QRect box(left, top, kArrowShort, kArrowLong);
            arrow.moveTo(box.left(), box.top());
            arrow.lineTo(box.left(), box.bottom());
            arrow.lineTo(box.right(), box.center().y());
        }
        arrow.closeSubpath();
        painter->drawPath(arrow);
    }
    painter->restore();
}
