/*
 * Turns the raw fields of a face picture record into text and back, and settles what the face
 * pages show, export and name their files with. The functions keep no state: each answer follows
 * from the arguments, and the one thing carried between calls is the caller's set of used names in
 * UniqueImageName. For an export, ExportTitles and ExportValues must keep the same column order,
 * and the image name given to ExportValues ends up in the last column.
 */
#include "face/database/FacePictureRules.h"

#include "base/CsvText.h"

#include <QRegularExpression>

#include <algorithm>

namespace FacePictureRules {
// The search for the zero byte stops at size, so a field filled to its last byte without a
// terminator is read whole and not beyond.
QString Text(const char* field, int size)
{
    const void* zero = std::memchr(field, 0, static_cast<size_t>(size));
    const int length = zero ? static_cast<int>(static_cast<const char*>(zero) - field) : size;
    return QString::fromUtf8(field, length);
}

// Clearing the whole field first removes the tail of a longer earlier value. At most size - 1
// bytes are copied, so the last byte stays zero: a field of 8 takes 7 bytes of a 10-byte text. The
// size must be at least 1.
void SetText(char* field, int size, const QString& text)
{
    std::memset(field, 0, static_cast<size_t>(size));
    const QByteArray bytes = text.toUtf8();
    std::memcpy(field, bytes.constData(), static_cast<size_t>(std::min(bytes.size(), size - 1)));
}

FacePictureInfo EmptyRecord()
{
    FacePictureInfo info;
    std::memset(&info, 0, sizeof(info));
    return info;
}

QString GenderKey(const QString& code)
{
    if (code == QLatin1String("U") || code == QLatin1String("UN"))
        return QStringLiteral("K3564_Unknown");
    if (code == QLatin1String("M"))
        return QStringLiteral("K6833_Male");
    if (code == QLatin1String("F"))
        return QStringLiteral("K6834_Female");
    return QString();
}

QString IdTypeKey(const QString& code)
{
    if (code == QLatin1String("IDENT"))
        return QStringLiteral("K6847_IDCard");
    if (code == QLatin1String("DRIVE"))
        return QStringLiteral("K9650_Face_Driverslicense");
    if (code == QLatin1String("PAST"))
        return QStringLiteral("K6848_Passport");
    if (code == QLatin1String("OTHER"))
        return QStringLiteral("K6849_Other");
    return QString();
}

// The table shows kFaceUnmodelledToo as unmodelled as well, a state ThumbnailStateKey has no case
// for.
QString ModelStateKey(int state)
{
    if (state == kFaceUnmodelled || state == kFaceUnmodelledToo)
        return QStringLiteral("K6965_Unmodeled");
    return ThumbnailStateKey(state);
}

QString ThumbnailStateKey(int state)
{
    switch (state) {
    case kFaceUnmodelled:
        return QStringLiteral("K6965_Unmodeled");
    case kFaceModelled:
        return QStringLiteral("K6964_ModelingSuccess");
    case kFaceModelFailed:
        return QStringLiteral("K6966_ModelingFail");
    default:
        return QString();
    }
}

bool PictureFits(qint64 bytes)
{
    return bytes >= 0 && bytes <= kMaxPictureBytes;
}

// An invalid QSize has sides of -1, which become 0 here.
QString Resolution(int width, int height)
{
    return QStringLiteral("%1x%2").arg(std::max(0, width)).arg(std::max(0, height));
}

// The comparison is with the text first shown, not the stored one, as the two may differ. Text
// changed and then typed back counts as untouched.
QString KeptText(const QString& stored, const QString& shownAtFill, const QString& nowShown)
{
    return nowShown == shownAtFill ? stored : nowShown;
}

// Rounds up: 40 pictures give 59 / 20 = 2 pages, 41 give 60 / 20 = 3.
int PageCount(int total)
{
    return total <= 0 ? 0 : (total + kPageSize - 1) / kPageSize;
}

// With 5 pages, "9" gives 5, "0" gives 1 and "abc" gives -1. Parsing in 64 bits lets a number too
// large for an int still be cut to the last page.
int TypedPage(const QString& text, int pageCount)
{
    bool number = false;
    const qint64 page = text.toLongLong(&number);
    if (!number)
        return -1;
    if (page > pageCount)
        return std::max(1, pageCount);
    return page < 1 ? 1 : static_cast<int>(page);
}

// The zero test comes first, so an empty table answers 0 although its ticked count equals its
// rows.
int HeaderState(int ticked, int rows)
{
    if (ticked <= 0)
        return 0;
    return ticked >= rows ? 2 : 1;
}

QString EscapeCsvField(const QString& text)
{
    return CsvText::Cell(text);
}

QStringList ExportTitles()
{
    return {QStringLiteral("Name"),
            QStringLiteral("Gender (Unidentified  Male  Female)"),
            QStringLiteral("Date of Birth"),
            QStringLiteral("Nationality"),
            QStringLiteral("Province"),
            QStringLiteral("City"),
            QStringLiteral("ID Type (ID Card  Passport  Driver's License  Other)"),
            QStringLiteral("ID No."),
            QStringLiteral("Image Path")};
}

QStringList ExportValues(const FacePictureInfo& info, const QString& imageName)
{
    const QString gender = Text(info.gender);
    QString genderWord = QStringLiteral("Unknown");
    if (gender.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
        genderWord = QStringLiteral("Male");
    else if (gender.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
        genderWord = QStringLiteral("Female");
    QString birthday = Text(info.birthday);
    birthday.replace(QLatin1Char('-'), QLatin1Char('/'));
    return {Text(info.name),        genderWord,          birthday,
            Text(info.nationality), Text(info.province), Text(info.city),
            Text(info.idType),      Text(info.idNumber), QStringLiteral("./Image/") + imageName};
}

// Leading dots go after the replacement, so ".." ends as "_". The length is measured in UTF-8
// bytes: 50 characters of three bytes each are cut to 40.
QString SafeSegment(const QString& text)
{
    QString safe;
    for (const QChar c : text) {
        const bool reserved =
            c < QChar(0x20) || c == QChar(0x7F) || QStringLiteral("/\\:*?\"<>|").contains(c);
        safe += reserved ? QLatin1Char('_') : c;
    }
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    while (safe.toUtf8().size() > 120)
        safe.chop(1);
    return safe.trimmed().isEmpty() ? QStringLiteral("_") : safe;
}

// For the name "Ann" and id 7 the tries are "Ann.jpg", "Ann_7.jpg", then "Ann_7_2.jpg" and
// upwards. The set holds lower-case names, so callers must pass the same set for the whole export.
QString UniqueImageName(const QString& name, int32_t pictureId, QSet<QString>& used)
{
    const QString base = SafeSegment(name);
    QString file = base + QStringLiteral(".jpg");
    if (used.contains(file.toLower()))
        file = QStringLiteral("%1_%2.jpg").arg(base).arg(pictureId);
    for (int n = 2; used.contains(file.toLower()); ++n)
        file = QStringLiteral("%1_%2_%3.jpg").arg(base).arg(pictureId).arg(n);
    used.insert(file.toLower());
    return file;
}
DeviceListChange DeviceChange(int operation, bool hasOld, bool offered, bool listed)
{
    constexpr int kAdded = 0;
    constexpr int kDeleted = 1;
    constexpr int kModified = 2;
    switch (operation) {
    case kAdded:
        return offered && !listed ? DeviceListChange::Append : DeviceListChange::Keep;
    case kDeleted:
        return listed ? DeviceListChange::Remove : DeviceListChange::Keep;
    case kModified:
        // A modification without its earlier record changes nothing, nor does one of a device that
        // may not be managed here.
        if (!hasOld || !offered)
            return DeviceListChange::Keep;
        return listed ? DeviceListChange::Rename : DeviceListChange::Append;
    default:
        return DeviceListChange::Keep;
    }
}

} // namespace FacePictureRules
