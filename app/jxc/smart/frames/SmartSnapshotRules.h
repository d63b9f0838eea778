#pragma once

#include "JXBase/CJXTime.h"

#include <QDate>
#include <QString>

class CJXUrl;
struct FRAMEHEAD;
struct tag_JXSMART_FRAME_FACE_PICINFO;

// Where the snapshots of smart results go and what they are called, apart from threads and widgets:
// <pictures>/smartSnapshot/<kind word>/<host>/<yyyy-M-d as %d-%02d-%02d>/<channel as %02d>/ (plates straight
// into smartSnapshot/), file names text0_text32_<time stamp><suffix>. Texts that come from devices become
// single file-name segments, so no name climbs out of its folder.
namespace SmartSnapshotRules {

constexpr char kSnapshotFolder[] = "smartSnapshot";
// The longest segment a device text becomes, in UTF-8 bytes.
constexpr int kMaxSegmentBytes = 120;
// The time stamp "%d%02d%02dT%02d%02d%02d%03d".
QString TimeStamp(const CJXTime& time);
// The time of a picture's frame head (RADEVI and milliseconds), the current time without one.
CJXTime HeadTime(const FRAMEHEAD* head);
// "face", "licensePlate", "humanBody", "vehicleShape"; empty for another kind.
QString KindWord(int kind);

// One file-name segment of a text: "/", "\", ":", control characters and NUL become "_", leading dots go,
// at most kMaxSegmentBytes (cut at a character), "_" when nothing is left.
QString SafeSegment(const QString& text);
// A device text inside a snapshot's file name: as a segment, but an empty text stays empty.
QString NameText(const QString& text);
// A zero-terminated UTF-8 field read no further than its size.
QString FieldText(const char* field, int size);

// picture folder + "/" when missing + "smartSnapshot/".
QString BaseFolder(const QString& pictureFolder);
// base + kind word + "/" + host + "/" + date + "/" + two-digit channel + "/".
QString SnapshotFolder(const QString& base, const QString& host, int kind, const QDate& day, int channel);
// folder + text0 + "_" + text32 + "_" + time stamp + suffix; empty without picture information or when the
// name would not stay inside the folder.
QString SnapshotName(const QString& folder, const tag_JXSMART_FRAME_FACE_PICINFO* info, const FRAMEHEAD* head,
                     const QString& suffix);
// Whether path lies inside folder once both are cleaned.
bool StaysInside(const QString& folder, const QString& path);

// "tovi://host:port/mode=smart&idc=N" of a stream address (protocol tovi, a host and "idc=" with a number
// are needed): 0, or -1 with out left alone.
int ToSmartUrl(const CJXUrl& url, QString* out);
// The channel number after "idc=", -1 when there is none.
int ChannelOf(const QString& address);

} // namespace SmartSnapshotRules
