/*
 * Paints the rows of the tree and sets their heights from the node behind each index. Both
 * sizeHint and paint fetch that node through NodeOf and branch on its level first, then on its
 * kind. For file rows paint narrows one rectangle step by step, so the order of the adjustments
 * decides where tile, icon and text land.
 */
#include "playback/filetree/RecordFileDelegate.h"

#include "playback/filetree/RecordFileModel.h"
#include "playback/filetree/RecordFileNode.h"

#include <QIcon>
#include <QPainter>

namespace {
constexpr int kIndentation = 34;
constexpr int kRightCut = 6;
constexpr int kInner = 8;
constexpr int kIconSize = 20;
constexpr int kTextLeft = 28;
constexpr char kPictureIcon[] = ":/res/default/image/icons/icon_pic.png";
constexpr char kPlayingIcon[] = ":/res/default/image/icons/icon_video_play.png";
constexpr char kRecordIcon[] = ":/res/default/image/icons/icon_video.png";

RecordFileNode* NodeOf(const QModelIndex& index)
{
    // An index of another model, such as a proxy, gives null here, as its internal pointer need
    // not be a RecordFileNode. sizeHint then falls back to the base size and paint draws nothing.
    const auto* model = qobject_cast<const RecordFileModel*>(index.model());
    return model && index.isValid() ? model->NodeOf(index) : nullptr;
}
} // namespace

QSize RecordFileDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    const RecordFileNode* node = NodeOf(index);
    if (!node)
        return base;
    // The level is tested first, because picture groups carry kPicture too.
    if (node->level == RecordFileNode::kGroup)
        return QSize(base.width(), kGroupHeight);
    return QSize(base.width(), node->kind == RecordFileNode::kPicture ? kPictureHeight : kRecordHeight);
}

void RecordFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const RecordFileNode* node = NodeOf(index);
    if (!node)
        return;
    painter->save();
    QRect r = option.rect.adjusted(0, 0, 0, -2);
    if (node->level == RecordFileNode::kGroup) {
        painter->fillRect(r, QColor(QStringLiteral("#333333")));
        painter->setPen(QColor(QStringLiteral("#1d6dc3")));
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, node->text);
        painter->restore();
        return;
    }
    // Moves the tile left over the branch strip. With the tree's indentation of 20 an unscrolled
    // file row begins at x 40: the tile then starts at 6, the icon at 14 and the text at 42.
    r.adjust(-kIndentation, 0, -kRightCut, 0);
    const char* fill = option.state & QStyle::State_Selected    ? "#1d6dc3"
                       : option.state & QStyle::State_MouseOver ? "#484848"
                                                                : "#232323";
    painter->fillRect(r, QColor(QLatin1String(fill)));
    r.adjust(kInner, 0, -kInner, 0);
    const char* icon = node->kind == RecordFileNode::kPicture ? kPictureIcon
                       : node->playing                        ? kPlayingIcon
                                                              : kRecordIcon;
    const QRect square(r.left(), r.center().y() - kIconSize / 2, kIconSize, kIconSize);
    QIcon(QLatin1String(icon)).paint(painter, square, Qt::AlignCenter);
    r.adjust(kTextLeft, 0, -kInner, 0);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, node->text);
    painter->restore();
}
