/*
 * Draws two columns of the device table itself and leaves the others to the base class. The status
 * column becomes a coloured band with a text, and the upgrade column a progress bar with a text,
 * both read from the cell's display data. An upgrade cell without progress data falls back to the
 * base drawing. The action column gets one fixed list of icons, whatever the row or the mouse
 * position.
 */
#include "base/VMSTableDevDelegate.h"

#include "base/DelegateCells.h"

#include "Dovrel/IVMSDataDEV.h"

#include <QApplication>
#include <QJsonObject>
#include <QPainter>
#include <QStyle>
#include <QTableView>

namespace {
constexpr int kStatusOffline = 0;
constexpr int kStatusOnline = 1;
constexpr int kStatusThird = 2;
constexpr int kStatePercent = -6;
constexpr int kBarLeftShift = 5;
constexpr int kBarMargin = 3;
constexpr double kPercentWhole = 100.0;

// Looks the key up in this delegate's translation context; Qt returns the key itself when no
// translation is found.
QString Text(const char* key)
{
    return QCoreApplication::translate("VMSTableDevDelegate", key);
}
} // namespace

VMSTableDevDelegate::VMSTableDevDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent)
{
    SetRowMoveCheck(true);
}

QString VMSTableDevDelegate::StatusText(const QModelIndex& index)
{
    // A value that does not convert to a number reads as 0, which is the offline status.
    switch (index.data(Qt::DisplayRole).toInt()) {
    case kStatusOnline:
        return Text("K0475_Online");
    case kStatusOffline:
    // Both statuses share a text, and the device record decides which: a manual disconnect has its
    // own wording, while a row without a device record reads as offline.
    case kStatusThird: {
        const IVMSDataDEV* device = DelegateCells::DeviceOfRow(index);
        return Text(device && device->GetManaulDisc() ? "K6557_Disconnect" : "K0429_Offline");
    }
    default:
        return QString();
    }
}

// Maps a state number to its text; a number not listed gives an empty string, so the cell then
// shows no text. The percent matters for one state only.
QString VMSTableDevDelegate::UpgradeText(int state, int percent)
{
    switch (state) {
    case -11:
    case 1:
    case 3:
    case 5:
    case 6:
    case 8:
        return Text("K0493_UpgPrgIdle");
    case -10:
    case -9:
    case -8:
    case -7:
    case -5:
        return Text("K0496_UpgPrgError");
    case kStatePercent:
        // The second percent sign has no digit after it and stays literal, so 45 gives "45%".
        return QStringLiteral("%1%").arg(percent, 0, 10);
    case -4:
        return Text("K0495_UpgPrgPrepare");
    case 0:
        return Text("K0494_UpgPrgSucess");
    case 2:
        return Text("K0498_UpgDownloding");
    case 4:
        return Text("K0500_UpgHasNew");
    case 7:
        return Text("K0507_UpgDownloaded");
    default:
        return QString();
    }
}

void VMSTableDevDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    if (index.column() == kColStatus) {
        PaintStatusCell(painter, option, index);
        return;
    }
    if (index.column() == kColUpgrade) {
        // False means nothing was painted yet, so the base class can still draw the whole cell.
        if (!PaintUpgradeProgress(painter, option, index))
            VMSTableDelegate::paint(painter, option, index);
        return;
    }
    VMSTableDelegate::paint(painter, option, index);
}

void VMSTableDevDelegate::PaintStatusCell(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    // Background and selection only: the text is drawn over the band.
    QStyleOptionViewItem background(option);
    // Works on a copy because the option is const; this fills in what the index supplies, such as
    // its background brush.
    initStyleOption(&background, index);
    DelegateCells::PaintBackground(painter, background);
    const int status = index.data(Qt::DisplayRole).toInt();
    int band = 0;
    if (status == kStatusOnline)
        band = DelegateCells::kBandOnline;
    else if (status == kStatusOffline)
        band = DelegateCells::kBandOffline;
    else if (status == kStatusThird)
        band = DelegateCells::kBandThird;
    else
        return;
    const QRect rect = DelegateCells::BandRect(option.rect, option.rect.width());
    DelegateCells::PaintStatus(painter, option, rect, QSize(option.rect.width(), DelegateCells::kBandHeight),
                               band, StatusText(index), true);
}

bool VMSTableDevDelegate::PaintUpgradeProgress(QPainter* painter, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    // A value that is not a JSON object converts to an empty one and takes the same way out. This
    // must come before any painting, as the caller draws the cell itself on false.
    const QJsonObject progress = index.data(Qt::DisplayRole).toJsonObject();
    if (progress.isEmpty())
        return false;
    QStyleOptionViewItem background(option);
    initStyleOption(&background, index);
    DelegateCells::PaintBackground(painter, background);
    // A missing percent or state reads as 0: no bar is drawn, and the text is that of state 0.
    const int percent = progress.value(QStringLiteral("percent")).toInt();
    const int state = progress.value(QStringLiteral("state")).toInt();
    const QRect& cell = option.rect;
    // The white bar is the cell moved 5 pixels left and trimmed by 3 at top and bottom, so a cell
    // 30 high gets a bar 24 high. The green part is measured on the cell's width: 45 percent of
    // 200 pixels fills 90.
    if (percent > 0) {
        const QRect bar(cell.left() - kBarLeftShift, cell.top() + kBarMargin, cell.width(),
                        cell.height() - 2 * kBarMargin);
        painter->fillRect(bar, Qt::white);
        painter->fillRect(
            QRect(bar.topLeft(), QSize(int(percent * cell.width() / kPercentWhole), bar.height())),
            Qt::green);
    }
    // A changed copy: the grey text colour must not reach the application's own palette.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Text, Qt::gray);
    QApplication::style()->drawItemText(painter, cell, Qt::AlignLeft | Qt::AlignVCenter, palette, true,
                                        UpgradeText(state, percent), QPalette::Text);
    return true;
}

const QList<ActionInfo>* VMSTableDevDelegate::GetIndexAction(QAbstractItemView*,
                                                             const QStyleOptionViewItem& option,
                                                             const QModelIndex& index) const
{
    return GetIndexAction(option, index);
}

const QList<ActionInfo>* VMSTableDevDelegate::GetIndexAction(const QStyleOptionViewItem&,
                                                             const QModelIndex& index) const
{
    // Hovering plays no part here, so the icons of this column are offered for every row.
    if (index.column() != kColAction)
        return nullptr;
    static const QList<ActionInfo> actions = {
        DelegateCells::Action("icons/dev/table/preview_normal.png", "K0092_TipPreview"),
        DelegateCells::Action("icons/dev/table/edit_normal.png", "K0093_TipEdit"),
        DelegateCells::Action("icons/dev/table/config_normal.png", "K0094_TipConfig"),
        DelegateCells::Action("icons/dev/table/upgrade_noraml.png", "K0095_TipUpg"),
        DelegateCells::Action("icons/dev/table/close_normal.png", "K0096_TipDelete"),
        DelegateCells::Action("icons/dev/table/more_normal.png", "K0097_TipMore"),
    };
    return &actions;
}
