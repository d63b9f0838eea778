/*
 * Fills and paints two tables, one of event servers and one of devices with their assigned server.
 * The models turn a device record into cell values and hand the online state on as a raw value.
 * The delegates read that value back in paint, pick a slice of one stacked picture for it and draw
 * the translated word on top, leaving the other columns to the base delegate. The device model
 * also asks the data server for the name behind a server id, so that column follows the stored
 * server record rather than a copy in the row.
 */
#include "eventcenter/servers/EventServerTables.h"

#include "base/DataServer.h"
#include "base/DelegateCells.h"
#include "base/DeviceTypeText.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTableView>

namespace {
constexpr int kBadgeWidth = 70;
constexpr int kBadgeHeight = 22;
constexpr int kCloudLoginByAccount = 4;
constexpr char kSprite[] = ":res/default/image/icons/dev/table/OnlineStatus.png";

// Looks the key up in the "QObject" context. A key without a translation comes back unchanged, so
// the raw key then shows on screen.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The picture of the three online badges stacked: online at y 0, offline at 22, state 2 at 44.
QString OnlineStatusSprite()
{
    return QLatin1String(kSprite);
}

// Cuts one badge out of the stacked picture, starting y pixels down. A null icon gives a null
// pixmap, which DrawBadge takes as "text only".
QPixmap Badge(int y)
{
    const QIcon badge = DAVIrovude::clip(0, y, kBadgeWidth, kBadgeHeight, OnlineStatusSprite());
    return badge.isNull() ? QPixmap() : badge.pixmap(kBadgeWidth, kBadgeHeight);
}

void DrawBadge(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect, const QPixmap& badge,
               const QString& text)
{
    if (!badge.isNull())
        painter->drawPixmap(rect, badge);
    // Text wider than the badge is shortened with dots at its right end, so it stays inside the
    // rectangle.
    const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, rect.width());
    QApplication::style()->drawItemText(painter, rect, Qt::AlignCenter, QApplication::palette(), true, shown);
}

// Login type 4 is the exception: such a device has its cloud value set but still shows its real
// address and port instead of "N/A".
bool IsCloud(const IVMSDataDEV* device)
{
    return device->GetCloud() != 0 && device->GetCloudLoginType() != kCloudLoginByAccount;
}
} // namespace

QRect StatusCellRect(const QRect& cell)
{
    // For a cell with top 10 and height 40 the badge starts at 10 + 20 - 11 = 19 and ends at 41,
    // leaving 9 pixels above and below.
    return QRect(cell.left(), cell.top() + cell.height() / 2 - kBadgeHeight / 2, kBadgeWidth, kBadgeHeight);
}

EventServerModel::EventServerModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    // The titles are translated here, once, so they stay in the language that was loaded when the
    // model was made.
    SetHeaders({{ColCheck, QString()},
                {ColName, Tr("K0400_DeviceName")},
                {ColAddress, Tr("K0403_IPAddress")},
                {ColPort, Tr("K0405_PortNum")},
                {ColOnline, Tr("K0407_OnlineStat")},
                {ColOperation, Tr("K0474_Operation")}});
}

QVariant EventServerModel::GetColumnData(IVMSData* record, int column) const
{
    // A null record or one of another kind gives an empty cell.
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    if (!device)
        return QVariant();
    switch (column) {
    case ColName:
        return device->GetName();
    case ColAddress:
        return device->GetAddress();
    case ColPort:
        return QStringLiteral("%1").arg(device->GetIPPort());
    case ColOnline:
        return device->IsOnline();
    default:
        return QVariant();
    }
}

EventDeviceModel::EventDeviceModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    SetHeaders({{ColCheck, QString()},
                {ColServer, Tr("K5019_EventServer")},
                {ColName, Tr("K0400_DeviceName")},
                {ColType, Tr("K0402_DeviceType")},
                {ColAddress, Tr("K0403_IPAddress")},
                {ColPort, Tr("K0405_PortNum")},
                {ColDeviceId, Tr("K0426_DevID")},
                {ColOnline, Tr("K0407_OnlineStat")},
                {ColOperation, Tr("K0474_Operation")},
                {ColEmpty, QString()}});
}

QString EventDeviceModel::ServerName(uint32_t serverId) const
{
    JXCServer* handle = DataServer(m_server);
    RefPtr<IVMSData> server;
    // Id 0 means no server is assigned and skips the lookup. A null handle, a non-zero result or
    // an empty record ends in the same "unallocated" text, so a row whose server was deleted reads
    // like one that never had a server.
    if (serverId != 0 && handle && JXCGetVMSObject(handle, VMS_OBJ_DEV, serverId, server.out()) == 0 &&
        server)
        return static_cast<IVMSDataDEV*>(server.get())->GetName();
    return Tr("K5020_Unallocated");
}

QVariant EventDeviceModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record);
    if (!device)
        return QVariant();
    switch (column) {
    case ColServer:
        return ServerName(device->GetEventSVR());
    case ColName:
        return device->GetName();
    case ColType:
        return DeviceTypeText(AsDeviceType(device->GetType()), DeviceTypeWords::Events);
    case ColAddress:
        return IsCloud(device) ? QStringLiteral("N/A") : device->GetAddress();
    case ColPort:
        return IsCloud(device) ? QStringLiteral("N/A") : QStringLiteral("%1").arg(device->GetIPPort());
    case ColDeviceId:
        return device->GetCloudID();
    case ColOnline:
        return device->IsOnline();
    default:
        return QVariant();
    }
}

EventServerDelegate::EventServerDelegate(QTableView* table, QObject* parent) : VMSTableDelegate(table, parent)
{
}

void EventServerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    if (index.column() != EventServerModel::ColOnline) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    // The view's option does not yet carry this index's own data, so a copy is filled in first.
    // The background goes down before the badge, which would otherwise be covered.
    QStyleOptionViewItem background(option);
    initStyleOption(&background, index);
    DelegateCells::PaintBackground(painter, background);
    const bool online = index.data().toBool();
    DrawBadge(painter, option, StatusCellRect(option.rect), Badge(online ? 0 : kBadgeHeight),
              Tr(online ? "K0475_Online" : "K0429_Offline"));
}

EventDeviceDelegate::EventDeviceDelegate(QTableView* table, QObject* parent)
    : VMSTableDelegate(table, parent), m_table(table)
{
}

QString EventDeviceDelegate::StateText(int state, bool manualDisconnect)
{
    if (state == 1)
        return Tr("K0475_Online");
    // States 0 and 2 share this branch: their words differ only through the manual flag, not
    // through the state.
    return Tr(manualDisconnect ? "K6557_Disconnect" : "K0429_Offline");
}

void EventDeviceDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    if (index.column() != EventDeviceModel::ColOnline) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem background(option);
    initStyleOption(&background, index);
    DelegateCells::PaintBackground(painter, background);
    const int state = index.data().toInt();
    // A state outside 0 to 2 has no badge, so the cell keeps just its background.
    if (state < 0 || state > 2)
        return;
    // The row's own record, through the filter proxy the page shows.
    QModelIndex source = index;
    if (auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model()))
        source = proxy->mapToSource(index);
    const auto* model = qobject_cast<const VMSDataModel*>(source.model());
    // Without a device record the manual flag counts as false and the text falls back to plain
    // offline.
    const auto* device = model ? dynamic_cast<const IVMSDataDEV*>(model->GetRowData(source.row())) : nullptr;
    QRect rect = StatusCellRect(option.rect);
    rect.setWidth(option.rect.width());
    // State 1 takes the slice at 0, state 0 the one at 22 and state 2 the one at 44. The slice is
    // then stretched to the full cell width, which leaves longer words more room than 70 pixels.
    const QPixmap badge = Badge(state == 1 ? 0 : state == 0 ? kBadgeHeight : 2 * kBadgeHeight);
    DrawBadge(painter, option, rect, badge.isNull() ? badge : badge.scaled(rect.size()),
              StateText(state, device && device->GetManaulDisc()));
}
