/*
 * Decodes the result text of a broadcast and helps match it to channels. ParseBroadcastResult
 * splits the text into its IPC and IPS groups, and ParseResultGroup fills a map from result code
 * to a set of channels, kept as bits in 32-bit words. FindResultCode looks up a channel number in
 * such a map, and ChannelIndexOf gets that number from a record. BuildFilterPattern stands apart
 * and makes a search pattern from typed words.
 */
#include "audio/BroadcastRules.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataIPSCHN.h"

#include <QRegularExpression>
#include <QStringList>

namespace BroadcastRules {
namespace {
constexpr int kGroupPrefixLength = 4; // "IPC(" and "IPS("
constexpr uint64_t kWordBase = uint64_t(1) << 32;

// QChar::isDigit also accepts digits of other scripts, for which subtracting '0' would give a
// wrong value; hence the ASCII limit.
bool IsDigit(const QString& text, int position)
{
    return position < text.size() && text.at(position).isDigit() && text.at(position).unicode() < 128;
}

// A decimal number of any length as 32-bit words, least significant first (0 gives none).
std::vector<uint32_t> ToWords(const QString& digits)
{
    std::vector<uint32_t> decimal; // the number in base 10, most significant first
    for (const QChar c : digits)
        decimal.push_back(static_cast<uint32_t>(c.unicode() - '0'));
    // Each round yields one word: 4294967301 is 2^32 + 5, so the first round leaves remainder 5
    // and quotient 1, the second remainder 1, giving {5, 1}.
    std::vector<uint32_t> words;
    for (;;) {
        // drop leading zeros; nothing left means the value is spent
        size_t first = 0;
        while (first < decimal.size() && decimal[first] == 0)
            ++first;
        decimal.erase(decimal.begin(), decimal.begin() + static_cast<std::ptrdiff_t>(first));
        if (decimal.empty())
            return words;
        // one long division by 2^32
        uint64_t remainder = 0;
        std::vector<uint32_t> quotient;
        for (uint32_t digit : decimal) {
            const uint64_t value = remainder * 10 + digit;
            // The remainder is below 2^32, so this quotient is at most 9 and stays a single
            // decimal digit.
            quotient.push_back(static_cast<uint32_t>(value / kWordBase));
            remainder = value % kWordBase;
        }
        words.push_back(static_cast<uint32_t>(remainder));
        decimal.swap(quotient);
    }
}
} // namespace

// Starts just after the "(" and returns where it stopped. "3=5&&7=1)" gives code 3 the word 5,
// which is channels 1 and 3, and code 7 channel 1. Entries read before a malformed spot stay in
// the map.
int ParseResultGroup(const QString& text, int position, BroadcastResultMap* results)
{
    int at = position;
    while (at < text.size() && text.at(at) != QLatin1Char(')')) {
        uint64_t code = 0;
        while (IsDigit(text, at)) {
            code = code * 10 + static_cast<uint64_t>(text.at(at).unicode() - '0');
            // Keeps the low 32 bits, so an overlong code wraps: 4294967297 becomes 1.
            code &= 0xFFFFFFFFull;
            ++at;
        }
        if (at >= text.size() || text.at(at) != QLatin1Char('='))
            return at;
        ++at;
        // A code that occurs twice goes on filling the same list.
        std::vector<uint32_t>& words = (*results)[static_cast<uint32_t>(code)];
        for (;;) {
            const int start = at;
            while (IsDigit(text, at))
                ++at;
            const std::vector<uint32_t> value = ToWords(text.mid(start, at - start));
            words.insert(words.end(), value.begin(), value.end());
            // Tested before the single "&", which would otherwise match first and take the next
            // code for a value.
            if (text.midRef(at, 2) == QLatin1String("&&")) {
                at += 2;
                break; // the next code
            }
            if (at < text.size() && text.at(at) == QLatin1Char('&')) {
                ++at;
                continue; // another value of this code
            }
            return at; // ")" ends the group, anything else too
        }
    }
    return at;
}

void ParseBroadcastResult(const QString& text, BroadcastResultMap* ipc, BroadcastResultMap* ips)
{
    if (text.isEmpty())
        return;
    int at = 0;
    if (text.startsWith(QLatin1String("IPC("))) {
        ParseResultGroup(text, kGroupPrefixLength, ipc);
        // Searched for anew instead of using the parser's stop position, so a malformed IPC group
        // does not hide the IPS group behind it.
        const int close = text.indexOf(QLatin1Char(')'), kGroupPrefixLength);
        at = close + 2; // one separator after the ")"
        if (close < 0 || at >= text.size())
            return;
    }
    if (text.midRef(at, kGroupPrefixLength) == QLatin1String("IPS("))
        ParseResultGroup(text, at + kGroupPrefixLength, ips);
}

// Channel 1 is bit 0 of word 0; channel 40 is bit 7 of word 1. The first matching entry in map
// order wins, and *code is left alone when none matches.
bool FindResultCode(const BroadcastResultMap& results, int channel, uint32_t* code)
{
    if (channel < 1)
        return false;
    const size_t word = static_cast<size_t>(channel - 1) / 32;
    const uint32_t bit = 1u << ((channel - 1) % 32);
    for (const auto& entry : results) {
        if (word < entry.second.size() && (entry.second[word] & bit)) {
            *code = entry.first;
            return true;
        }
    }
    return false;
}

// Gives -1 and kNoChannel for a null record, another class or an index out of range; kind may be
// null.
int ChannelIndexOf(const IVMSData* record, int* kind)
{
    int index = -1;
    int found = kNoChannel;
    if (const auto* channel = dynamic_cast<const IVMSDataCHN*>(record)) {
        index = channel->GetChnIndex();
        found = kVideoChannel;
    } else if (const auto* speaker = dynamic_cast<const IVMSDataIPSCHN*>(record)) {
        index = speaker->GetChnIndex();
        found = kIpsChannel;
    }
    // a set holds channels 1-256 only
    if (index < 1 || index > kMaxBroadcastChannel) {
        index = -1;
        found = kNoChannel;
    }
    if (kind)
        *kind = found;
    return index;
}

// Matches texts holding at least one of the words: "front door" gives ".*front.*|.*door.*".
// Escaping makes characters such as "." literal, and blank input gives an empty pattern.
QString BuildFilterPattern(const QString& text)
{
    static const QRegularExpression spaces(QStringLiteral("[\\s\\t]+"));
    QStringList alternatives;
    for (const QString& word : text.trimmed().split(spaces)) {
        if (!word.isEmpty())
            alternatives << QStringLiteral(".*%1.*").arg(QRegularExpression::escape(word));
    }
    return alternatives.join(QLatin1Char('|'));
}

} // namespace BroadcastRules
