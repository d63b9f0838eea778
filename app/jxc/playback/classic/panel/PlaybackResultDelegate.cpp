/*
 * Draws the record table's cells, adding a lock icon in the lock column and a play icon in the
 * number column of the playing row. Cells may come from a sorting proxy, so paint() first finds
 * the source model and row, then picks the drawing by column.
 */
#include "playback/classic/panel/PlaybackResultDelegate.h"

#include "playback/classic/panel/PlaybackResultModel.h"

#include "Plimsa/DAVIrovude.h"

#include <QIcon>
#include <QPainter>
#include <QSortFilterProxyModel>

namespace {
constexpr char kPlayingIcon[] = ":res/default/image/playback/playback-triplay.png";
constexpr int kLockedStatus = 0;
constexpr int kUnlockedStatus = 4;

// Unwraps one proxy level, as PlayingRow() counts source rows: if source row 7 is sorted to the
// third line, index row 2 maps back to 7. Returns null when the model is of another type.
const PlaybackResultModel* SourceOf(const QModelIndex& index, QModelIndex* sourceIndex)
{
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(index.model());
    if (proxy) {
        if (sourceIndex)
            *sourceIndex = proxy->mapToSource(index);
        return qobject_cast<const PlaybackResultModel*>(proxy->sourceModel());
    }
    if (sourceIndex)
        *sourceIndex = index;
    return qobject_cast<const PlaybackResultModel*>(index.model());
}
} // namespace

PlaybackResultDelegate::PlaybackResultDelegate(QAbstractItemView* view, QObject* parent)
    : VMSTableDelegate(view, parent)
{
    SetRowMoveCheck(true);
}

PlaybackResultDelegate::~PlaybackResultDelegate() = default;

QRect PlaybackResultDelegate::CentredSquare(const QRect& cell)
{
    // A cell at x 100, 40 wide, puts the icon at 100 + 20 - 8 = 112.
    return QRect(cell.x() + cell.width() / 2 - kIconSize / 2, cell.y() + cell.height() / 2 - kIconSize / 2,
                 kIconSize, kIconSize);
}

void PlaybackResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    QModelIndex source;
    const PlaybackResultModel* model = index.model() ? SourceOf(index, &source) : nullptr;
    if (index.column() == PlaybackResultModel::kLockColumn) {
        if (!model)
            return;
        if (model->IsLockSupported()) {
            const bool locked = index.data(kVMSUserRole).toBool();
            // The plain cell is painted first so that the icon lies on top of its background.
            QStyledItemDelegate::paint(painter, option, index);
            const QIcon icon = DAVIrovude::getLockIcon(locked ? kLockedStatus : kUnlockedStatus);
            icon.paint(painter, CentredSquare(option.rect));
        } else {
            VMSTableDelegate::paint(painter, option, index);
        }
        return;
    }
    if (index.column() == PlaybackResultModel::kNumberColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        // Compares the mapped source row; the initial playing row of -1 matches no valid index.
        if (model && source.isValid() && source.row() == model->PlayingRow()) {
            QIcon(QString::fromLatin1(kPlayingIcon)).paint(painter, CentredSquare(option.rect));
        }
        return;
    }
    VMSTableDelegate::paint(painter, option, index);
}
