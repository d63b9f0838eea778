#include "lpr/library/PlateLibraryRules.h"

#include <QRegExp>
#include <QRegularExpression>

namespace PlateLibraryRules {
namespace {
constexpr int kRecorderType = 1;
} // namespace

int DeviceMask(int deviceType)
{
    return deviceType == kRecorderType ? kDeviceNodeMask : 0;
}

int LibraryMask(int deviceType)
{
    return deviceType == kRecorderType ? kLibraryNodeMask : 0;
}

int ActionAt(int mask, int position)
{
    if (position < 0)
        return -1;
    int seen = 0;
    for (int bit = 0; bit < 31; ++bit) {
        if (!(mask & (1 << bit)))
            continue;
        if (seen++ == position)
            return bit;
    }
    return -1;
}

QString NewLibraryName(const QStringList& names)
{
    for (int n = 1; n <= kMaxLibraries; ++n) {
        const QString name = QStringLiteral("New Library%1").arg(n);
        if (!names.contains(name))
            return name;
    }
    return QString();
}

RenameCheck CheckRename(const QString& current, const QString& wanted, const QStringList& names)
{
    // an empty name is not sent: the device's modify without a name leaves the name as it is (and answers
    // success), so the tree would show a library without a name that the device still calls by its old one
    if (wanted.isEmpty() || wanted == current)
        return kRenameUnchanged;
    if (wanted.toUtf8().size() >= kNameBytes)
        return kNameTooLong;
    if (names.contains(wanted))
        return kNameTaken;
    return kRenameSend;
}

QString FilterPattern(const QString& text)
{
    QStringList parts;
    for (const QString& word :
         text.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        parts.append(QStringLiteral(".*") + QRegExp::escape(word) + QStringLiteral(".*"));
    return parts.join(QLatin1Char('|'));
}
} // namespace PlateLibraryRules
