#pragma once

#include "Dovrel/IVMSData.h"
#include "JXFSBase/CJXFileDesc.h"

#include <QString>

// One row of the picture download list: a picture found for one channel of a picture search.
class IVMSDataPIC : public IVMSData
{
public:
    static constexpr uint32_t kObjectType = 0xFFFFFFFF;

    // A new empty row with one reference.
    static IVMSDataPIC* CreateObject() { return new IVMSDataPIC(); }

    // The index of the file list the picture came from.
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    // 0 (JPG) is the only format.
    int GetFormat() const { return m_format; }
    const CJXFileDesc& GetDesc() const { return m_desc; }
    void SetDesc(const CJXFileDesc& desc) { m_desc = desc; }
    const QString& GetChannelName() const { return m_channelName; }
    void SetChannelName(const QString& name) { m_channelName = name; }

    // "%1MB" of whole mebibytes, two decimals: 3.5 MiB shows 3.00MB, less than 1 MiB 0.00MB.
    static QString SizeText(uint64_t bytes);

protected:
    IVMSDataPIC() : IVMSData(kObjectType) {}
    ~IVMSDataPIC() override = default;

private:
    int m_index = 0;
    int m_format = 0;
    CJXFileDesc m_desc;
    QString m_channelName;
};
