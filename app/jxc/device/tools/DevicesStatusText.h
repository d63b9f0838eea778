#pragma once

#include <QString>

#include <cstdint>

class CJXHDDInfo;

// Texts the device details and the devices status dialogs show for a device's facts.
class DevicesStatusText
{
public:
    // Size in MB as "512.00MB", "2.00GB" or "1.82TB".
    static QString DiskSizeText(uint32_t megabytes);
    // "No Disk", "Abnormal" or "Normal".
    static QString DiskStateText(const CJXHDDInfo* disk);
    // Weak, Middle or Strong by length and kinds of characters; a null text is Weak.
    static QString PasswordStrengthText(const QString& password);
    // Version and build date of a device version text ("-/-" for an empty part).
    static QString VersionText(const QString& version);
    static QString BuildDateText(const QString& version);

    // Disk status bits that mark a disk abnormal.
    static constexpr int kDiskAbnormalBits[] = {7, 11, 10};
};
