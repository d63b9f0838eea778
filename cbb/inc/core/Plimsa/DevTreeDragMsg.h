#pragma once

#include "Plimsa/JXCDragDropMessage.h"

#include <QString>

#include <cstdint>

// Drag message of the device and channel tree: a device, one of its video channels or one of its
// IP-speaker channels.
class DevTreeDragMsg : public JXCDragDropMessage
{
public:
    enum DataSource { Device = 0, VideoChannel = 1, IpsChannel = 2 };

    explicit DevTreeDragMsg(uint32_t deviceId = 0, int channelIndex = 0);

    uint32_t GetDevId() const { return m_devId; }
    int GetChnIndex() const { return m_chnIndex; }
    const QString& GetChnName() const { return m_chnName; }
    void SetChnName(const QString& name) { m_chnName = name; }
    bool IsIpsChan() const { return GetSoruceType() == IpsChannel; }

    bool Exchange(QJsonObject& node, bool save) override;
    // A known source type and a device.
    bool IsValid() const override;

protected:
    ~DevTreeDragMsg() override = default;

private:
    uint32_t m_devId;
    int m_chnIndex;
    QString m_chnName;
};
