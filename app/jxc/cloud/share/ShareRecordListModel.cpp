/*
 * Turns a share record into the cell texts of the share table. The constructor sets the translated
 * headers by column number, and GetColumnData answers for the same numbers, taking validity,
 * rights and state from ShareRules and the online state from the dialog given to SetDeviceDetails.
 * No text is kept here, so each call reads the record and the dialog afresh.
 */
#include "cloud/share/ShareRecordListModel.h"

#include "cloud/devices/CloudDeviceDetails.h"
#include "cloud/rules/ShareRules.h"

#include "Dovrel/IVMSCloudShareDevice.h"

#include <QCoreApplication>

namespace {
QString Tr(const QString& key)
{
    // An empty key gives an empty text without a lookup.
    return key.isEmpty() ? QString() : QCoreApplication::translate("QObject", key.toUtf8().constData());
}
} // namespace

ShareRecordListModel::ShareRecordListModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaders({{0, QString()},
                {1, Tr(QStringLiteral("K4735_CloudDevName"))},
                {2, Tr(QStringLiteral("K039_DeviceOwner"))},
                {3, Tr(QStringLiteral("K6585_ValidityPeriod"))},
                {4, Tr(QStringLiteral("K135_Power"))},
                {5, Tr(QStringLiteral("K4737_CloudDevStatus"))},
                {6, Tr(QStringLiteral("K180_Status"))},
                {7, Tr(QStringLiteral("K0474_Operation"))}});
}

QVariant ShareRecordListModel::GetColumnData(IVMSData* record, int column) const
{
    const auto* share = dynamic_cast<const IVMSCloudShareDevice*>(record);
    // A null record fails the cast, so GetObjectID is reached only with a real object.
    if (!share || record->GetObjectID() != VMS_OBJ_CLOUD_SHARE_DEVICE)
        return QString();
    switch (column) {
    case 1:
        return share->GetDeviceid();
    case 2:
        return share->GetAccount();
    case 3:
        return ShareRules::ValidityText(share->GetPeriods(), share->GetWeekdays());
    // Two rights show as both names with a bare comma between them; none leaves the cell empty.
    case 4: {
        QStringList names;
        for (const QString& key : ShareRules::RightsKeys(share->GetPowers()))
            names.append(Tr(key));
        return names.join(QLatin1Char(','));
    }
    case 5:
        // The QPointer turns null when the dialog is destroyed, and the state is then unknown.
        if (!m_details)
            return QStringLiteral("--");
        return m_details->IsDeviceOnline(share->GetDeviceid()) ? Tr(QStringLiteral("K0475_Online"))
                                                               : Tr(QStringLiteral("K0088_Offline"));
    case 6:
        return Tr(ShareRules::ShareStateKey(share->GetShareState()));
    default:
        return QString();
    }
}
