/*
 * Downloads recordings or pictures from a device in the background, into files or, for a single
 * picture, into memory. OpenFiles or OpenPicture turns the request into m_outputs, a list of
 * results with the pieces that feed them; Start then launches the thread, whose Run fetches them
 * in order and stops at the first failure. A file is built under a temporary name and gets its
 * real one when complete. Progress, FilePaths and Picture may be called meanwhile, through atomics
 * and m_mutex; m_outputs has no lock, so it must stay unchanged while the thread runs.
 */
#include "CJXFileDownload.h"

#include "RecordInput.h"

#include "../device/DeviceCgiAddress.h"
#include "player/AvPointers.h"
#include "player/MediaWriter.h"
#include "player/StreamObservers.h"

#include "JXFSBase/CJXFileDescList.h"
#include "VAZavu/JXDownload.h"
#include "VAZavu/VAZavuError.h"
#include "ZOZizIRI/CgiCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>
#include <QUuid>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/time.h>
}

#include <cerrno>
#include <memory>
#include <unistd.h>

namespace {
constexpr int kOpenTimeoutMs = 8000;
constexpr int kMaxPictureBytes = 16 * 1024 * 1024;
constexpr int kMaxNameTries = 10000;

// The name of a downloaded file: the device's name with the format's suffix.
QString OutputName(const QString& name, const QString& format)
{
    const QString clean = SanitizeFileName(name);
    if (clean.isEmpty())
        return QString();
    // "a.b.264" with format mp4 gives "a.b.mp4"; a dot at the very start is part of the name and
    // stays.
    const int dot = clean.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? clean.left(dot) : clean) + QLatin1Char('.') + format;
}

// A folder from outside: absolute, without "..".
bool SafeFolder(const QString& folder)
{
    if (!QDir::isAbsolutePath(folder))
        return false;
    // Looks at the raw parts, before cleanPath resolves ".." and hides it: "/data/../etc" is
    // refused, not turned into "/etc".
    for (const QString& part : folder.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}
} // namespace

CJXFileDownload::CJXFileDownload(StreamObservers& observers) : m_observers(observers) {}

CJXFileDownload::~CJXFileDownload()
{
    Stop();
}

// Checks the request and lays out m_outputs without contacting the device. Merged recordings
// become one output holding the pieces in list order; otherwise a file makes an output of its own.
int CJXFileDownload::OpenFiles(const QByteArray& locator, const CJXFileDescList& files)
{
    LocalLocator target;
    if (ParseLocalLocator(locator, &target) != 0 || !target.write)
        return JXPLAYER_ERR_ARGUMENT;
    m_pictures = target.type == QLatin1String("pic");
    if ((m_pictures && target.format != QLatin1String("jpg")) ||
        (!m_pictures && target.format == QLatin1String("jxfs")))
        return JXPLAYER_ERR_ARGUMENT;
    const QString folder = QDir::fromNativeSeparators(target.pathname);
    if (!SafeFolder(folder) || files.IsEmpty())
        return JXPLAYER_ERR_ARGUMENT;
    m_folder = QDir::cleanPath(folder);
    m_format = target.format;
    std::vector<Piece> pieces;
    for (const CJXFileDesc* desc : files) {
        Piece piece;
        piece.item.uri = desc->GetUri().ToByteArray();
        if (ParseMediaAddress(piece.item.uri, &piece.item.device) != 0 ||
            piece.item.device.scheme != QLatin1String("tovi") ||
            piece.item.device.mode != QLatin1String("file") || piece.item.device.fileName.isEmpty() ||
            piece.item.device.fileType != (m_pictures ? QLatin1String("pic") : QLatin1String("rec")))
            return JXPLAYER_ERR_ARGUMENT;
        piece.fromMs = desc->GetTimeS().GetTicks();
        piece.toMs = desc->GetTimeE().GetTicks();
        if (!m_pictures && piece.toMs <= piece.fromMs)
            return JXPLAYER_ERR_ARGUMENT;
        piece.estimate = static_cast<qint64>(desc->GetLength());
        piece.saveName = QString::fromUtf8(desc->GetSaveFileName().c_str());
        pieces.push_back(piece);
    }
    m_outputs.clear();
    // an explicit name first, then the name the caller chose for the first file, then the device's
    const QString saveName = QString::fromUtf8(files.GetHead()->GetSaveFileName().c_str());
    const QString given = target.filename.isEmpty() ? saveName : target.filename;
    if (!m_pictures && target.merge) {
        Output output;
        output.name = OutputName(given.isEmpty() ? pieces.front().item.device.fileName : given, m_format);
        output.pieces = pieces;
        m_outputs.push_back(output);
    } else {
        for (const Piece& piece : pieces) {
            Output output;
            // each file under the name its caller chose for it, else the device's
            const QString own = piece.saveName.isEmpty() ? piece.item.device.fileName : piece.saveName;
            // A given name goes to a lone file; for several it would be the same for all of them,
            // so they keep their own.
            const QString name = pieces.size() == 1 && !given.isEmpty() ? given : own;
            output.name = OutputName(name, m_format);
            output.pieces.push_back(piece);
            m_outputs.push_back(output);
        }
    }
    for (const Output& output : m_outputs) {
        if (output.name.isEmpty())
            return JXPLAYER_ERR_ARGUMENT;
    }
    // -1 means the length is not known yet. One entry per piece, counted across the outputs in
    // order.
    m_announced.assign(pieces.size(), -1);
    return JXPLAYER_OK;
}

// The picture goes into memory and, when slot is not null, into *slot as well. The thread writes
// there, so slot must stay valid until the download has ended or Stop has returned.
int CJXFileDownload::OpenPicture(const CJXFileDesc& picture, CPacket** slot)
{
    Piece piece;
    piece.item.uri = picture.GetUri().ToByteArray();
    if (ParseMediaAddress(piece.item.uri, &piece.item.device) != 0 ||
        piece.item.device.scheme != QLatin1String("tovi") ||
        piece.item.device.fileType != QLatin1String("pic") || piece.item.device.fileName.isEmpty())
        return JXPLAYER_ERR_ARGUMENT;
    piece.estimate = static_cast<qint64>(picture.GetLength());
    m_pictures = true;
    m_toMemory = true;
    m_slot = slot;
    m_outputs = {Output{QString(), {piece}}};
    m_announced.assign(1, -1);
    return JXPLAYER_OK;
}

int CJXFileDownload::Start()
{
    if (m_outputs.empty())
        return JXPLAYER_ERR_NOT_OPEN;
    // A finished thread stays joinable, so a new Start needs a Stop first.
    if (m_thread.joinable())
        return JXPLAYER_ERR_STATE;
    // Set before the thread exists, or it could see the abort flag of an earlier Stop.
    m_abort.store(false);
    m_status.store(JXDOWNLOAD_STATUS_RUNNING);
    m_startUs.store(av_gettime_relative());
    m_thread = std::thread([this] { Run(); });
    return JXPLAYER_OK;
}

// Waits for the thread, so it must not be called on that thread, from where Run sends its
// notifications.
int CJXFileDownload::Stop()
{
    m_abort.store(true);
    if (m_thread.joinable())
        m_thread.join();
    // A finished download keeps its result for Progress; one cut short goes back to 0.
    if (!(m_status.load() & (JXDOWNLOAD_STATUS_DONE | JXDOWNLOAD_STATUS_FAILED)))
        m_status.store(0);
    return JXPLAYER_OK;
}

void CJXFileDownload::Fail(int code)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = code;
    }
    // The status follows the error, and Progress reads them in the reverse order, so whoever sees
    // FAILED finds the code. The lock is gone before Notify, so an observer may call Progress.
    m_status.store(JXDOWNLOAD_STATUS_FAILED);
    m_observers.Notify(code == VAZAVU_ERR_TIMEOUT || code == VAZAVU_ERR_CONNECT ? JXPLAYER_MSG_OFFLINE
                                                                                : JXPLAYER_MSG_STREAM_ERROR,
                       code, nullptr);
}

void CJXFileDownload::Run()
{
    if (m_toMemory) {
        QByteArray data;
        const int rc = WritePicture(m_outputs.front().pieces.front(), &data);
        // A stop ends the thread with no status and no message; Stop sets the status itself.
        if (Stopping())
            return;
        if (rc != 0) {
            Fail(rc);
            return;
        }
        RefPtr<CPacket> packet(new CPacket(CPacket::KindPicture, data));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_picture = packet;
        }
        // AddRef gives the slot a reference of its own, which its holder has to release.
        if (m_slot) {
            packet->AddRef();
            *m_slot = packet.get();
        }
        m_status.store(JXDOWNLOAD_STATUS_DONE);
        m_observers.Notify(JXPLAYER_MSG_END, 0, nullptr);
        return;
    }
    if (!QDir().mkpath(m_folder)) {
        Fail(JXPLAYER_ERR_WRITE);
        return;
    }
    for (const Output& output : m_outputs) {
        int rc = 0;
        if (m_pictures) {
            QByteArray data;
            rc = WritePicture(output.pieces.front(), &data);
            if (rc == 0) {
                // Hidden, and in the target folder, since PlaceFile's hard link works within one
                // file system; the UUID keeps parallel downloads apart.
                const QString temp = m_folder + QStringLiteral("/.") + output.name + QLatin1Char('.') +
                                     QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
                QFile file(temp);
                if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
                    file.remove();
                    rc = JXPLAYER_ERR_WRITE;
                } else {
                    file.close();
                    const QString placed = PlaceFile(temp, m_folder + QLatin1Char('/') + output.name);
                    if (placed.isEmpty())
                        rc = JXPLAYER_ERR_WRITE;
                    else {
                        std::lock_guard<std::mutex> lock(m_mutex);
                        m_written.append(placed);
                    }
                }
            }
        } else {
            rc = WriteRecord(output);
        }
        // Asked before rc, as a stop can make the transfer fail too and must not be reported as an
        // error. Files placed so far stay.
        if (Stopping())
            return;
        if (rc != 0) {
            Fail(rc);
            return;
        }
    }
    m_status.store(JXDOWNLOAD_STATUS_DONE);
    m_observers.Notify(JXPLAYER_MSG_END, 0, nullptr);
}

int CJXFileDownload::WritePicture(const Piece& piece, QByteArray* data)
{
    HttpMediaStream stream([this] { return Stopping(); });
    QUrl url = DeviceWebBase(piece.item.device);
    url.setPath(QString::fromLatin1(kPicturePath));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("name"), piece.item.device.fileName);
    url.setQuery(query);
    int rc = stream.Open(url, piece.item.device.user, piece.item.device.password, kOpenTimeoutMs);
    if (rc != 0)
        return rc;
    const size_t index = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (index < m_announced.size())
            m_announced[index] = stream.ContentLength();
    }
    // m_bytes runs on over the whole download, so this picture's bytes are added to what came
    // before.
    const int64_t before = m_bytes.load();
    char buffer[64 * 1024];
    for (;;) {
        rc = stream.Read(buffer, sizeof(buffer), RecordInput::kReadTimeoutMs);
        if (rc == 0)
            break;
        if (rc < 0)
            return rc;
        data->append(buffer, rc);
        if (data->size() > kMaxPictureBytes)
            return VAZAVU_ERR_ANSWER_TOO_LARGE;
        m_bytes.store(before + data->size());
    }
    return data->isEmpty() ? VAZAVU_ERR_NO_RECORD : 0;
}

// Copies the pieces one after another into a single file through MediaWriter. When opening,
// reading or writing fails, the fail helper closes and deletes the temporary file; PlaceFile
// removes it itself.
int CJXFileDownload::WriteRecord(const Output& output)
{
    const QString temp = m_folder + QStringLiteral("/.") + output.name + QLatin1Char('.') +
                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    MediaWriter writer;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    qint64 firstMs = -1;
    bool wrote = false;
    auto fail = [&](int code) {
        writer.Close();
        QFile::remove(temp);
        return code;
    };
    // Index of this output's first piece in m_announced: with one piece per output, the third
    // output starts at 2. Outputs are told apart by address, so output must be an element of
    // m_outputs, not a copy.
    size_t pieceIndex = 0;
    for (const Output& previous : m_outputs) {
        if (&previous == &output)
            break;
        pieceIndex += previous.pieces.size();
    }
    for (const Piece& piece : output.pieces) {
        RecordInput input([this] { return Stopping(); });
        const int64_t before = m_bytes.load();
        int rc = input.OpenDevice(piece.item.device, piece.fromMs, piece.toMs, false, kOpenTimeoutMs);
        if (rc != 0)
            return fail(rc);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_announced[pieceIndex++] = input.ContentLength();
        }
        AVFormatContext* context = input.Context();
        const AVStream* video = context->streams[input.VideoIndex()];
        if (!writer.IsOpen()) {
            rc = writer.Open(temp, m_format, context, input.VideoIndex(), false);
            if (rc != 0)
                return fail(rc);
        }
        for (;;) {
            qint64 time = 0;
            rc = input.Read(packet.get(), &time);
            if (rc == AVERROR_EOF)
                break;
            // A stop comes first; otherwise codes below -1000 become JXPLAYER_ERR_MEDIA and the
            // rest pass unchanged.
            if (rc != 0)
                return fail(Stopping() ? JXPLAYER_ERR_STATE : rc < -1000 ? JXPLAYER_ERR_MEDIA : rc);
            // one clock over every piece: the recorded time since the first picture
            if (firstMs < 0)
                firstMs = time;
            // 40 ms after the first picture is 3600 ticks at a time base of 1/90000. A gap between
            // two pieces stays in the file, since time is the recorded clock.
            const int64_t pts =
                kRecordPtsOrigin + av_rescale_q(time - firstMs, AVRational{1, 1000}, video->time_base);
            packet->pts = packet->dts = pts;
            rc = writer.Write(context, packet.get());
            av_packet_unref(packet.get());
            if (rc != 0)
                return fail(rc);
            wrote = true;
            m_bytes.store(before + input.BytesRead());
        }
        // Adds what was read after the last written packet, so the next piece starts from the full
        // count.
        m_bytes.store(before + input.BytesRead());
    }
    // Closed first, so the file is complete before it appears under its real name.
    writer.Close();
    if (!wrote) {
        QFile::remove(temp);
        return VAZAVU_ERR_NO_RECORD;
    }
    const QString placed = PlaceFile(temp, m_folder + QLatin1Char('/') + output.name);
    if (placed.isEmpty())
        return JXPLAYER_ERR_WRITE;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_written.append(placed);
    return 0;
}

// Moves temp to path, or to the first free numbered name: "clip.mp4", then "clip(1).mp4",
// "clip(2).mp4". Returns the name taken, or an empty string with temp deleted.
QString CJXFileDownload::PlaceFile(const QString& temp, const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QByteArray from = QFile::encodeName(temp);
    for (int n = 0; n < kMaxNameTries; ++n) {
        const QString candidate =
            n == 0 ? path : folder + QLatin1Char('/') + base + QStringLiteral("(%1)").arg(n) + suffix;
        const QByteArray to = QFile::encodeName(candidate);
        // a hard link never replaces an existing file, so two downloads cannot take the same name
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return candidate;
        }
        // A taken name leads on to the next number; errno has to be read before another call can
        // change it.
        if (errno == EEXIST)
            continue;
        if (!QFileInfo::exists(candidate) && QFile::rename(temp, candidate))
            return candidate; // a file system without hard links
        break;
    }
    QFile::remove(temp);
    return QString();
}

// Reads m_announced, so the caller must hold m_mutex; locking it here would block Progress. One
// piece announced as 1000 bytes and one still estimated at 500 give 1500.
qint64 CJXFileDownload::Total() const
{
    qint64 total = 0;
    size_t index = 0;
    for (const Output& output : m_outputs) {
        for (const Piece& piece : output.pieces) {
            const qint64 announced = index < m_announced.size() ? m_announced[index] : -1;
            total += announced >= 0 ? announced : piece.estimate;
            ++index;
        }
    }
    return total;
}

void CJXFileDownload::Progress(int* status, int* error, int64_t* bytes, int* percent) const
{
    const int state = m_status.load();
    std::lock_guard<std::mutex> lock(m_mutex);
    *status = state;
    *error = m_error;
    *bytes = m_bytes.load();
    const qint64 total = Total();
    // Estimates may be too low, so 1200 of 1000 bytes shows 99, and 100 waits for DONE.
    if (state & JXDOWNLOAD_STATUS_DONE)
        *percent = 100;
    else
        *percent = total > 0 ? static_cast<int>(std::min<qint64>(99, *bytes * 100 / total)) : 0;
}

// Average since Start in bits per second: 1,000,000 bytes in 2,000,000 microseconds give
// 4,000,000.
uint64_t CJXFileDownload::Bitrate() const
{
    const int64_t elapsed = av_gettime_relative() - m_startUs.load();
    return elapsed > 0 && m_startUs.load() > 0
               ? static_cast<uint64_t>(m_bytes.load()) * 8u * 1000000u / elapsed
               : 0;
}

QStringList CJXFileDownload::FilePaths() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

RefPtr<CPacket> CJXFileDownload::Picture() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_picture;
}
