/*
 * Describes one alarm input by index, name and a status byte, while the owning device id and the
 * link to the device record come from the base class. Callers set that device id as well as the
 * fields here.
 */
#pragma once

#include "Dovrel/IVMSDataOfDevice.h"
#include "Dovrel/VMSObjectType.h"

#include <QString>

#include <cstdint>

// An alarm input of a device.
class IVMSDataPORT : public IVMSDataOfDevice
{
public:
    static IVMSDataPORT* CreateObject() { return new IVMSDataPORT(); }

    int GetPortIndex() const { return m_index; }
    void SetPortIndex(int index) { m_index = index; }
    const QString& GetPortName() const { return m_name; }
    void SetPortName(const QString& name) { m_name = name; }
    uint8_t GetStatus() const { return m_status; }
    void SetStatus(uint8_t status) { m_status = status; }

    bool Exchange(QJsonObject& node, bool save) override;

protected:
    IVMSDataPORT() : IVMSDataOfDevice(VMS_OBJ_ALARMIN) {}
    ~IVMSDataPORT() override = default;

private:
    // Starts at 0, so an unset index looks the same as index 0.
    int m_index = 0;
    QString m_name;
    uint8_t m_status = 0;
};
