/*
 * Turns raw device facts into display texts: disk sizes and states, password strength, and the two
 * halves of a version text. The functions keep no state and depend only on their arguments and the
 * installed translation.
 */
#include "device/tools/DevicesStatusText.h"

#include "JXConfig/CJXHDDInfo.h"

#include <QCoreApplication>
#include <QSet>

namespace {
constexpr uint32_t kMBPerGB = 1024;
constexpr uint32_t kMBPerTB = 1048576;
constexpr int kShortPasswordLength = 12;
const QString kNoValue = QStringLiteral("-/-");
const QString kBuildWord = QStringLiteral("Build");
const char* const kNoDiskName = "N/A";

QString Tr(const char* key)
{
    return QCoreApplication::translate("DevicesStatusDlg", key);
}
} // namespace

QString DevicesStatusText::DiskSizeText(uint32_t megabytes)
{
    double value = megabytes;
    QString unit = QStringLiteral("MB");
    // The integer quotient is 0 below 1024 MB, which keeps the MB unit. 2048 gives "2.00GB" and
    // 1048576 gives "1.00TB", while 1048575 is still divided as GB and rounds to "1024.00GB".
    if (megabytes / kMBPerGB != 0) {
        if (megabytes < kMBPerTB) {
            value = double(megabytes) / kMBPerGB;
            unit = QStringLiteral("GB");
        } else {
            value = double(megabytes) / kMBPerTB;
            unit = QStringLiteral("TB");
        }
    }
    return QStringLiteral("%1%2").arg(QString::number(value, 'f', 2), unit);
}

QString DevicesStatusText::DiskStateText(const CJXHDDInfo* disk)
{
    if (!disk || qstrcmp(disk->GetName(), kNoDiskName) == 0)
        return Tr("No Disk");
    bool abnormal = disk->GetIsBackup();
    // One set bit is enough: a status of 0x400 has bit 10 set and reads as abnormal.
    for (int bit : kDiskAbnormalBits)
        abnormal = abnormal || ((disk->GetStatus() >> bit) & 1) != 0;
    return abnormal ? Tr("Abnormal") : Tr("Normal");
}

QString DevicesStatusText::PasswordStrengthText(const QString& password)
{
    if (password.isNull())
        return Tr("K0036_Weak");
    // Lower-case letters, upper-case letters and digits each count as one kind; every other character
    // is a kind of its own.
    QSet<QChar> kinds;
    for (QChar c : password) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            kinds.insert(QLatin1Char('a'));
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            kinds.insert(QLatin1Char('A'));
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            kinds.insert(QLatin1Char('0'));
        else
            kinds.insert(c);
    }
    const int count = kinds.size();
    // Up to 12 characters need four kinds for Strong and three for Middle; longer texts need one
    // fewer. "Abc123" has three kinds and is Middle, "abc123" has two and is Weak, yet the 13
    // characters of "abcdefgh12345" reach Middle with two.
    const bool shortText = password.size() <= kShortPasswordLength;
    const int strong = shortText ? 4 : 3;
    const int middle = shortText ? 3 : 2;
    if (count >= strong)
        return Tr("K0035_Strong");
    // Equality suffices because strong is exactly one above middle and higher counts have already
    // returned.
    if (count == middle)
        return Tr("K0037_Middle");
    return Tr("K0036_Weak");
}

QString DevicesStatusText::VersionText(const QString& version)
{
    if (version.isEmpty())
        return kNoValue;
    const int build = version.indexOf(kBuildWord);
    return build > 0 ? version.left(build) : version.trimmed();
}

QString DevicesStatusText::BuildDateText(const QString& version)
{
    if (version.isEmpty() || version.indexOf(kBuildWord) <= 0)
        return kNoValue;
    // The date is what follows the first colon: "4.1 Build:77" gives "77". Without a colon the
    // whole text is returned.
    const int colon = version.indexOf(QLatin1Char(':'));
    return colon < 0 ? version : version.mid(colon + 1);
}
