/*
 * Draws the bar cells of the record-server tables and supplies the icon lists of their operation
 * columns. A paint method checks the column, reads the numbers back from the model's cell, has
 * VMRTableRules turn them into a Bar, and passes that to PaintBar. Columns without a bar go to
 * VMSTableDelegate::paint. The functions in VMRActions return callables that pick a list by
 * column, so delegates and actions both depend on the Column enums of the models and on the exact
 * cell text those models produce.
 */
#include "record/server/VMRDelegates.h"

#include "record/server/VMRModels.h"
#include "record/server/rules/VMRTableRules.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QStyle>
#include <QTableView>

using namespace VMRTableRules;

namespace {
// A value without a case, such as None, gives an invalid QColor. PaintBar therefore tests the fill
// for None before it asks for a colour.
QColor ColorOf(BarColor color)
{
    switch (color) {
    case BarColor::Gray:
        return QColor(Qt::gray);
    case BarColor::Dark:
        return QColor(75, 75, 75);
    case BarColor::Green:
        return QColor(53, 183, 74);
    case BarColor::Red:
        return QColor(Qt::red);
    default:
        return QColor();
    }
}

// The bar inside a cell: (x + 5, y + 5, w - 20, h - 5), the disk table's space bar (x + 5, y + 2, w - 10,
// h - 4).
QRect BarRect(const QRect& cell, bool diskTable = false)
{
    // A cell of 100 x 30 at (0, 0) gives a bar of 90 x 26 at (5, 2) here, and one of 80 x 25 at
    // (5, 5) in the other tables.
    if (diskTable)
        return QRect(cell.x() + 5, cell.y() + 2, cell.width() - 10, cell.height() - 4);
    return QRect(cell.x() + 5, cell.y() + 5, cell.width() - 20, cell.height() - 5);
}

// Paints in layers: base over the whole rect, fill from the left, then the text on top. The text
// is centred in the cell, not in the bar, so both rectangles are needed.
void PaintBar(QPainter* painter, const QRect& cell, const QRect& rect, const Bar& bar)
{
    painter->save();
    painter->fillRect(rect, ColorOf(bar.base));
    // fillWidth is in pixels and was scaled to a bar width by the rule that made the bar, so
    // callers must use the same rect for the rule and for painting.
    if (bar.fill != BarColor::None && bar.fillWidth > 0)
        painter->fillRect(QRect(rect.x(), rect.y(), bar.fillWidth, rect.height()), ColorOf(bar.fill));
    // This is a copy, so the white text colour stays out of the application's palette.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Text, Qt::white);
    // A key wins over a ready text and is translated at each paint, so the bar follows the
    // translator installed at that moment.
    const QString text = bar.key ? QCoreApplication::translate("QObject", bar.key) : bar.text;
    QApplication::style()->drawItemText(painter, cell, Qt::AlignCenter, palette, true, text, QPalette::Text);
    painter->restore();
}

QString CellText(const QModelIndex& index)
{
    return index.data(Qt::DisplayRole).toString();
}

// Hands back the caller's pointer, not a copy, so the list must outlive the call; the callers
// below pass static lists.
const QList<ActionInfo>* ForColumn(const QModelIndex& index, int column, const QList<ActionInfo>* list)
{
    return index.column() == column ? list : nullptr;
}

// Each action here has this same id, so it cannot tell two icons of a row apart; the enums in
// VMRActions number them by list position.
constexpr int kActionId = 20;
// The tip is translated when the action is built. The lists below are static, so their tips keep
// the language of their first use.
ActionInfo Action(const char* icon, const char* tip)
{
    return ActionInfo(kActionId, QString::fromLatin1(icon), QCoreApplication::translate("QObject", tip));
}
} // namespace

VMRDiskDelegate::VMRDiskDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent) {}

void VMRDiskDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    int used = 0;
    int total = 0;
    // The column test comes first, so only space cells are parsed. A space text that does not
    // split is painted as plain text by the base class.
    if (index.column() != VMRDiskModel::ColSpace || !SplitUsage(CellText(index), &used, &total)) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // "0/0" does split, so a disk without space arrives here with total 0 and DiskSpaceBar draws
    // its unformatted bar.
    const QRect rect = BarRect(option.rect, true);
    PaintBar(painter, option.rect, rect, DiskSpaceBar(used, total, rect.width(), CellText(index)));
}

VMRDiskStatusDelegate::VMRDiskStatusDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent)
{
}

void VMRDiskStatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const QRect rect = BarRect(option.rect);
    if (index.column() == VMRDiskStatusModel::ColState) {
        // The state cell holds the raw flags. A cell without a value reads as 0, which
        // DiskStateBar shows as unformatted.
        PaintBar(painter, option.rect, rect, DiskStateBar(index.data().toUInt()));
        return;
    }
    int used = 0;
    int total = 0;
    if (index.column() != VMRDiskStatusModel::ColSpace || !SplitUsage(CellText(index), &used, &total)) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    PaintBar(painter, option.rect, rect, DiskStatusSpaceBar(used, total, rect.width(), CellText(index)));
}

VMRChnDelegate::VMRChnDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent) {}

void VMRChnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != VMRChnModel::ColRecordState) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // The value is the sum of the record types of the channel's streams; an empty cell reads as 0
    // and shows as idle.
    PaintBar(painter, option.rect, BarRect(option.rect), RecordStateBar(index.data().toInt()));
}

VMRStreamDelegate::VMRStreamDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent) {}

void VMRStreamDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    if (index.column() != VMRStreamModel::ColRecordState) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // Unlike the channel table, the value here is the record type of one stream.
    PaintBar(painter, option.rect, BarRect(option.rect), RecordStateBar(index.data().toInt()));
}

VMRBlockDelegate::VMRBlockDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent) {}

void VMRBlockDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != VMRBlockModel::ColUsage) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // The block's usage text is a state and a cluster count, not used and total, so "3/40" means
    // state 3 with 40 clusters used.
    int state = 0;
    int used = 0;
    // a usage text that does not split leaves the cell empty
    if (!SplitUsage(CellText(index), &state, &used))
        return;
    const QRect rect = BarRect(option.rect);
    PaintBar(painter, option.rect, rect, BlockBar(static_cast<uint32_t>(state), used, rect.width()));
}

// Adds no paint of its own, so the base class draws each cell of the file table.
VMRRecordFileDelegate::VMRRecordFileDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent)
{
}

namespace VMRActions {

VMSDelegate::ActionRepo Disks()
{
    return [](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
        // Both lists must keep the order of DiskAction, as position 0 stands for DiskFormat and 1
        // for DiskStatus. Only the first icon and its tip differ between them.
        static const QList<ActionInfo> blank = {
            Action(":res/default/image/remotecfg/icon_diskstatus.png", "K4777_DiskFormat"),
            Action(":res/default/image/remotecfg/information.png", "K3713_DiskStatus")};
        static const QList<ActionInfo> used = {
            Action(":res/default/image/remotecfg/icon_diskstatus_s.png", "K9619_Server_Freed"),
            Action(":res/default/image/remotecfg/information.png", "K3713_DiskStatus")};
        // The cast gives this return the same type as the last one; a lambda with a deduced return
        // type cannot mix a bare nullptr with a list pointer.
        if (index.column() != VMRDiskModel::ColOperation)
            return static_cast<const QList<ActionInfo>*>(nullptr);
        // The index is that of the operation cell, so the space text comes from its sibling in the
        // same row.
        const QString space = index.sibling(index.row(), VMRDiskModel::ColSpace).data().toString();
        // The literal must match what SpaceText writes for a disk without space. SpaceText drops
        // the remainder, so a total below 1024 also reads as 0.
        return space == QLatin1String("0/0") ? &blank : &used;
    };
}

VMSDelegate::ActionRepo DiskStates()
{
    return [](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
        // the first icon fetches the disk's blocks: its tool tip says so
        static const QList<ActionInfo> list = {
            Action(":res/default/image/remotecfg/icon_diskstatus.png", "K3724_BlockStatus"),
            Action(":res/default/image/remotecfg/information.png", "K3713_DiskStatus")};
        // The list order follows DiskStatusAction: blocks first, state second.
        return ForColumn(index, VMRDiskStatusModel::ColOperation, &list);
    };
}

VMSDelegate::ActionRepo Channels()
{
    return [](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
        static const QList<ActionInfo> list = {
            Action(":res/default/image/remotecfg/information.png", "K6054_ChannelStatus")};
        return ForColumn(index, VMRChnModel::ColOperation, &list);
    };
}

VMSDelegate::ActionRepo Blocks()
{
    return [](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
        static const QList<ActionInfo> list = {Action(":res/default/image/remotecfg/play.png", "K3533_Play")};
        return ForColumn(index, VMRBlockModel::ColOperation, &list);
    };
}

VMSDelegate::ActionRepo Files()
{
    return [](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
        // The list order follows FileAction: play is 0, download is 1.
        static const QList<ActionInfo> list = {
            Action(":res/default/image/remotecfg/play.png", "K3533_Play"),
            Action(":res/default/image/remotecfg/download.png", "K0069_strDownLoad")};
        return ForColumn(index, VMRRecordFileModel::ColOperation, &list);
    };
}

} // namespace VMRActions
