/*
 * Builds result texts from the channel lists in a broadcast address: Channels reads a list, Mask
 * turns it into a decimal bit mask and ForAll joins the parts. The mask is worked out on decimal
 * digits because channel 256 needs 256 bits, more than a built-in integer holds.
 */
#include "BroadcastResultText.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {
constexpr int kMaxChannel = 256;

// Doubles a little-endian decimal digit string and adds carry-in.
void DoubleAndAdd(std::vector<int>& digits, int add)
{
    int carry = add;
    for (int& digit : digits) {
        // At most 9 * 2 + 1 = 19, so the carry stays at 0 or 1 and one extra digit is enough.
        const int value = digit * 2 + carry;
        digit = value % 10;
        carry = value / 10;
    }
    if (carry)
        digits.push_back(carry);
}
} // namespace

namespace BroadcastResultText {

QList<int> Channels(const QByteArray& url, const char* key)
{
    // The key counts only right after / or &.
    const QRegularExpression item(QStringLiteral("[/&]%1=([0-9,]*)").arg(QLatin1String(key)));
    const QRegularExpressionMatch match = item.match(QString::fromUtf8(url));
    QList<int> channels;
    if (!match.hasMatch())
        return channels;
    for (const QString& part : match.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int channel = part.toInt(&ok);
        if (ok && channel >= 1 && channel <= kMaxChannel && !channels.contains(channel))
            channels.append(channel);
    }
    return channels;
}

QString Mask(const QList<int>& channels)
{
    if (channels.isEmpty())
        return QStringLiteral("0");
    const int top = *std::max_element(channels.begin(), channels.end());
    std::vector<int> digits{0};
    // Highest bit first: channels 1 and 3 give 1, then 2, then 5, so the text is "5".
    for (int bit = top; bit >= 1; --bit)
        DoubleAndAdd(digits, channels.contains(bit) ? 1 : 0);
    QString text;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        text.append(QChar('0' + *it));
    return text;
}

QString ForAll(const QList<int>& videoChannels, const QList<int>& ipsChannels, int code)
{
    QStringList parts;
    if (!videoChannels.isEmpty())
        parts << QStringLiteral("IPC(%1=%2)").arg(code).arg(Mask(videoChannels));
    if (!ipsChannels.isEmpty())
        parts << QStringLiteral("IPS(%1=%2)").arg(code).arg(Mask(ipsChannels));
    return parts.join(QLatin1Char(','));
}

} // namespace BroadcastResultText
