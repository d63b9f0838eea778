#pragma once

#include "Dovrel/IVMSData.h"
#include "JXFSBase/CJXFileDesc.h"

#include <QString>

// One row of the record download list: a record file with its channel name and where it was found.
class IVMSDataVID : public IVMSData
{
public:
    static constexpr uint32_t kObjectType = 0xFFFFFFFF;

    // A new empty row with one reference.
    static IVMSDataVID* CreateObject() { return new IVMSDataVID(); }

    // Copies the file; sourceFlags: 1 the device, 2 a record server. Nothing for a null file.
    void SetFile(const CJXFileDesc* file, const QString& channelName, int sourceFlags);
    const CJXFileDesc& GetFile() const { return m_file; }
    const QString& GetChannelName() const { return m_channelName; }
    int GetSourceFlags() const { return m_sourceFlags; }
    bool IsEvent() const { return m_event; }

    // The texts of the download list's columns 2 to 6.
    QString GetStartText() const;
    QString GetEndText() const;
    QString GetLengthText() const;
    QString GetTypeText() const;
    QString GetSourceText() const;

    // "%1:%2:%3" of hours, minutes and seconds, each at least two digits.
    static QString LengthText(int64_t seconds);

protected:
    IVMSDataVID() : IVMSData(kObjectType) {}
    ~IVMSDataVID() override = default;

private:
    int m_sourceFlags = 0;
    bool m_event = false;
    CJXFileDesc m_file;
    QString m_channelName;
};
