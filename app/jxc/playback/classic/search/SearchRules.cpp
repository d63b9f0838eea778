#include "playback/classic/search/SearchRules.h"

#include "JXBase/CJXTime.h"
#include "JXBase/CJXUrl.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/DAVIrovude.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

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
    QVector<DaySpan> merged{spans.first()};
    for (int i = 1; i < spans.size(); ++i) {
        if (spans[i].start <= merged.last().end)
            merged.last().end = spans[i].end;
        else
            merged.append(spans[i]);
    }
    if (!invert)
        return merged;
    if (merged.first().start != 0)
        merged.prepend(DaySpan{0, 0});
    QVector<DaySpan> gaps;
    if (merged.size() == 1)
        return gaps;
    for (int i = 0; i + 1 < merged.size(); ++i)
        gaps.append(DaySpan{merged[i].end, merged[i + 1].start});
    if (merged.last().end != kDaySeconds)
        gaps.append(DaySpan{merged.last().end, kDaySeconds});
    return gaps;
}

QVector<DaySpan> FillSpans(const QVector<DaySpan>& gaps, const QVector<DaySpan>& cover)
{
    QVector<DaySpan> fill;
    int j = 0;
    for (const DaySpan& gap : gaps) {
        while (j < cover.size()) {
            const DaySpan& c = cover[j];
            if (c.end < gap.start || c.start > gap.end) {
                ++j;
                continue;
            }
            const DaySpan part{qMax(c.start, gap.start), qMin(c.end, gap.end)};
            if (part.start < part.end)
                fill.append(part);
            break;
        }
    }
    return fill;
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
