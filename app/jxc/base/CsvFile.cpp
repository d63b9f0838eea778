/*
 * Pumps a file's bytes through a CsvText::Reader and passes the finished lines to the handler
 * after each piece. The outcome starts as kUnreadable, so an early return without another one
 * reports that. Lines handed over before a refusal, a cancel or a read error are not taken back;
 * the caller has to deal with them.
 */
#include "base/CsvFile.h"

#include "base/CsvText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace CsvFile {

Result Read(const QString& path, const LineHandler& handler, const Progress& progress,
            const std::atomic<bool>* cancel, qint64 maxBytes)
{
    Result result;
    // a link is followed: what it names must be a regular file too
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return result;
    QFile file(info.canonicalFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return result;
    const qint64 total = file.size();
    if (total > maxBytes) {
        result.outcome = kTooLarge;
        result.refusal = QCoreApplication::translate("QObject", "The file is larger than %1: split it and "
                                                                "import the parts one after another.")
                             .arg(QLocale().formattedDataSize(maxBytes));
        return result;
    }
    qint64 done = 0;
    // Below any real share, so that the first piece is reported even at 0 percent.
    int shown = -1;
    CsvText::Reader reader;
    auto hand = [&reader, &handler]() {
        for (const QStringList& cells : reader.TakeLines())
            if (!handler(cells))
                return false;
        return true;
    };
    while (done < total) {
        if (cancel && cancel->load()) {
            result.outcome = kCancelled;
            return result;
        }
        const QByteArray piece = file.read(std::min(kPieceBytes, total - done));
        if (piece.isEmpty())
            break; // the file shrank meanwhile: what was there is read
        done += piece.size();
        if (!reader.Feed(piece)) {
            result.outcome = kRefused;
            result.refusal = reader.Refusal();
            return result;
        }
        if (!hand()) {
            result.outcome = kStopped;
            return result;
        }
        // With full pieces a file of 3 MiB reports 33, 66 and 100.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (progress && percent != shown) {
            shown = percent;
            progress(percent);
        }
    }
    // An empty read ends the loop on an error as well as on a shrunken file; only the file's error
    // state tells them apart.
    if (file.error() != QFileDevice::NoError)
        return result;
    if (!reader.Finish()) {
        result.outcome = kRefused;
        result.refusal = reader.Refusal();
        return result;
    }
    // Finish may have completed a last line without a line end, so the lines are handed over once
    // more.
    result.outcome = hand() ? kRead : kStopped;
    return result;
}

} // namespace CsvFile
