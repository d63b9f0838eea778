#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// ZIP archives held in memory: the writer collects regular files and gives the whole archive at the end;
// the reader lists what an archive declares before anything is taken out of it, and reads one entry at a
// time with a ceiling on its size, so that a hostile archive can be refused without being unpacked.
class ZipWriter
{
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds a regular file (owner read and write) under name; false when the writer has failed.
    bool AddFile(const QString& name, const QByteArray& data);
    // Closes the archive and answers its bytes; empty on failure (see Error).
    QByteArray Finish();
    QString Error() const { return m_error; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    QString m_error;
};

struct ZipEntry
{
    QString name;    // as stored, "/" separated
    qint64 size = 0; // declared size once unpacked
    bool isDir = false;
    bool isLink = false;  // a symbolic link of a Unix archiver
    bool isOther = false; // a device, pipe or socket
};

class ZipReader
{
public:
    // The archive must stay alive as long as the reader.
    explicit ZipReader(const QByteArray& archive);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool IsOpen() const;
    QList<ZipEntry> Entries() const { return m_entries; }
    // Unpacks entry index; false when it is damaged, does not match its checksum, or holds more than
    // its declared size or more than limit bytes.
    bool Read(int index, qint64 limit, QByteArray& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    QList<ZipEntry> m_entries;
};
