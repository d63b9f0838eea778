#pragma once

#include <QList>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

class CJXFileDesc;
class CJXFileDescList;
class CJXTime;

// Seconds of one day, start and end (0 to 86,400).
struct DaySpan
{
    int start = 0;
    int end = 0;
    bool operator==(const DaySpan& other) const { return start == other.start && end == other.end; }
};

// The arithmetic of record searches that needs no device: channel masks, record addresses, file sizes and
// the day coverage behind the merge of the two streams.
namespace SearchRules {

constexpr int kMaxChannel = 256;
constexpr int kDaySeconds = 86400;
constexpr uint32_t kOnvifBytesPerSecond = 102400;
constexpr uint32_t kKiB = 1024;

// Four 64-bit words: channels 1-64 in word 0 (bit n-1), 65-128 in word 1 ...; channels above 256 dropped.
std::array<uint64_t, 4> ChannelMaskWords(const QList<int>& channels);
// A search parameter's record type as the device CGI's record search takes it: 0xFFFF 255, 0 0, 1 2, 4 1;
// any other 255.
uint8_t CgiRecordType(int recordType);

// "%1/mode=file&type=rec&filename=%2" of a device's access address; "%1/tls=1/mode=..." for a TLS device
// whose address says "tls=1". %1 is the address in its full form (CJXUrl::GetURLFull: its path, a cloud
// device's "/cloudid=" among it, is kept) with the password in place of "*****" and the device's user and
// password as its credentials, both percent-encoded; the name is percent-encoded, so that a device's name
// never adds parameters or path parts to the address.
QString RecordFileUri(const QString& deviceUrl, const QString& user, const QString& password, bool tls,
                      const QString& fileName);
// A device or channel name made safe for one folder level (DAVIrovude::ReplaceSpecialCharacters), and for
// the media locator it goes into: no separators, no "..", no "&", no control characters.
QString SafeFileName(const QString& name);

// Covered spans of the list's files on their day, in time order and without overlaps (files in any order,
// one inside another), or with invert every stretch of the day (0 to 86,400) that no file covers.
QVector<DaySpan> BuildDayCoverage(const CJXFileDescList& files, bool invert);
// Every part of the gaps that the cover spans hold, once and in time order (both lists as BuildDayCoverage
// gives them).
QVector<DaySpan> FillSpans(const QVector<DaySpan>& gaps, const QVector<DaySpan>& cover);
// Whether the list already holds the file: the same name, stream, begin and end.
bool HoldsFile(const CJXFileDescList& files, const CJXFileDesc& file);
// Sub-stream files with the fill files merged in time order (copies into out).
void MergeInTimeOrder(CJXFileDescList& fill, CJXFileDescList& sub, CJXFileDescList& out);

void SetTimeOfDay(int seconds, CJXTime& time);

// A local time as UTC, with the offset of that moment (not of now).
CJXTime ToUtc(const CJXTime& local);
// An ONVIF time ("2024-05-01T08:00:00Z", dashes and colons optional) as local time; false when malformed.
bool ParseOnvifTime(const QString& text, CJXTime* local);
// Plain file names only: letters, digits, ".", "_" and "-", not starting with a dot, at most 128.
bool IsSafeToken(const QString& token);
// "tovi://host:port/mode=file&type=rec&filename=TOKEN/authen=USER&PASSWORD", both percent-encoded. The
// search's address names the recorder, not a recording: the token makes each record an address of its own,
// and the player takes a record address's credentials from its "authen" part.
QString OnvifRecordUri(const QString& base, const QString& user, const QString& password,
                       const QString& token);

} // namespace SearchRules
