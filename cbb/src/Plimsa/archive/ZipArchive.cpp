/*
 * Writes and reads zip archives in memory through libzip. ZipWriter collects entries, and Finish
 * closes the archive into a buffer source and returns its bytes, after which no more can be added.
 * ZipReader lists all entries when constructed and unpacks one at a time by its position in that
 * list. Both write or read Unix file modes in the external attributes.
 */
#include "Plimsa/ZipArchive.h"

#include <zip.h>

#include <list>

#include <sys/stat.h>

namespace {
constexpr int kReadChunk = 64 * 1024;
// An ordinary file that its owner may read and write, octal 100600 or 0x8180 on Linux. Shifted by
// kUnixModeShift it becomes 0x81800000, since zip keeps the Unix mode in the upper 16 bits.
constexpr zip_uint32_t kRegularFileMode = S_IFREG | S_IRUSR | S_IWUSR;
constexpr int kUnixModeShift = 16;

QString ErrorText(zip_error_t* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}
} // namespace

struct ZipWriter::Impl
{
    zip_source_t* buffer = nullptr;
    zip_t* archive = nullptr;
    // libzip reads the file contents only when the archive is closed.
    std::list<QByteArray> contents;
};

ZipWriter::ZipWriter() : m_impl(std::make_unique<Impl>())
{
    zip_error_t error;
    zip_error_init(&error);
    m_impl->buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m_impl->buffer) {
        m_impl->archive = zip_open_from_source(m_impl->buffer, ZIP_TRUNCATE, &error);
        if (m_impl->archive) {
            // The opened archive takes over the source and drops it when closed. This extra
            // reference keeps the buffer for Finish to read. If opening fails, the source still
            // belongs to the caller and is freed below.
            zip_source_keep(m_impl->buffer);
        } else {
            zip_source_free(m_impl->buffer);
            m_impl->buffer = nullptr;
        }
    }
    if (!m_impl->archive)
        m_error = ErrorText(&error);
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter()
{
    // The archive is null after Finish, so nothing is discarded twice. The buffer has its own
    // reference and is freed either way.
    if (m_impl->archive)
        zip_discard(m_impl->archive);
    if (m_impl->buffer)
        zip_source_free(m_impl->buffer);
}

bool ZipWriter::AddFile(const QString& name, const QByteArray& data)
{
    if (!m_impl->archive)
        return false;
    // libzip gets only a pointer to the bytes, so the list has to hold them until zip_close.
    m_impl->contents.push_back(data);
    const QByteArray& kept = m_impl->contents.back();
    zip_source_t* source = zip_source_buffer(m_impl->archive, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!source) {
        m_error = QString::fromUtf8(zip_strerror(m_impl->archive));
        return false;
    }
    // On success the archive owns the source; on failure it must be freed here. A name added twice
    // replaces the earlier entry.
    const zip_int64_t index =
        zip_file_add(m_impl->archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        m_error = QString::fromUtf8(zip_strerror(m_impl->archive));
        return false;
    }
    zip_file_set_external_attributes(m_impl->archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                     kRegularFileMode << kUnixModeShift);
    return true;
}

QByteArray ZipWriter::Finish()
{
    if (!m_impl->archive)
        return QByteArray();
    if (zip_close(m_impl->archive) != 0) {
        m_error = QString::fromUtf8(zip_strerror(m_impl->archive));
        // A failed close leaves the archive open, so it has to be discarded to free it.
        zip_discard(m_impl->archive);
        m_impl->archive = nullptr;
        return QByteArray();
    }
    m_impl->archive = nullptr;
    // The data has been written by now, so the kept byte arrays can go.
    m_impl->contents.clear();

    QByteArray bytes;
    zip_source_t* buffer = m_impl->buffer;
    if (zip_source_open(buffer) != 0) {
        m_error = ErrorText(zip_source_error(buffer));
        return QByteArray();
    }
    // The size is found by moving to the end, then the position returns to the start for reading.
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    if (size > 0) {
        bytes.resize(int(size));
        if (zip_source_read(buffer, bytes.data(), zip_uint64_t(size)) != size) {
            m_error = ErrorText(zip_source_error(buffer));
            bytes.clear();
        }
    }
    zip_source_close(buffer);
    return bytes;
}

struct ZipReader::Impl
{
    zip_t* archive = nullptr;
};

ZipReader::ZipReader(const QByteArray& archive) : m_impl(std::make_unique<Impl>())
{
    zip_error_t error;
    zip_error_init(&error);
    // libzip does not copy these bytes, so the caller's array must stay alive and unchanged as
    // long as the reader.
    zip_source_t* source =
        zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    if (source) {
        m_impl->archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!m_impl->archive)
            zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!m_impl->archive)
        return;

    const zip_int64_t count = zip_get_num_entries(m_impl->archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        ZipEntry entry;
        if (zip_stat_index(m_impl->archive, zip_uint64_t(i), 0, &stat) == 0) {
            entry.name = QString::fromUtf8(stat.name ? stat.name : "");
            entry.size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : -1;
        } else {
            // An entry that cannot be examined is still listed, with size -1, so positions here
            // equal libzip's indexes. Read depends on that and refuses such an entry.
            entry.size = -1;
        }
        entry.isDir = entry.name.endsWith(QLatin1Char('/'));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_impl->archive, zip_uint64_t(i), 0, &system, &attributes) ==
                0 &&
            system == ZIP_OPSYS_UNIX) {
            // The upper half holds the mode: 0xA1FF0000 gives octal 120777, a symbolic link. With
            // no type bits set, only the trailing slash tells a folder.
            const mode_t mode = mode_t(attributes >> kUnixModeShift);
            if ((mode & S_IFMT) != 0) {
                entry.isLink = S_ISLNK(mode);
                entry.isDir = entry.isDir || S_ISDIR(mode);
                entry.isOther = !S_ISREG(mode) && !S_ISLNK(mode) && !S_ISDIR(mode);
            }
        }
        m_entries.append(entry);
    }
}

ZipReader::~ZipReader()
{
    if (m_impl->archive)
        zip_discard(m_impl->archive);
}

bool ZipReader::IsOpen() const
{
    return m_impl->archive != nullptr;
}

bool ZipReader::Read(int index, qint64 limit, QByteArray& out) const
{
    out.clear();
    if (!m_impl->archive || index < 0 || index >= m_entries.size())
        return false;
    const qint64 declared = m_entries.at(index).size;
    // Refused before unpacking when the size is unknown or above the limit.
    if (declared < 0 || declared > limit)
        return false;
    zip_file_t* file = zip_fopen_index(m_impl->archive, zip_uint64_t(index), 0);
    if (!file)
        return false;
    bool ok = true;
    char chunk[kReadChunk];
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // Never more than the entry claims, whatever its data unpacks to.
        if (out.size() + got > declared) {
            ok = false;
            break;
        }
        out.append(chunk, int(got));
    }
    if (zip_fclose(file) != 0)
        ok = false;
    // Data shorter than declared fails as well, so the caller gets the complete entry or an empty
    // array.
    if (!ok || out.size() != declared) {
        out.clear();
        return false;
    }
    return true;
}
