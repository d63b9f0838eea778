/*
 * Draws the cells of the device table that need more than plain text and supplies the icons of the
 * operation column. paint chooses by column: the online state becomes a coloured band labelled by
 * StatusText, the upgrade column shows a percentage while an upgrade runs, and the remaining
 * columns go to the base delegate. StatusText reaches the device record behind a row through
 * DeviceOf, which sees through the paging proxy.
 */
#include "device/DeviceRowDelegate.h"

#include "device/DeviceDataModel.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QJsonObject>
#include <QPainter>

namespace
{
constexpr int kActionSize = 20;
constexpr int kBandHeight = 22;
const QColor kOnlineColor(46, 160, 67);
const QColor kOfflineColor(160, 60, 60);

const IVMSDataDEV* DeviceOf(const QModelIndex& index)
{
    const QAbstractItemModel* model = index.model();
    QModelIndex source = index;
    // A row number of the proxy need not be the row of the source model, so the index is mapped
    // before GetRowData is asked. An unknown model or a row of another type gives null.
    if (auto* proxy = qobject_cast<const VMSPagedFilterModel*>(model)) {
        source = proxy->mapToSource(index);
        model = proxy->sourceModel();
    }
    auto* rows = qobject_cast<const VMSDataModel*>(model);
    return rows ? dynamic_cast<const IVMSDataDEV*>(rows->GetRowData(source.row())) : nullptr;
}
} // namespace

DeviceRowDelegate::DeviceRowDelegate(QAbstractItemView* view, QObject* parent) : VMSTableDelegate(view, parent)
{
    SetRowMoveCheck(true);
}

QString DeviceRowDelegate::StatusText(const QModelIndex& index)
{
    const int status = index.data(Qt::DisplayRole).toInt();
    // Online wins over the manual-disconnect flag; the device record is looked up only for the
    // other states.
    if (status == 1)
        return QObject::tr("K0475_Online");
    const IVMSDataDEV* device = DeviceOf(index);
    if (device && device->GetManaulDisc())
        return QObject::tr("K6557_Disconnect");
    return QObject::tr("K0429_Offline");
}

void DeviceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == DeviceDataModel::ColOnline) {
        // An invalid index carries no data, so the base class draws the cell's background and
        // selection without the raw status number.
        QStyledItemDelegate::paint(painter, option, QModelIndex());
        const int status = index.data(Qt::DisplayRole).toInt();
        if (status < 0 || status > 2)
            return;
        // Centred in the row with a margin of 4 at each side: a cell 100 wide and 40 high at 0,0
        // gives a band at 4,11 of 92 by 18.
        const QRect band(option.rect.left() + 4, option.rect.top() + option.rect.height() / 2 - kBandHeight / 2 + 2,
                         option.rect.width() - 8, kBandHeight - 4);
        // The view uses the same painter for other cells, so pen, brush and antialiasing have to
        // be restored.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(status == 1 ? kOnlineColor : kOfflineColor);
        painter->drawRoundedRect(band, 4, 4);
        painter->setPen(Qt::white);
        painter->drawText(band, Qt::AlignCenter,
                          option.fontMetrics.elidedText(StatusText(index), Qt::ElideRight, band.width()));
        painter->restore();
        return;
    }
    if (index.column() == DeviceDataModel::ColUpgrade) {
        const QJsonObject progress = index.data(Qt::DisplayRole).toJsonObject();
        const int state = progress.value(QStringLiteral("state")).toInt();
        if (state == VMS_UPG_UPGRADING) {
            QStyledItemDelegate::paint(painter, option, QModelIndex());
            // A percent of 45 shows as "45%"; a missing value reads as 0 and shows "0%".
            painter->drawText(option.rect, Qt::AlignCenter,
                              QStringLiteral("%1%").arg(progress.value(QStringLiteral("percent")).toInt()));
            return;
        }
        // In the other states the cell stays without text, so the JSON object behind it is not
        // shown.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        QStyledItemDelegate::paint(painter, plain, QModelIndex());
        return;
    }
    VMSTableDelegate::paint(painter, option, index);
}

const QList<ActionInfo>* DeviceRowDelegate::GetIndexAction(QAbstractItemView*, const QStyleOptionViewItem&,
                                                           const QModelIndex& index) const
{
    if (index.column() != DeviceDataModel::ColOperation)
        return nullptr;
    // Built at the first call and kept, so the returned pointer stays valid and must not be freed.
    // The tooltips keep the language that was active at that call.
    static const QList<ActionInfo> actions = {
        {kActionSize, QStringLiteral(":res/default/image/icons/dev/table/preview_normal.png"), QObject::tr("K0092_TipPreview")},
        {kActionSize, QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"), QObject::tr("K0093_TipEdit")},
        {kActionSize, QStringLiteral(":res/default/image/icons/dev/table/config_normal.png"), QObject::tr("K0094_TipConfig")},
        {kActionSize, QStringLiteral(":res/default/image/icons/dev/table/upgrade_noraml.png"), QObject::tr("K0095_TipUpg")},
        {kActionSize, QStringLiteral(":res/default/image/icons/dev/table/close_normal.png"), QObject::tr("K0096_TipDelete")},
        {kActionSize, QStringLiteral(":res/default/image/icons/dev/table/more_normal.png"), QObject::tr("K0097_TipMore")},
    };
    return &actions;
}
