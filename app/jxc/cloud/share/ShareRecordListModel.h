#pragma once

#include "cloud/devices/CloudDeviceDetails.h"

#include "Plimsa/VMSDataModel.h"

#include <QPointer>

// The shares an account gave: one IVMSCloudShareDevice per row with the device, the receiver, the validity
// (periods and weekday names), the rights, the device's online state (asked of the details dialog) and the
// share's state; the last column holds the row actions.
class ShareRecordListModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column : int { kColumnActions = 7, kColumnCount = 8 };

    explicit ShareRecordListModel(QObject* parent = nullptr);

    void SetDeviceDetails(CloudDeviceDetails* details) { m_details = details; }
    QVariant GetColumnData(IVMSData* record, int column) const override;

private:
    QPointer<CloudDeviceDetails> m_details;
};
