/*
 * Finds the display text for a record of whichever kind it is. The kinds with a name getter are
 * tried one after another by dynamic_cast, and the first cast that succeeds decides. Records left
 * over are told apart by object ID or asked for their name through JSON.
 */
#include "Plimsa/VMSRecordText.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "Dovrel/IVMSDataPORT.h"
#include "Dovrel/IVMSDataPanelVIEW.h"

#include <QCoreApplication>
#include <QJsonObject>

// A null record gives an empty string.
QString VMSRecordText(const IVMSData* record)
{
    if (!record)
        return QString();
    if (auto* group = dynamic_cast<const IVMSDataGRP*>(record)) {
        // The default group is always shown under its translated name.
        if (group->GetID() == IVMSDataGRP::kDefaultGroupId)
            return QCoreApplication::translate("QObject", "K6927_DefaultGroup");
        return group->GetName();
    }
    if (auto* item = dynamic_cast<const IVMSDataGRPItem*>(record))
        return item->GetName();
    if (auto* device = dynamic_cast<const IVMSDataDEV*>(record))
        return device->GetName();
    if (auto* channel = dynamic_cast<const IVMSDataCHN*>(record))
        return channel->GetChnName();
    if (auto* port = dynamic_cast<const IVMSDataPORT*>(record))
        return port->GetPortName();
    if (auto* ips = dynamic_cast<const IVMSDataIPSCHN*>(record))
        return ips->GetChnName();
    if (auto* view = dynamic_cast<const IVMSDataPanelVIEW*>(record))
        return view->GetName();
    // A group's map binding stands for the group's map.
    if (record->GetObjectID() == VMS_OBJ_EMAP_BINDER)
        return QCoreApplication::translate("QObject", "K0030_EMap");
    // Other kinds keep their name under the common JSON key.
    QJsonObject node;
    // Exchange fills the node from the record here. It is not const, hence the cast. A record that
    // writes no "name" gives an empty string.
    const_cast<IVMSData*>(record)->Exchange(node, true);
    return node.value(QStringLiteral("name")).toString();
}
