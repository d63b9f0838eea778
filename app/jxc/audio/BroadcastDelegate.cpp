/*
 * Picks the text colour of a broadcast's status cell from the status number stored under
 * kVMSUserRole: orange for pending, blue for in use, red for failed. For other columns or statuses
 * it returns false and leaves role and color untouched.
 */
#include "audio/BroadcastDelegate.h"

#include "audio/BroadcastModel.h"
#include "audio/IVMSDataBC.h"

#include "Plimsa/VMSDataModel.h"

#include <QTableView>

BroadcastDelegate::BroadcastDelegate(QTableView* view, QObject* parent) : VMSTableDelegate(view, parent) {}

bool BroadcastDelegate::drawTextColor(const QModelIndex& index, QPalette::ColorRole& role,
                                      QColor& color) const
{
    if (index.column() != BroadcastModel::ColStatus)
        return false;
    switch (index.data(kVMSUserRole).toUInt()) {
    case BC_STATUS_PENDING:
        color = QColor(QStringLiteral("#e67e22"));
        break;
    case BC_STATUS_IN_USE:
        color = QColor(QStringLiteral("#3498db"));
        break;
    case BC_STATUS_FAILED:
        color = QColor(QStringLiteral("#e74c3c"));
        break;
    default:
        return false;
    }
    role = QPalette::Text;
    return true;
}
