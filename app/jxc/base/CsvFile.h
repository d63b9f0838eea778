#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Reads a CSV file in pieces through CsvText::Reader, so that neither a long file nor a long cell is held
// whole: each line goes to a handler as soon as it is complete. Blocking disk work: runs off the GUI thread.
namespace CsvFile {
enum Outcome {
    kRead,       // to the end of the file
    kStopped,    // the handler asked to stop
    kCancelled,  // cancel was set
    kUnreadable, // no regular file, or it could not be opened or read
    kRefused,    // not UTF-8 text: refusal says in which encoding it seems to be
    kTooLarge    // longer than the bound, refused before a byte is read: refusal says so
};

constexpr qint64 kPieceBytes = 1 << 20;
// The longest file read: a plate library or a face list of some hundred thousand lines. A longer file is
// refused whole, since what a caller keeps of its lines grows with it.
constexpr qint64 kMaxFileBytes = 16 << 20;

struct Result
{
    Outcome outcome = kUnreadable;
    QString refusal;
};

// Returns false from the handler to stop reading. Progress is the share of the file's bytes read, 0-100.
using LineHandler = std::function<bool(const QStringList& cells)>;
using Progress = std::function<void(int percent)>;

// Only a regular file is read (a device, a pipe or a link to one is refused), no more bytes than it had
// when opened, and none of a file longer than maxBytes.
Result Read(const QString& path, const LineHandler& handler, const Progress& progress = Progress(),
            const std::atomic<bool>* cancel = nullptr, qint64 maxBytes = kMaxFileBytes);
} // namespace CsvFile
