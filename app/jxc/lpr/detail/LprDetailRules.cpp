/*
 * Pure functions behind the plate dialog and its play control: index stepping, refusal texts,
 * speed steps, clip span and file name. They keep no state and report bad input through their
 * result, such as disabled buttons, an invalid time or an empty path.
 */
#include "lpr/detail/LprDetailRules.h"

#include "smart/frames/SmartSnapshotRules.h"

#include <QCoreApplication>

namespace LprDetailRules {

namespace {
constexpr int kRecordDirection = 1;
constexpr int kFastest = 4;
constexpr int kSlowest = -4;
constexpr int kNormal = 1;

// A device text as part of a file name: no separators, no reserved characters, no climbing out.
QString Segment(const QString& text)
{
    // Handles the reserved characters only, so "A:1" becomes "A_1"; slashes are not in this set
    // and are left to SafeSegment.
    QString cleaned = text;
    for (QChar& c : cleaned) {
        if (QStringLiteral(":*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return SmartSnapshotRules::SafeSegment(cleaned);
}
} // namespace

// May step outside the panel: Next at live index 0 gives -1, which Navigate turns into a disabled
// button.
int Target(int direction, int current, bool next)
{
    const bool up = direction == kRecordDirection ? next : !next;
    return up ? current + 1 : current - 1;
}

Navigation Navigate(int direction, int count, int current, bool shifted)
{
    Navigation result;
    result.index = current;
    const int candidate = shifted ? current + 1 : current;
    // With 4 live results, index 3 shifted becomes 4 and is accepted: Previous would ask for 5 and
    // is off, Next asks for 3 and is on. One more shift gives 5, so the index stays 4 and both are
    // off.
    if (candidate < 0 || count < 0 || (candidate >= count && candidate != kLivePlaces))
        return result;
    result.index = candidate;
    const int previous = Target(direction, candidate, false);
    const int next = Target(direction, candidate, true);
    result.previous = previous >= 0 && previous < count;
    result.next = next >= 0 && next < count;
    return result;
}

QString RefusalText(int code)
{
    switch (code) {
    case -14:
        return QStringLiteral("K9746_ANPR_exceedslimit");
    case -13:
    case -2:
        return QStringLiteral("K9745_ANPR_validityperiod");
    case -11:
        return QStringLiteral("K9613_ANPR_SpecialCharactersnote");
    case -10:
        return QStringLiteral("K9611_ANPR_alreadyexistnote");
    case -1:
        return QStringLiteral("K9612_ANPR_NoPlateNo.note");
    default:
        return QString::number(code);
    }
}

// Steps -4, -2, 1, 2, 4. Halving -2 would give -1, which is no step, hence the jump to 1.
int Faster(int code)
{
    if (code >= kFastest)
        return code;
    if (code >= 1)
        return code * 2;
    return code == -2 ? kNormal : code / 2;
}

int Slower(int code)
{
    if (code <= kSlowest)
        return code;
    if (code > 1)
        return code / 2;
    // The same jump downwards: 1 goes to -2, then doubling gives -4.
    return code == kNormal ? -2 : code * 2;
}

QString SpeedLabel(int code)
{
    switch (code) {
    case -4:
        return QStringLiteral("0.25x");
    case -2:
        return QStringLiteral("0.5x");
    case 2:
        return QStringLiteral("2.0x");
    case 4:
        return QStringLiteral("4.0x");
    default:
        return QStringLiteral("1.0x");
    }
}

QDateTime ClipStart(const QDateTime& captured)
{
    return captured.isValid() ? captured.addMSecs(-kClipMarginMs) : QDateTime();
}

QDateTime ClipEnd(const QDateTime& captured)
{
    return captured.isValid() ? captured.addMSecs(kClipMarginMs) : QDateTime();
}

QString PictureFileName(const QString& folder, const QString& channel, const QDateTime& captured,
                        const QString& plate)
{
    const QString time =
        captured.isValid() ? captured.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) : QString();
    // The three-argument arg() fills the places in one pass, so a "%2" inside a channel name is
    // not replaced. An invalid capture time leaves its part empty, as in "Gate__AB12.jpg".
    const QString name = QStringLiteral("%1_%2_%3.jpg").arg(Segment(channel), time, Segment(plate));
    const QString path = folder + QLatin1Char('/') + name;
    return SmartSnapshotRules::StaysInside(folder, path) ? path : QString();
}

} // namespace LprDetailRules
