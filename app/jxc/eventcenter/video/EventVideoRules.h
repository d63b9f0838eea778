#pragma once

#include "JXBase/CJXTime.h"
#include "JXFSBase/JXFILEAVINFO.h"
#include "ZOZizIRI/JXCGIMediaSearch.h"

#include <QString>

class CJXFileDescList;

// The plain parts of the event video operations: the period searched for an event, the files cut to it
// and the player's title.
namespace EventVideoRules {
// The period of an event: its times without milliseconds, the end moved 1000 ms later when it comes less
// than a second after the start.
void SearchRange(const CJXTime& start, const CJXTime& end, CJXTime* from, CJXTime* to);
// Cuts the found files to the period (a file reaching beyond it keeps only its part inside, its size in
// proportion) and drops files outside it: the player and the download get the event's own recording.
void CutToRange(CJXFileDescList* files, const CJXTime& from, const CJXTime& to);
// "channel_device_source type (hh:mm:ss - hh:mm:ss)".
QString PlaybackTitle(const QString& channel, const QString& device, uint32_t source, const QString& typeName,
                      const CJXTime& from, const CJXTime& to);

// ONVIF recordings count for this many bytes a second.
constexpr uint32_t kOnvifBytesPerSecond = 102400;

// The file record of a found recording: kind 2, packed begin and end, bytes (at most the 32-bit maximum) and
// the channel from 1 (0 unknown).
JXFILEAVINFO FileInfo(const CJXTime& begin, const CJXTime& end, uint64_t bytes, int channel);
// The CGI search of a period on a channel (from 1; 0 or above 128 gives no channel).
CgiMediaSearchRequest CgiRequest(const CJXTime& from, const CJXTime& to, int channel);
CJXTime ResultBegin(const CgiMediaSearchResult& result);
CJXTime ResultEnd(const CgiMediaSearchResult& result);
// Letters, digits, ".", "_" and "-", not starting with a dot, 1 to 79 of them: a name that never adds parts
// to an address or leads out of a folder.
bool IsPlainName(const QString& name);
// The file name of a result up to its first zero byte; empty when it is not a plain name.
QString ResultName(const CgiMediaSearchResult& result);
// "%1/mode=file&type=rec&filename=%2" of a device address: "*****" stands for the password; the user and
// password go in as the address's user info.
QString CgiFileUri(const QString& address, const QString& user, const QString& password, const QString& name);

// A local time as UTC, with the offset of that moment (not of now).
CJXTime LocalToUtc(const CJXTime& local);
// An ONVIF time ("2026-03-01T08:00:00Z", dashes and colons optional) as local time; false when malformed.
bool OnvifToLocal(const QString& text, CJXTime* local);
// Bytes of an ONVIF recording over a span: 102400 a second, at most the 32-bit maximum.
uint32_t OnvifBytes(const CJXTime& begin, const CJXTime& end);
// "tovi://host:port/mode=file&type=rec&filename=TOKEN/authen=USER&PASSWORD" (user and password encoded).
QString OnvifFileUri(const QString& base, const QString& user, const QString& password, const QString& token);
// Whether the address an ONVIF answer names is the device's own host and port: only there do the device's
// credentials go.
bool SameDevice(const QString& answered, const QString& host, int port);
} // namespace EventVideoRules
