#pragma once

#include "Dovrel/IVMSData.h"

#include <QString>

#include <cstdint>

// One channel of a cruise task, shown in one window for a time. The stream address is filled by the
// running tour and stays in memory.
class IVMSDataCruiseChan : public IVMSData
{
public:
    static constexpr int kMinInterval = 10;
    static constexpr int kMaxInterval = 43200;

    static IVMSDataCruiseChan* CreateObject() { return new IVMSDataCruiseChan(); }

    int GetSeq() const { return m_seq; }
    void SetSeq(int seq) { m_seq = seq; }
    uint32_t GetChnID() const { return m_chnId; }
    void SetChnID(uint32_t id) { m_chnId = id; }
    int GetChnIndex() const { return m_chnIndex; }
    void SetChnIndex(int index) { m_chnIndex = index; }
    uint32_t GetDevID() const { return m_devId; }
    void SetDevID(uint32_t id) { m_devId = id; }
    uint32_t GetGroupID() const { return m_groupId; }
    void SetGroupID(uint32_t id) { m_groupId = id; }
    // Window number, from 0.
    int GetGridNumber() const { return m_grid; }
    void SetGridNumber(int grid) { m_grid = grid; }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // 0 automatic, 1 main, 2 sub.
    int GetStreamType() const { return m_streamType; }
    void SetStreamType(int type) { m_streamType = type; }
    // Seconds.
    int GetTimeInterval() const { return m_interval; }
    void SetTimeInterval(int seconds) { m_interval = seconds; }
    const QString& GetUrl() const { return m_url; }
    void SetUrl(const QString& url) { m_url = url; }

    bool Exchange(QJsonObject& node, bool save) override;
    // Every field, the address included (modes 1 and 3 alike).
    bool Copy(const IVMSData* source, int mode = 1) override;
    IVMSData* Clone() const override;

protected:
    IVMSDataCruiseChan() : IVMSData(0) {}
    ~IVMSDataCruiseChan() override = default;

private:
    int m_seq = 0;
    uint32_t m_chnId = 0;
    int m_chnIndex = 0;
    uint32_t m_devId = 0;
    uint32_t m_groupId = 0;
    int m_grid = 0;
    QString m_name;
    int m_streamType = 0;
    int m_interval = kMinInterval;
    QString m_url;
};
