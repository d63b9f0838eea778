/*
 * Turns walls into text and back and keeps that text on disk. Format and Parse work in memory;
 * Write and Read add the file access around them. The two directions mirror each other: Clean
 * keeps separators out of the texts so that Parse can split at every comma, and Text and Number
 * carry signed values through unsigned decimals. Read tells a missing file from a damaged one, so
 * a caller can set the damaged one aside with KeepDamaged before Write replaces it.
 */
#include "videowall/WallFile.h"

#include "Plimsa/DAVIrovude.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace WallFile {
namespace {
// Least field counts: Parse ignores further fields on a line.
constexpr int kWallFields = 5;
constexpr int kWindowFields = 8;
const QString kFolder = QStringLiteral("DUVIdoror");
const QString kName = QStringLiteral("videowall.cfg");
const QString kDamagedSuffix = QStringLiteral(".damaged");

// A field of a line: no separator, no line break.
QString Clean(const QString& text)
{
    QString clean = text;
    // Each forbidden character becomes one space, so "a,b" is written as "a b" and the line keeps
    // its field count.
    clean.replace(QLatin1Char(','), QLatin1Char(' '));
    clean.replace(QLatin1Char('\r'), QLatin1Char(' '));
    clean.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return clean;
}

uint32_t Number(const QString& field)
{
    bool ok = false;
    const uint32_t value = field.toUInt(&ok);
    // A negative number or one beyond 32 bits fails to convert too and gives 0.
    return ok ? value : 0;
}

QString Text(uint32_t value)
{
    return QString::number(value);
}

QString Text(int32_t value)
{
    // A negative value goes out as its unsigned twin: -1 is written as 4294967295, which Number
    // and the cast in Parse turn back into -1.
    return QString::number(static_cast<uint32_t>(value));
}

bool Damaged(QString* why, int line, const QString& reason)
{
    if (why)
        *why = QStringLiteral("line %1: %2").arg(line).arg(reason);
    return false;
}
} // namespace

QString DefaultPath()
{
    return DAVIrovude::GetDataFolder() + QLatin1Char('/') + kFolder + QLatin1Char('/') + kName;
}

QByteArray Format(const Walls& walls)
{
    QByteArray text;
    for (const auto& wall : walls) {
        // Empty slots are left out before the count is taken, so the wall line states exactly the
        // window lines that follow it.
        std::vector<const WallWindow*> windows;
        for (const auto& window : wall->windows) {
            if (window)
                windows.push_back(window.get());
        }
        const QStringList head = {Clean(wall->name), Text(wall->id), Text(wall->rows), Text(wall->columns),
                                  Text(static_cast<uint32_t>(windows.size()))};
        text += head.join(QLatin1Char(',')).toUtf8() + '\n';
        for (const WallWindow* window : windows) {
            const QStringList line = {Text(window->channelIndex), Clean(window->name),
                                      Text(window->deviceId),     Clean(window->displayText),
                                      Text(window->previewMode),  Text(window->outputId),
                                      Text(window->cellNumber),   Text(window->wallWindowId)};
            text += line.join(QLatin1Char(',')).toUtf8() + '\n';
        }
        // Parse closes a wall at this empty line; without it the next wall line would be read as a
        // window.
        text += '\n';
    }
    return text;
}

Result Parse(const QByteArray& text, Walls& walls, QString* why)
{
    // Walls gather here first, so the caller's list never holds part of a file: it is replaced at
    // the end or cleared by fail.
    Walls read;
    // Null between walls. While set, each line is a window of this wall, until an empty line hands
    // it over to read.
    std::unique_ptr<VideoWall> building;
    uint32_t expected = 0;
    QList<QByteArray> lines = text.split('\n');
    // the text's own last line break leaves an empty piece behind it
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    int number = 0;
    const auto fail = [&](const QString& reason) {
        walls.clear();
        Damaged(why, number, reason);
        return Result::Damaged;
    };
    for (QByteArray raw : lines) {
        ++number;
        // Dropped before the test for an empty line, or a CR LF file would never close a wall.
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        if (!building) {
            if (line.isEmpty())
                continue;
            const QStringList fields = line.split(QLatin1Char(','));
            if (fields.size() < kWallFields)
                return fail(QStringLiteral("a wall line of %1 fields").arg(fields.size()));
            building = std::make_unique<VideoWall>();
            building->name = fields.at(0);
            building->id = Number(fields.at(1));
            building->rows = static_cast<int32_t>(Number(fields.at(2)));
            building->columns = static_cast<int32_t>(Number(fields.at(3)));
            expected = Number(fields.at(4));
            // Checked before the sides are multiplied, which keeps the cell count at 81 or less. A
            // side above 2147483647 turns negative in the cast or reads as 0, so it is refused
            // here as well.
            if (building->rows < VideoWall::kMinSide || building->rows > VideoWall::kMaxSide ||
                building->columns < VideoWall::kMinSide || building->columns > VideoWall::kMaxSide)
                return fail(QStringLiteral("a wall of %1 x %2").arg(building->columns).arg(building->rows));
            if (expected > static_cast<uint32_t>(building->rows * building->columns))
                return fail(QStringLiteral("%1 windows on %2 cells")
                                .arg(expected)
                                .arg(building->rows * building->columns));
            continue;
        }
        if (line.isEmpty()) {
            // slots the file did not fill stay empty
            building->windows.resize(expected);
            read.push_back(std::move(building));
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() < kWindowFields)
            return fail(QStringLiteral("a window line of %1 fields").arg(fields.size()));
        // Tested before the window is added: a wall line that says 0 refuses its first window
        // line.
        if (building->windows.size() >= expected)
            return fail(QStringLiteral("more windows than the wall's %1").arg(expected));
        auto window = std::make_unique<WallWindow>();
        window->channelIndex = Number(fields.at(0));
        // The setters cut over-long texts from the file to their byte limits instead of refusing
        // the line.
        window->SetName(fields.at(1));
        window->deviceId = Number(fields.at(2));
        window->SetDisplayText(fields.at(3));
        window->previewMode = static_cast<int32_t>(Number(fields.at(4)));
        window->outputId = static_cast<int32_t>(Number(fields.at(5)));
        window->cellNumber = static_cast<int32_t>(Number(fields.at(6)));
        window->wallWindowId = static_cast<int32_t>(Number(fields.at(7)));
        building->windows.push_back(std::move(window));
    }
    if (building) {
        ++number;
        return fail(QStringLiteral("the last wall is not closed"));
    }
    walls = std::move(read);
    return Result::Read;
}

Result Read(const QString& path, Walls& walls, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result::Missing;
    // Missing leaves the caller's walls untouched, unlike Damaged. An empty file is neither: it
    // reads as a list without walls.
    return Parse(file.readAll(), walls, why);
}

bool Write(const QString& path, const Walls& walls)
{
    // The save file does not create folders, so a first write needs this one made.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = Format(walls);
    if (file.write(text) != text.size()) {
        // A short write drops the new content, and the old file is not replaced.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString KeepDamaged(const QString& path)
{
    const QString kept = path + kDamagedSuffix;
    // QFile::copy does not overwrite, so an older copy has to go first.
    QFile::remove(kept);
    return QFile::copy(path, kept) ? kept : QString();
}
} // namespace WallFile
