#include "playback/classic/search/SearchRules.h"

#include "JXBase/CJXTime.h"
#include "JXBase/CJXUrl.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/DAVIrovude.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace SearchRules {

std::array<uint64_t, 4> ChannelMaskWords(const QList<int>& channels)
{
    std::array<uint64_t, 4> words{0, 0, 0, 0};
    for (int channel : channels) {
        if (channel < 1 || channel > kMaxChannel)
            continue;
        const int bit = channel - 1;
        words[static_cast<size_t>(bit / 64)] |= uint64_t(1) << (bit % 64);
    }
    return words;
}

uint8_t CgiRecordType(int recordType)
{
    switch (recordType) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 4:
        return 1;
    default:
        return 0xFF;
    }
}

QString RecordFileUri(const QString& deviceUrl, const QString& user, const QString& password, bool tls,
                      const QString& fileName)
{
    QString address = deviceUrl;
    address.replace(QStringLiteral("*****"), QString::fromLatin1(QUrl::toPercentEncoding(password)));
    CJXUrl url(address);
    url.SetUser(user.toUtf8().constData(), password.toUtf8().constData());
    const QString base = url.GetURLFull().ToQString();
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(fileName));
    // joined, not formatted: an encoded password holds "%" and digits that a format would take for its own
    // place-holders
    if (tls && address.contains(QStringLiteral("tls=1")))
        return base + QStringLiteral("/tls=1/mode=file&type=rec&filename=") + name;
    return base + QStringLiteral("/mode=file&type=rec&filename=") + name;
}

QString SafeFileName(const QString& name)
{
    QString safe = name;
    DAVIrovude::ReplaceSpecialCharacters(safe);
    // the name goes into a media locator, whose parameters "&" parts
    safe.replace(QLatin1Char('&'), QLatin1Char('_'));
    while (safe.contains(QStringLiteral("..")))
        safe.replace(QStringLiteral(".."), QStringLiteral("_"));
    if (safe.isEmpty() || safe == QStringLiteral("."))
        safe = QStringLiteral("_");
    return safe;
}

namespace {
int SecondsOf(const CJXTime& time)
{
    return time.GetHour() * 3600 + time.GetMinute() * 60 + time.GetSecond();
}

bool SameDate(const CJXTime& a, const CJXTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}
} // namespace

QVector<DaySpan> BuildDayCoverage(const CJXFileDescList& files, bool invert)
{
    QVector<DaySpan> spans;
    for (const CJXFileDesc* file : files) {
        if (file->GetTimeS().IsEmpty() || file->GetTimeE().IsEmpty())
            continue;
        DaySpan span;
        span.start = SameDate(file->GetTimeS(), file->GetTimeE()) ? SecondsOf(file->GetTimeS()) : 0;
        span.end = SecondsOf(file->GetTimeE());
        spans.append(span);
    }
    if (spans.isEmpty())
        return spans;
    // Merged by start, a kept span ending at the larger of the two ends rather than at the next file's end
    // in list order: files may come in any order and one may lie inside another (a search of every kind
    // lists regular and alarm files of the same time), and a replaced end would shrink what is covered, so
    // that main-stream files were listed over sub-stream files of the same time.
    std::stable_sort(spans.begin(), spans.end(),
                     [](const DaySpan& a, const DaySpan& b) { return a.start < b.start; });
    QVector<DaySpan> merged{spans.first()};
    for (int i = 1; i < spans.size(); ++i) {
        if (spans[i].start <= merged.last().end)
            merged.last().end = qMax(merged.last().end, spans[i].end);
        else
            merged.append(spans[i]);
    }
    if (!invert)
        return merged;
    // Every stretch of the day that no span covers is a gap, also when a single span from 00:00:00 remains:
    // taking that case as "no gaps" would never search the main stream for the rest of the day.
    QVector<DaySpan> gaps;
    int covered = 0;
    for (const DaySpan& span : merged) {
        if (span.start > covered)
            gaps.append(DaySpan{covered, span.start});
        covered = qMax(covered, span.end);
    }
    if (covered < kDaySeconds)
        gaps.append(DaySpan{covered, kDaySeconds});
    return gaps;
}

QVector<DaySpan> FillSpans(const QVector<DaySpan>& gaps, const QVector<DaySpan>& cover)
{
    // Both lists run in time order without overlaps and are walked together, keeping every part a cover
    // span shares with a gap: a gap holding several cover spans gets each of them, and a cover span that
    // lies after one gap stays for the next. One part a gap, and a cover span passed over once it lies
    // after a gap, would leave main-stream recordings of later gaps unsearched.
    QVector<DaySpan> fill;
    int g = 0;
    int c = 0;
    while (g < gaps.size() && c < cover.size()) {
        const DaySpan part{qMax(gaps[g].start, cover[c].start), qMin(gaps[g].end, cover[c].end)};
        if (part.start < part.end)
            fill.append(part);
        if (gaps[g].end <= cover[c].end)
            ++g;
        else
            ++c;
    }
    return fill;
}

bool HoldsFile(const CJXFileDescList& files, const CJXFileDesc& file)
{
    for (const CJXFileDesc* held : files) {
        if (held->GetStreamType() == file.GetStreamType() && held->GetFileName() == file.GetFileName() &&
            held->GetTimeS() == file.GetTimeS() && held->GetTimeE() == file.GetTimeE())
            return true;
    }
    return false;
}

void MergeInTimeOrder(CJXFileDescList& fill, CJXFileDescList& sub, CJXFileDescList& out)
{
    int f = 0;
    int s = 0;
    while (f < fill.GetCount() && s < sub.GetCount()) {
        const CJXFileDesc* d = fill.GetAt(f);
        const CJXFileDesc* h = sub.GetAt(s);
        const bool takeFill =
            d->GetTimeE().IsEmpty() || h->GetTimeS().IsEmpty() ||
            (d->GetTimeS().Compare(h->GetTimeS()) <= 0 && d->GetTimeE().Compare(h->GetTimeS()) < 0);
        if (takeFill) {
            out.AddCopy(*d);
            ++f;
        } else {
            out.AddCopy(*h);
            ++s;
        }
    }
    for (; f < fill.GetCount(); ++f)
        out.AddCopy(*fill.GetAt(f));
    for (; s < sub.GetCount(); ++s)
        out.AddCopy(*sub.GetAt(s));
}

void SetTimeOfDay(int seconds, CJXTime& time)
{
    if (seconds >= kDaySeconds) {
        // the end of the day: the last second
        seconds = kDaySeconds - 1;
    }
    time.SetHour(seconds / 3600);
    time.SetMinute((seconds % 3600) / 60);
    time.SetSecond(seconds % 60);
}

CJXTime ToUtc(const CJXTime& local)
{
    const QDateTime moment = local.ToQDateTime();
    CJXTime utc = local;
    utc.AddMS(-int64_t(moment.offsetFromUtc()) * 1000);
    return utc;
}

bool ParseOnvifTime(const QString& text, CJXTime* local)
{
    QString compact = text.trimmed();
    compact.remove(QLatin1Char('-'));
    compact.remove(QLatin1Char(':'));
    CJXTime utc;
    if (utc.ParseISO8601(compact) != 0 || !utc.IsValid())
        return false;
    QDateTime moment(QDate(utc.GetYear(), utc.GetMonth(), utc.GetDay()),
                     QTime(utc.GetHour(), utc.GetMinute(), utc.GetSecond()), Qt::UTC);
    *local = CJXTime::FromQDateTime(moment.toLocalTime());
    return true;
}

bool IsSafeToken(const QString& token)
{
    static const QRegularExpression kSafe(QStringLiteral("^[A-Za-z0-9._-]{1,128}$"));
    return kSafe.match(token).hasMatch() && !token.startsWith(QLatin1Char('.'));
}

QString OnvifRecordUri(const QString& base, const QString& user, const QString& password,
                       const QString& token)
{
    return base + QStringLiteral("/mode=file&type=rec&filename=") + token + QStringLiteral("/authen=") +
           QString::fromLatin1(QUrl::toPercentEncoding(user)) + QLatin1Char('&') +
           QString::fromLatin1(QUrl::toPercentEncoding(password));
}

} // namespace SearchRules
