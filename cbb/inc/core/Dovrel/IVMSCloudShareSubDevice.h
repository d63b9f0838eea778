#pragma once

#include "Dovrel/IVMSData.h"

#include <QString>

// Share rules of one sub-device (recorder channel): powers "1" preview … "4" alarm, weekdays "0" Monday …
// "6" Sunday, periods "hh:mm:ss-hh:mm:ss"; each comma-joined.
class IVMSCloudShareSubDevice : public IVMSData
{
public:
    static IVMSCloudShareSubDevice* CreateObject() { return new IVMSCloudShareSubDevice(); }

    const QString& GetSubCode() const { return m_subCode; }
    void SetSubCode(const QString& code) { m_subCode = code; }
    const QString& GetPowers() const { return m_powers; }
    void SetPowers(const QString& powers) { m_powers = powers; }
    const QString& GetPeriods() const { return m_periods; }
    void SetPeriods(const QString& periods) { m_periods = periods; }
    const QString& GetWeekdays() const { return m_weekdays; }
    void SetWeekdays(const QString& weekdays) { m_weekdays = weekdays; }

    bool Exchange(QJsonObject& node, bool save) override;
    IVMSData* Clone() const override;

protected:
    IVMSCloudShareSubDevice() : IVMSData(0) {}
    ~IVMSCloudShareSubDevice() override = default;

private:
    QString m_subCode;
    QString m_powers;
    QString m_periods;
    QString m_weekdays;
};
