/*
 * Turns search conditions and results into plain values: device times, a channel mask, age ranges,
 * page bounds, display texts and export names. The functions keep no state and depend only on
 * their arguments. Paging counts pages from 1 and result indexes from 0, and ExportFileName passes
 * the name through SafeFileComponent before it becomes part of a file name.
 */
#include "face/search/FaceSearchRules.h"

#include <QDir>

#include <cstring>

namespace FaceSearchRules {
namespace {
// Inclusive upper ages of the first eleven ranges; the twelfth key is for anything above the last
// bound, so there must be one key more than bounds.
constexpr int kAgeBounds[] = {6, 12, 17, 25, 35, 45, 55, 65, 75, 85, 95};
const char* const kAgeKeys[] = {"K8306_Baby",           "K8307_Child",          "K8308_Juvenile",
                                "K8309_Youth",          "K8310_PrimeOfLife",    "K8311_Prime",
                                "K8312_MiddleYoungAge", "K8313_MiddleAge",      "K8314_MiddleOldAge",
                                "K8315_Elderly",        "K8316_DecliningYears", "K8317_Longevity"};

QString Two(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}
} // namespace

FaceSearchTime ToSearchTime(const QDateTime& time)
{
    // Milliseconds are not carried over, which is why IsTimeRangeValid compares whole seconds.
    FaceSearchTime out{};
    out.year = time.date().year();
    out.month = time.date().month();
    out.day = time.date().day();
    out.hour = time.time().hour();
    out.minute = time.time().minute();
    out.second = time.time().second();
    return out;
}

FaceSearchTime ToSearchTime(const CJXTime& time)
{
    FaceSearchTime out{};
    out.year = time.GetYear();
    out.month = time.GetMonth();
    out.day = time.GetDay();
    out.hour = time.GetHour();
    out.minute = time.GetMinute();
    out.second = time.GetSecond();
    return out;
}

QDateTime FromSearchTime(const FaceSearchTime& time)
{
    // Read as local time. An impossible date gives an invalid result, while an impossible time on
    // a valid date becomes midnight.
    return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}

QString TimeText(const FaceSearchTime& time)
{
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(time.year, 4, 10, QLatin1Char('0'))
        .arg(Two(time.month), Two(time.day), Two(time.hour), Two(time.minute), Two(time.second));
}

bool IsTimeRangeValid(const QDateTime& begin, const QDateTime& end)
{
    // 08:15:02.100 to 08:15:02.900 is refused, as both ends fall in the same second.
    return begin.toSecsSinceEpoch() < end.toSecsSinceEpoch();
}

// The outputs are written only with Ok. A channel out of range is reported at once, even if
// several devices were chosen too.
MaskVerdict DeviceMask(const FaceSearchCondition& condition, uint32_t* deviceId, uint64_t* mask)
{
    std::map<uint32_t, uint64_t> masks;
    for (const QList<FaceSearchChannel>& channels : condition.channels) {
        for (const FaceSearchChannel& channel : channels) {
            // one 64-bit word: channel 65 would wrap onto channel 1
            if (channel.channel < 1 || channel.channel > VMSFaceSearch::kMaxChannel)
                return MaskVerdict::ChannelOutOfRange;
            // A device's mask starts at 0, and a channel chosen twice sets the same bit: channels
            // 1 and 3 give 5. The 64-bit one is needed for channels above 32.
            masks[channel.deviceId] |= uint64_t(1) << (channel.channel - 1);
        }
    }
    if (masks.empty())
        return MaskVerdict::NoChannel;
    if (masks.size() > 1)
        return MaskVerdict::SeveralDevices;
    *deviceId = masks.begin()->first;
    *mask = masks.begin()->second;
    return MaskVerdict::Ok;
}

int AgeRangeIndex(int age)
{
    // Ages 0 to 6 give range 1, 7 gives 2, 95 gives 11, and from 96 on the loop runs out at 12.
    if (age < 0)
        return 0;
    int range = 1;
    for (int bound : kAgeBounds) {
        if (age <= bound)
            return range;
        ++range;
    }
    return range;
}

const char* AgeRangeKey(int range)
{
    if (range < 1 || range > 12)
        return "K3564_Unknown";
    return kAgeKeys[range - 1];
}

int PageCount(int results)
{
    // 50 results make one page, 51 make two.
    return results <= 0 ? 0 : (results + kPageSize - 1) / kPageSize;
}

int PageFirst(int page)
{
    return page < 1 ? 0 : (page - 1) * kPageSize;
}

int PageRows(int page, int results)
{
    const int first = PageFirst(page);
    // PageFirst answers 0 for a page below 1 as well, so that case is tested separately. Of 120
    // results, page 3 starts at 100 and shows 20.
    if (page < 1 || first >= results)
        return 0;
    return qMin(kPageSize, results - first);
}

PagingButtons Buttons(int page, int pages)
{
    PagingButtons buttons;
    // With no results pages is 0, and on page 1 all four buttons stay off.
    buttons.next = buttons.last = page < pages;
    buttons.previous = buttons.first = page > 1;
    return buttons;
}

int ResultChannel(const FaceSearchResult& result, int kind)
{
    return kind == kSearchKindAttr ? result.attr.channel : result.picture.channel;
}

FaceSearchTime ResultTime(const FaceSearchResult& result, int kind)
{
    return kind == kSearchKindAttr ? result.attr.time : result.picture.time;
}

QString ResultName(const FaceSearchResult& result, int kind)
{
    const char* field = kind == kSearchKindAttr ? result.attr.name : result.picture.name;
    // The size of one name field bounds both kinds, so the two fields must stay equally long.
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, sizeof(result.attr.name))));
}

QByteArray ResultPicture(const FaceSearchResult& result)
{
    if (!result.attr.picture)
        return QByteArray();
    // The array refers to the result's bytes without copying them: the result must outlive it.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(result.attr.picture),
                                   static_cast<int>(result.attr.pictureSize));
}

QString SimilarityText(int similarity)
{
    // Integer division drops the fraction: 8599 shows "85%".
    return QStringLiteral("%1%").arg(similarity / 100);
}

QString SafeFileComponent(const QString& text)
{
    QString safe;
    for (const QChar c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
            c.unicode() == 0x7F)
            safe += QLatin1Char('_');
        else
            safe += c;
    }
    // Runs after the separators are replaced: "../a" has become ".._a" and ends as "_a", while
    // ".." ends empty and gives "_".
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    QByteArray bytes = safe.toUtf8();
    if (bytes.size() > kMaxNameBytes) {
        int cut = kMaxNameBytes;
        // Steps back from the middle of a character to its first byte: a three-byte one starting
        // at byte 119 is left out whole.
        while (cut > 0 && (static_cast<uchar>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        safe = QString::fromUtf8(bytes.left(cut));
    }
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

QString ExportFileName(int number, const QString& name, int channelIndex, const FaceSearchTime& time,
                       const QString& suffix)
{
    // The time is written without colons, which not every file system accepts: number 7, "Gate",
    // index 0 and ".jpg" give "7_Gate_1_2024-03-05_081502.jpg".
    const QString stamp =
        QStringLiteral("%1-%2-%3_%4%5%6")
            .arg(time.year, 4, 10, QLatin1Char('0'))
            .arg(Two(time.month), Two(time.day), Two(time.hour), Two(time.minute), Two(time.second));
    return QStringLiteral("%1_%2_%3_%4%5")
        .arg(number)
        .arg(SafeFileComponent(name))
        .arg(channelIndex + 1)
        .arg(stamp, suffix);
}

bool IsInside(const QString& folder, const QString& path)
{
    // The added slash keeps "/out/ab" from counting as inside "/out/a"; the folder itself does not
    // count either. Only the text of the paths is compared, so links are not resolved.
    const QString root = QDir::cleanPath(folder) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(root);
}
} // namespace FaceSearchRules
