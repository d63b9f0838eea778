#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class ZipReader;

// The configuration back-up: a ZIP archive of the allowed configuration files and folders of the data
// folder (a folder's files under its name, so that the archive mirrors the data folder), sealed
// as a 256-byte header (bytes 4-35 the SHA-256 of the archive, which is also the AES-256 key; bytes 36-51
// the CBC vector) followed by the AES-256-CBC encryption of the archive. The key travels in the file, so
// the file is not protected against whoever holds it.
//
// An import checks everything before anything is written: the digest, every entry's name (only the
// allowed file names and files below the allowed folders: no other folders, links, absolute paths or
// ".."), kind, declared and real size, and the number of entries. Only then are the files written into a
// staging folder, which becomes "TempBak" (read at the next start) when the operator agrees.
namespace ConfigBackup {
constexpr qint64 kMaxBackupBytes = 16 * 1024 * 1024;
constexpr qint64 kMaxEntryBytes = 4 * 1024 * 1024;
constexpr qint64 kMaxTotalBytes = 8 * 1024 * 1024;
// Files a back-up may hold below each allowed folder.
constexpr int kMaxFolderEntries = 64;
constexpr int kHeaderSize = 256;
constexpr int kKeyOffset = 4;
constexpr int kKeySize = 32;
constexpr int kVectorOffset = 36;
constexpr int kVectorSize = 16;
constexpr char kStagingFolder[] = "TempBak.part";
constexpr char kPendingFolder[] = "TempBak";

enum Result {
    Ok = 0,
    ErrRead = -1,       // the file cannot be read, or is too large
    ErrWrite = -2,      // the back-up or a staged file cannot be written
    ErrFormat = -3,     // shorter than its header, or does not decrypt
    ErrDigest = -4,     // the archive does not match its digest
    ErrArchive = -5,    // not a readable ZIP archive, or an entry does not unpack as declared
    ErrEntryName = -6,  // a name that is not one of the allowed files
    ErrEntryKind = -7,  // a folder, link or special file
    ErrEntrySize = -8,  // an entry or the whole beyond the limits
    ErrEntryCount = -9, // more entries than allowed files, a name twice, or nothing to import
    ErrNothing = -10,   // no configuration file to export
};

// Why an entry name is refused (ErrEntryName) or Ok.
int CheckEntryName(const QString& name, const QStringList& allowed);
// How many entries a back-up of the allowed names may hold.
int MaxEntries(const QStringList& allowed);

// The archive of the allowed files and folders found in dataFolder (regular files only, no links), and the
// names taken.
int BuildArchive(const QString& dataFolder, const QStringList& allowed, QByteArray& archive,
                 QStringList* names);
// Header and cipher text around an archive.
int Seal(const QByteArray& archive, QByteArray& backup);
// The archive inside a back-up, its digest checked.
int Unseal(const QByteArray& backup, QByteArray& archive);
// Checks every entry of the archive; fills the allowed names it holds.
int CheckArchive(const ZipReader& reader, const QStringList& allowed, QStringList* names);

// Writes the back-up of dataFolder to path, owner read and write only, replacing it only when complete.
int Export(const QString& dataFolder, const QStringList& allowed, const QString& path);
// Checks the back-up at path and writes its files into dataFolder/TempBak.part (removed first); nothing is
// written unless every check passed. Fills the names staged.
int Stage(const QString& path, const QString& dataFolder, const QStringList& allowed, QStringList* names);
// Makes the staged files the pending configuration of the next start (dataFolder/TempBak).
int Commit(const QString& dataFolder);
// Removes the staged files.
void Discard(const QString& dataFolder);
} // namespace ConfigBackup
