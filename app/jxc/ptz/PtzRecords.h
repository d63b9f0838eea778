#pragma once

#include "Dovrel/IVMSData.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// One row of the PTZ panel's preset, tour, line-scan and patrol lists.
class IVMSDataPTZ : public IVMSData
{
public:
    static IVMSDataPTZ* CreateObject() { return new IVMSDataPTZ(); }

    // The name as UTF-8; a copy is kept.
    void SetPtzName(const QByteArray& name) { m_name = name; }
    const QByteArray& GetPtzName() const { return m_name; }
    void SetPtzNumber(int number) { m_number = number; }
    int GetPtzNumber() const { return m_number; }
    // Whether the device reports this entry.
    void SetConfigured(bool configured) { m_configured = configured; }
    bool IsConfigured() const { return m_configured; }

protected:
    IVMSDataPTZ() : IVMSData(0) {}
    ~IVMSDataPTZ() override = default;

private:
    QByteArray m_name;
    int m_number = 0;
    bool m_configured = false;
};

// One preset of a tour, as the tour editor lists it.
class IVMSDataPTZCruiseInfo : public IVMSData
{
public:
    static IVMSDataPTZCruiseInfo* CreateObject() { return new IVMSDataPTZCruiseInfo(); }

    void SetTourPresetId(uint32_t id) { m_presetId = id; }
    uint32_t GetTourPresetId() const { return m_presetId; }
    void SetTourStayTime(uint32_t seconds) { m_stayTime = seconds; }
    uint32_t GetTourStayTime() const { return m_stayTime; }
    void SetTourSpeed(uint32_t speed) { m_speed = speed; }
    uint32_t GetTourSpeed() const { return m_speed; }
    void SetTourPresetName(const QString& name) { m_name = name; }
    const QString& GetTourPresetName() const { return m_name; }
    void SetTourIndex(uint32_t tour) { m_tour = tour; }
    uint32_t GetTourIndex() const { return m_tour; }

protected:
    IVMSDataPTZCruiseInfo() : IVMSData(0) {}
    ~IVMSDataPTZCruiseInfo() override = default;

private:
    uint32_t m_presetId = 0;
    uint32_t m_stayTime = 0;
    uint32_t m_speed = 0;
    QString m_name;
    uint32_t m_tour = 0;
};
