#include "device/tools/DeviceInfoModel.h"

#include "device/tools/DevicesStatusText.h"

#include "Dovrel/IVMSDataDEV.h"

namespace {
const QString kNoValue = QStringLiteral("-/-");
const QString kPairFormat = QStringLiteral("%1/%2");
} // namespace

DeviceInfoModel::DeviceInfoModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaders({{0, QString()},
                {1, QStringLiteral("K0448_MacAddr")},
                {2, QStringLiteral("K0427_DevVer")},
                {3, QStringLiteral("K0428_DevBuildDate")},
                {4, QStringLiteral("K0509_DevAudio")},
                {5, QStringLiteral("K0510_DevAlarm")}});
}

QVariant DeviceInfoModel::GetColumnData(IVMSData* record, int column) const
{
    auto* device = dynamic_cast<IVMSDataDEV*>(record);
    if (!device)
        return QVariant();
    const int type = device->GetType();
    switch (column) {
    case 1:
        return device->GetMAC().isEmpty() ? kNoValue : device->GetMAC();
    case 2:
        return DevicesStatusText::VersionText(device->GetNewVersion());
    case 3:
        return DevicesStatusText::BuildDateText(device->GetNewVersion());
    case 4: {
        const QString protocol = device->GetProtocal();
        if (type == VMS_DEV_RECORD_SERVER || type == VMS_DEV_EVENT_SERVER || type == VMS_DEV_DECODER ||
            protocol == QLatin1String("onvif") || protocol == QLatin1String("rtsp"))
            return kNoValue;
        return kPairFormat.arg(device->GetPortIAudioNumber()).arg(device->GetPortOAudioNumber());
    }
    case 5:
        if (type == VMS_DEV_DECODER)
            return kNoValue;
        return kPairFormat.arg(device->GetPortINumber()).arg(device->GetPortONumber());
    default:
        return QVariant();
    }
}
