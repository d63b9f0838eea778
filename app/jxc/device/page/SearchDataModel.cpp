/*
 * Turns the devices found by a LAN search into table cells. The constructor sets the header texts
 * once, while GetColumnData works out a cell's value from its record at each call. Only the column
 * number ties a header to its value, so the list and the switch must change together.
 */
#include "device/page/SearchDataModel.h"

#include "Dovrel/IVMSDataDEVSrh.h"

#include <QObject>

namespace {
const QString kNone = QStringLiteral("--");
}

SearchDataModel::SearchDataModel(IVMSList* rows, QObject* parent) : VMSTableDataModel(rows, parent)
{
    const QList<QPair<int, const char*>> headers = {
        {0, ""},
        {1, "K0403_IPAddress"},
        {2, "K0405_PortNum"},
        {3, "K9686_SDKService"},
        {4, "K0402_DeviceType"},
        {5, "K0425_DevMode"},
        {6, "K0426_DevID"},
        {7, "K0448_MacAddr"},
        {8, "K0457_AddStatus"},
        {9, "K0474_Operation"},
        {10, "K0427_DevVer"},
        {11, ""},
    };
    QMap<int, QString> map;
    for (const auto& header : headers)
        map[header.first] = *header.second ? QObject::tr(header.second) : QString();
    SetHeaders(map);
}

int SearchDataModel::columnCount(const QModelIndex&) const
{
    return kColumnCount;
}

QVariant SearchDataModel::GetColumnData(IVMSData* record, int column) const
{
    auto* answer = dynamic_cast<IVMSDataDEVSrh*>(record);
    if (!answer)
        return QVariant();
    // Columns 0, 9 and 11 have no case and yield an empty QVariant.
    switch (column) {
    case kColIP:
        return answer->GetIP(0);
    case 2:
        return static_cast<int>(answer->GetPort(0));
    case 3:
        return static_cast<int>(answer->GetTlsPort());
    case 4:
        return answer->GetTypeText().isEmpty() ? kNone : answer->GetTypeText();
    case 5:
        return answer->GetModel().isEmpty() ? kNone : answer->GetModel();
    case 6:
        return answer->GetCloudID();
    case 7:
        return answer->GetMacAddr();
    case 8:
        // A bool, not a text: true for a nonzero device ID.
        return answer->GetDeviceID() != 0;
    case 10:
        return answer->GetVersion();
    default:
        return QVariant();
    }
}
