/*
 * Turns an event's times into a search period, trims found files to a period, and converts times,
 * channels, names and addresses to and from the forms that the CGI and ONVIF searches use. The
 * functions share no changing state: apart from the system's time zone, each works from its
 * arguments alone. CutToRange is the one that rewrites what it is given, replacing the content of
 * the list in place. ResultName relies on IsPlainName to decide whether a name reported by a
 * device may be used at all.
 */
#include "eventcenter/video/EventVideoRules.h"

#include "JXFSBase/CJXFileDescList.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace EventVideoRules {
namespace {
constexpr int64_t kShortestMs = 1000;
} // namespace

void SearchRange(const CJXTime& start, const CJXTime& end, CJXTime* from, CJXTime* to)
{
    CJXTime s = start;
    CJXTime e = end;
    s.SetMS(0);
    e.SetMS(0);
    // The milliseconds are dropped first, so the test sees whole seconds. An event from
    // 10:00:05.300 to 10:00:05.900 becomes 10:00:05 twice, a span of 0, and its end moves to
    // 10:00:06; one from 10:00:05.900 to 10:00:06.100 already spans 1000 ms and stays.
    if (CJXTime::GetTimeSpan(e, s) < kShortestMs)
        e.AddMS(kShortestMs);
    // Either output may be null when the caller wants only the other.
    if (from)
        *from = s;
    if (to)
        *to = e;
}

void CutToRange(CJXFileDescList* files, const CJXTime& from, const CJXTime& to)
{
    if (!files)
        return;
    std::vector<std::unique_ptr<CJXFileDesc>> kept;
    for (const CJXFileDesc* file : *files) {
        const int64_t begin = file->GetTimeS().GetTicks();
        const int64_t end = file->GetTimeE().GetTicks();
        const int64_t cutBegin = std::max(begin, from.GetTicks());
        const int64_t cutEnd = std::min(end, to.GetTicks());
        // Files that merely touch the period, ending exactly at its start or starting exactly at
        // its end, go as well, and so do files of zero length.
        if (cutEnd <= cutBegin)
            continue;
        auto cut = std::make_unique<CJXFileDesc>(*file);
        // Multiplying before dividing keeps the precision of the integer arithmetic: a file of
        // 6000 bytes over 600 ticks, cut to 150 ticks, gets 6000 * 150 / 600 = 1500 bytes.
        if (end > begin)
            cut->SetLength(file->GetLength() * uint64_t(cutEnd - cutBegin) / uint64_t(end - begin));
        CJXTime t;
        t.SetTicks(cutBegin);
        cut->SetTimeS(t);
        t.SetTicks(cutEnd);
        cut->SetTimeE(t);
        kept.push_back(std::move(cut));
    }
    // The list is emptied only after the loop, which still reads its files; the copies then pass
    // from the unique pointers to the list.
    files->RemoveAll();
    for (auto& file : kept)
        files->Add(file.release());
}

QString PlaybackTitle(const QString& channel, const QString& device, uint32_t source, const QString& typeName,
                      const CJXTime& from, const CJXTime& to)
{
    return QStringLiteral("%1_%2_%3 %4 ").arg(channel, device).arg(source).arg(typeName) +
           QString::asprintf("(%02d:%02d:%02d - %02d:%02d:%02d)", from.GetHour(), from.GetMinute(),
                             from.GetSecond(), to.GetHour(), to.GetMinute(), to.GetSecond());
}

JXFILEAVINFO FileInfo(const CJXTime& begin, const CJXTime& end, uint64_t bytes, int channel)
{
    JXFILEAVINFO info{};
    info.kind = kJXFileKindClient;
    info.begin = begin.GetRADEVI();
    info.end = end.GetRADEVI();
    info.size = uint32_t(std::min<uint64_t>(bytes, UINT32_MAX));
    // Zero and negative channels both become 0, since the field is unsigned.
    info.channel = channel > 0 ? uint32_t(channel) : 0;
    return info;
}

CgiMediaSearchRequest CgiRequest(const CJXTime& from, const CJXTime& to, int channel)
{
    CgiMediaSearchRequest request;
    request.channelMask = 0;
    // One bit per channel over two 64-bit masks: channel 1 is bit 0 and channel 64 is bit 63 of
    // the low mask, channel 65 is bit 0 and channel 128 is bit 63 of the high one. The ranges also
    // keep the shift below 64, beyond which it would be undefined.
    if (channel >= 1 && channel <= 64)
        request.channelMask = uint64_t(1) << (channel - 1);
    else if (channel > 64 && channel <= 128)
        request.channelMaskHigh = uint64_t(1) << (channel - 65);
    const auto fill = [](const CJXTime& t, int32_t* date, int32_t* time) {
        date[0] = t.GetYear();
        date[1] = t.GetMonth();
        date[2] = t.GetDay();
        time[0] = t.GetHour();
        time[1] = t.GetMinute();
        time[2] = t.GetSecond();
    };
    fill(from, request.beginDate, request.beginTime);
    fill(to, request.endDate, request.endTime);
    return request;
}

namespace {
// Reads three numbers from each array, in the order that CgiRequest writes them: year, month, day
// and hour, minute, second.
CJXTime TimeOf(const int32_t* date, const int32_t* time)
{
    return CJXTime(date[0], date[1], date[2], time[0], time[1], time[2]);
}
} // namespace

CJXTime ResultBegin(const CgiMediaSearchResult& result)
{
    return TimeOf(result.beginDate, result.beginTime);
}

CJXTime ResultEnd(const CgiMediaSearchResult& result)
{
    return TimeOf(result.endDate, result.endTime);
}

bool IsPlainName(const QString& name)
{
    static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z0-9._-]{1,79}$"));
    // The pattern alone would let "." and ".." through, which name folders; the test of the first
    // character refuses them.
    return kPlain.match(name).hasMatch() && !name.startsWith(QLatin1Char('.'));
}

QString ResultName(const CgiMediaSearchResult& result)
{
    // The name may fill the whole array without a closing zero byte, so the length is bounded by
    // the array's size.
    const size_t length = strnlen(result.fileName, sizeof(result.fileName));
    const QString name = QString::fromLocal8Bit(result.fileName, int(length));
    return IsPlainName(name) ? name : QString();
}

QString CgiFileUri(const QString& address, const QString& user, const QString& password, const QString& name)
{
    const auto encode = [](const QString& text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    QString text = address;
    // Encoded before it goes in, so that a password holding "@", ":" or "/" does not shift the
    // parts of the address when it is parsed below.
    text.replace(QStringLiteral("*****"), encode(password));
    const QUrl url(text, QUrl::StrictMode);
    QString base;
    if (url.isValid() && !url.host().isEmpty()) {
        // The address is rebuilt from its parts, so its path is lost here, except for the "tls=1"
        // mark, which is put back below.
        base = QStringLiteral("%1://%2:%3@%4:%5")
                   .arg(url.scheme(), encode(user), encode(password), url.host())
                   .arg(url.port());
        if (url.path().contains(QStringLiteral("tls=1")))
            base += QStringLiteral("/tls=1");
    } else {
        base = text;
        // The closing slashes go because the return line adds its own.
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
    }
    return QStringLiteral("%1/mode=file&type=rec&filename=%2").arg(base, encode(name));
}

CJXTime LocalToUtc(const CJXTime& local)
{
    CJXTime utc = local;
    // The offset is in seconds and positive east of Greenwich: at UTC+8 it is 28800, so 28,800,000
    // ms are taken off.
    utc.AddMS(-int64_t(local.ToQDateTime().offsetFromUtc()) * 1000);
    return utc;
}

bool OnvifToLocal(const QString& text, CJXTime* local)
{
    QString compact = text.trimmed();
    compact.remove(QLatin1Char('-'));
    compact.remove(QLatin1Char(':'));
    CJXTime utc;
    // The parser gets the compact form, such as "20260301T080000Z"; *local stays untouched when
    // this fails.
    if (!local || utc.ParseISO8601(compact) != 0 || !utc.IsValid())
        return false;
    const QDateTime moment(QDate(utc.GetYear(), utc.GetMonth(), utc.GetDay()),
                           QTime(utc.GetHour(), utc.GetMinute(), utc.GetSecond()), Qt::UTC);
    *local = CJXTime::FromQDateTime(moment.toLocalTime());
    return true;
}

uint32_t OnvifBytes(const CJXTime& begin, const CJXTime& end)
{
    const int64_t seconds = std::max<int64_t>(0, CJXTime::GetTimeSpan(end, begin) / 1000);
    // The product is formed in 64 bits and capped afterwards: 60 seconds give 6,144,000 bytes, and
    // from 41,944 seconds on the result stays at the maximum. An end before the begin counts as 0
    // seconds.
    return uint32_t(std::min<uint64_t>(uint64_t(seconds) * kOnvifBytesPerSecond, UINT32_MAX));
}

QString OnvifFileUri(const QString& base, const QString& user, const QString& password, const QString& token)
{
    return base + QStringLiteral("/mode=file&type=rec&filename=") + token + QStringLiteral("/authen=") +
           QString::fromLatin1(QUrl::toPercentEncoding(user)) + QLatin1Char('&') +
           QString::fromLatin1(QUrl::toPercentEncoding(password));
}

bool SameDevice(const QString& answered, const QString& host, int port)
{
    // An address without a port yields -1 rather than the scheme's default, so it does not match a
    // real port number.
    const QUrl url(answered, QUrl::StrictMode);
    return url.isValid() && !host.isEmpty() && url.host().compare(host, Qt::CaseInsensitive) == 0 &&
           url.port(-1) == port;
}

} // namespace EventVideoRules
