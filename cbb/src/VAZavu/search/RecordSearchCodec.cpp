/*
 * Turns search parameters into CGI content and the elements of the device's answers into file
 * descriptors and event records. The build functions check their parameters first and add fields
 * only when all are good; the read functions check an element first and fill the output only when
 * it is kept. Times pass through one fixed text form in both directions. Channels are counted from
 * 1 on the device's side and from 0 in descriptors and events. ReadFile also composes the address
 * under which the file is reached on the device.
 */
#include "RecordSearchCodec.h"

#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/IFSSearchEvtParam.h"
#include "JXFSBase/IJXEventList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "VAZavu/VAZavuError.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace RecordSearchCodec {

namespace {
// Leaves only letters, digits and - . _ ~ as they are, so a slash or ampersand in a user name or
// password cannot end its part of the address: a/b&c becomes a%2Fb%26c.
QString Encode(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

QString CgiTime(const CJXTime& time)
{
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(time.GetYear(), 4, 10, QLatin1Char('0'))
        .arg(time.GetMonth(), 2, 10, QLatin1Char('0'))
        .arg(time.GetDay(), 2, 10, QLatin1Char('0'))
        .arg(time.GetHour(), 2, 10, QLatin1Char('0'))
        .arg(time.GetMinute(), 2, 10, QLatin1Char('0'))
        .arg(time.GetSecond(), 2, 10, QLatin1Char('0'));
}

bool ParseCgiTime(const QString& text, CJXTime* time)
{
    // The shape is checked first because ISO 8601 allows more than the device's form, such as a
    // date alone or a time zone. The output stays untouched on failure.
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    if (!form.match(text).hasMatch())
        return false;
    CJXTime parsed;
    if (parsed.ParseISO8601(QString(text).replace(QLatin1Char(' '), QLatin1Char('T'))) != 0 ||
        !parsed.IsValid())
        return false;
    *time = parsed;
    return true;
}

int BuildSearch(const IJXFSSearchParam& param, int offset, CgiNode* content)
{
    const int media = param.GetMediaType();
    const int stream = param.GetStreamType() == 1 ? 1 : 0;
    const std::vector<int> channels = param.GetChannels(stream);
    const CJXTime& begin = param.GetTimeS();
    const CJXTime& end = param.GetTimeE();
    // Nothing has been added to content yet, so a refused search leaves it as it was. An equal
    // begin and end pass.
    if ((media != 1 && media != 2) || channels.empty() || !begin.IsValid() || !end.IsValid() || end < begin)
        return VAZAVU_ERR_ARGUMENT;
    QStringList list;
    for (int channel : channels)
        list.append(QString::number(channel));
    content->Add(QStringLiteral("mediatype"), media);
    content->Add(QStringLiteral("stream"), stream);
    content->Add(QStringLiteral("recordtype"), param.GetRecordType());
    content->Add(QStringLiteral("channels"), list.join(QLatin1Char(',')));
    content->Add(QStringLiteral("begin"), CgiTime(begin));
    content->Add(QStringLiteral("end"), CgiTime(end));
    content->Add(QStringLiteral("offset"), offset);
    content->Add(QStringLiteral("limit"), kPageSize);
    return VAZAVU_OK;
}

// Name and index go in unescaped, so they must already be free of slashes and ampersands; ReadFile
// makes sure of that with its patterns. For a picture a.jpg with index 7 the middle part reads
// /mode=file&type=pic&idx=7&filename=a.jpg.
QString FileUri(const MediaAddress& device, const QString& type, const QString& name, const QString& index)
{
    // An IPv6 host has colons of its own; the brackets keep them apart from the one before the
    // port.
    const QString host = device.host.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + device.host + QLatin1Char(']')
                             : device.host;
    QString uri =
        device.scheme + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(device.port);
    if (device.tls)
        uri += QStringLiteral("/tls=1");
    uri += QStringLiteral("/mode=file&type=") + type;
    if (!index.isEmpty())
        uri += QStringLiteral("&idx=") + index;
    uri += QStringLiteral("&filename=") + name;
    if (!device.user.isEmpty())
        uri += QStringLiteral("/authen=") + Encode(device.user) + QLatin1Char('&') + Encode(device.password);
    static const QRegularExpression cloud(QStringLiteral("/cloudid=[^/]*"));
    const QRegularExpressionMatch match = cloud.match(QString::fromUtf8(device.original));
    if (match.hasMatch())
        uri += match.captured(0);
    return uri;
}

bool ReadFile(const CgiNode& file, const MediaAddress& device, int media, CJXFileDesc* desc)
{
    static const QRegularExpression safeName(QStringLiteral("^[A-Za-z0-9._-]{1,128}$"));
    const QString name = file.Text(QStringLiteral("name"));
    CJXTime begin;
    CJXTime end;
    const int channel = static_cast<int>(file.Number(QStringLiteral("channel")));
    // the name becomes part of an address and later a local file name: only plain characters
    if (!safeName.match(name).hasMatch() || name.startsWith(QLatin1Char('.')) || channel < 1 ||
        !ParseCgiTime(file.Text(QStringLiteral("begin")), &begin) ||
        !ParseCgiTime(file.Text(QStringLiteral("end")), &end) || end < begin)
        return false;
    *desc = CJXFileDesc();
    // Taken from the descriptor just reset, so fields not set here keep their defaults.
    JXFILEAVINFO info = desc->GetInfo();
    info.kind = kJXFileKindClient;
    info.media = static_cast<uint16_t>(media);
    // byte 3: the device keeps the file locked
    info.byte3 = file.Number(QStringLiteral("locked")) != 0 ? 1 : 0;
    desc->Setup(info);
    desc->SetMediaType(media);
    desc->SetFileName(name);
    // a stored picture's number on the device, when it gives a plain one
    static const QRegularExpression plainIndex(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
    // An index that fails the pattern is left out of the address but does not reject the picture.
    const QString index = media == 2 ? file.Text(QStringLiteral("idx")) : QString();
    desc->SetUri(FileUri(device, media == 2 ? QStringLiteral("pic") : QStringLiteral("rec"), name,
                         plainIndex.match(index).hasMatch() ? index : QString()));
    desc->SetTimeS(begin);
    desc->SetTimeE(end);
    desc->SetChannelNum(channel - 1);
    // The answer counts streams from 1 while descriptors and searches count from 0: 2 becomes 1,
    // and everything else becomes 0.
    desc->SetStreamType(file.Number(QStringLiteral("stream"), 1) == 2 ? 1 : 0);
    desc->SetRecordType(static_cast<int>(file.Number(QStringLiteral("type"))));
    // A negative size becomes 0 first; cast directly, -1 would turn into the largest 64-bit
    // number.
    desc->SetLength(static_cast<uint64_t>(std::max<qint64>(0, file.Number(QStringLiteral("size")))));
    return true;
}

int BuildEventSearch(const IFSSearchEvtParam& param, int offset, CgiNode* content)
{
    const CJXChannelMask& sources = param.GetSourceMask();
    QStringList channels;
    // Bit n stands for channel n + 1: bits 0 and 3 give "1,4".
    for (int bit = 0; bit < sources.GetBitCount() && bit < IJXFSSearchParam::kMaxChannel; ++bit) {
        if (sources.Get(bit))
            channels.append(QString::number(bit + 1));
    }
    const CJXTime& begin = param.GetTimeS();
    const CJXTime& end = param.GetTimeE();
    if (param.GetEventMask() == 0 || channels.isEmpty() || !begin.IsValid() || !end.IsValid() || end < begin)
        return VAZAVU_ERR_ARGUMENT;
    content->Add(QStringLiteral("mask"), static_cast<qint64>(param.GetEventMask()));
    content->Add(QStringLiteral("stream"), param.GetSourceStream() == 1 ? 1 : 0);
    content->Add(QStringLiteral("channels"), channels.join(QLatin1Char(',')));
    content->Add(QStringLiteral("begin"), CgiTime(begin));
    content->Add(QStringLiteral("end"), CgiTime(end));
    content->Add(QStringLiteral("offset"), offset);
    content->Add(QStringLiteral("limit"), kPageSize);
    return VAZAVU_OK;
}

bool ReadEvent(const CgiNode& node, JXDeviceEventRecord* event)
{
    CJXTime time;
    const qint64 channel = node.Number(QStringLiteral("channel"));
    const qint64 code = node.Number(QStringLiteral("code"));
    // The ranges are checked before the narrowing casts below: channel 256 becomes 255, the
    // largest value of a byte, while 257 would wrap to channel 0.
    if (!ParseCgiTime(node.Text(QStringLiteral("time")), &time) || channel < 1 || channel > 256 || code < 0 ||
        code > 255)
        return false;
    *event = JXDeviceEventRecord{};
    event->code = static_cast<uint8_t>(code);
    event->source = static_cast<uint16_t>(channel - 1);
    event->channel = static_cast<uint8_t>(channel - 1);
    event->mask = static_cast<uint32_t>(node.Number(QStringLiteral("mask")));
    event->time = time.GetRADEVI();
    return true;
}

} // namespace RecordSearchCodec
