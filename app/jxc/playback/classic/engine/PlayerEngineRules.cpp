/*
 * Works out speeds, cloud addresses and starting points from the arguments alone, with no state
 * kept between calls that could change a result. The file searches run from index 0, so the first
 * match wins where files overlap. RaiseFirstStart edits the caller's list in place.
 */
#include "playback/classic/engine/PlayerEngineRules.h"

#include "JXFSBase/CJXFileDescList.h"

#include <QUrl>

namespace PlayerEngineRules {

int SpeedValue(int level)
{
    // Level 4 gives 16, level 0 gives 1, level -3 gives -(1 << 3) = -8.
    return level >= 0 ? (1 << level) : -(1 << -level);
}

int FasterLevel(int level)
{
    const int next = level + 1;
    return next > kMaxSpeedLevel ? 0 : next;
}

int SlowerLevel(int level)
{
    const int next = level - 1;
    return next < kMinSpeedLevel ? 0 : next;
}

QString RewriteCloudAuthen(const QString& uri, const QString& user, const QString& password)
{
    static const QString kCloud = QStringLiteral("/cloudid=");
    static const QString kAuthen = QStringLiteral("/authen=");
    const int cloud = uri.indexOf(kCloud);
    if (cloud < 0)
        return uri;
    // The encoding turns an & or / inside the user or password into %26 or %2F, so that it can't
    // be taken for a separator.
    const QString authen = kAuthen + QString::fromLatin1(QUrl::toPercentEncoding(user)) + QLatin1Char('&') +
                           QString::fromLatin1(QUrl::toPercentEncoding(password));
    const int existing = uri.indexOf(kAuthen);
    if (existing < 0)
        return uri.left(cloud) + authen + uri.mid(cloud);
    // Whatever stands between the old /authen= and /cloudid= is replaced with it.
    if (existing < cloud)
        return uri.left(existing) + authen + uri.mid(cloud);
    return uri;
}

int FindStartFile(const CJXFileDescList& files, const CJXTime& time, int direction)
{
    for (int i = 0; i < files.GetCount(); ++i) {
        const CJXFileDesc* file = files.GetAt(i);
        const int fromStart = time.Compare(file->GetTimeS());
        const int toEnd = time.Compare(file->GetTimeE());
        // With files 10:00-11:00 and 11:00-12:00, the time 11:00 picks index 1 forwards and index
        // 0 for -1, so that play has footage ahead of it.
        const bool holds = direction == -1 ? (fromStart > 0 && toEnd <= 0) : (fromStart >= 0 && toEnd < 0);
        if (holds)
            return i;
    }
    return -1;
}

bool StartTimeInFiles(const CJXFileDescList* files, const CJXTime* time, CJXTime& out)
{
    if (!files || !time || files->GetCount() == 0)
        return false;
    for (int i = 0; i < files->GetCount(); ++i) {
        const CJXFileDesc* file = files->GetAt(i);
        if (file->GetTimeS().Compare(*time) <= 0 && time->Compare(file->GetTimeE()) <= 0) {
            out = *time;
            return true;
        }
    }
    // A time in a gap also lands here: 11:30 between 10:00-11:00 and 12:00-13:00 gives 10:00.
    out = files->GetAt(0)->GetTimeS();
    return true;
}

void RaiseFirstStart(CJXFileDescList& files, const CJXTime& searchStart)
{
    CJXFileDesc* first = files.GetCount() > 0 ? files.GetAt(0) : nullptr;
    if (!first || searchStart.IsEmpty())
        return;
    if (first->GetTimeS().IsEmpty() || first->GetTimeS().Compare(searchStart) < 0)
        first->SetTimeS(searchStart);
}

} // namespace PlayerEngineRules
