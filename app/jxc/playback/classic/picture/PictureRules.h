#pragma once

#include "playback/classic/picture/MediaSearchTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>

class CJXTime;

// The decisions of the picture playback that need no widget: channel masks per device, the texts and
// names of found pictures, where downloads go, the slide show's paging, the checks before a search.
namespace PictureRules {

// Four 64-bit words per device: channels 1-64, 65-128, 129-192, 193-256.
using MaskWords = std::array<uint64_t, 4>;
constexpr int kMaxSearchChannel = 256;
// Every device of the request once (ascending id), with the bits of its chosen channels; channels above
// 256 set no bit but the device still gets its entry.
std::map<uint32_t, MaskWords>
BuildMaskTable(const std::map<uint32_t, QList<MediaSearch::ChannelRef>>& groups);

// "20240105 13:04:09".
QString StartTimeText(const CJXTime& time);
// The save name "c%1_t%2_i%3.jpg" of a picture from its channel (from 1), the end-time ISO text and the
// "idx" part of its locator; empty without such a part. Only letters, digits, '.', '_' and '-' of the
// device's texts are kept, so that the name stays one plain file name.
QString SaveName(int channel, const QString& endIso, const QString& locator);
// One folder level from a device's text (address, cloud ID, channel name): no separators, no "..".
QString SafeFolderLevel(const QString& text);
// "<picture root>/Download/<address>[/<channel name>]"; the root falls back to home + "/Picture".
QString DownloadFolder(const QString& pictureRoot, const QString& home, const QString& addressText,
                       const QString& channelName);
// Whether path, once made absolute and cleaned, lies inside folder.
bool IsInside(const QString& path, const QString& folder);
constexpr const char* kSaveLocatorPrefix = "filew://local/type=pic&format=jpg&pathname=";

// The cloud authentication "/authen=user&password" put before "/cloudid=" of a locator; the locator as
// it was when there is no "/cloudid=", or when an "/authen=" part follows it.
QString WithCloudAuthen(const QString& locator, const QString& user, const QString& password);

// Translation key of a picture download's result code, and its translated text.
QString DownloadErrorKey(int code);
void DownloadErrorText(int code, QString& text);
enum DownloadCode { kShareNoPeriod = -46, kShareNoPermission = -45, kConnectTimeout = -2 };

// The slide show: one picture per panel, page p covering positions p*g .. p*g+g-1.
constexpr int kFrameTickMs = 200;
constexpr int kDwellMs = 2000;
enum class Tick { Stop, Wait, Advance };
// A timer tick: stop when the show has run past its last page; wait until the page's first picture
// arrived and has been shown for the dwell; otherwise advance.
Tick OnTick(int panels, int pageIndex, int count, bool pictureArrived, qint64 msSinceLastPicture);
// The page after pageIndex (-1 before the first).
inline int NextPageIndex(int pageIndex)
{
    return pageIndex >= 0 ? pageIndex + 1 : 0;
}
// Whether the page reached starts beyond the end of the list (the show stops).
inline bool PastEnd(int panels, int pageIndex, int count)
{
    return pageIndex * panels > count;
}

// Checks before a search: n channels ticked, m of them refused, whether some devices were disconnected.
struct RequestCheck
{
    QString noticeKey; // empty: no failure notice
    int result = 0;    // 0 search, -1 stop
};
RequestCheck CheckRequest(int ticked, int refused, bool someDisconnected);
// A time range is valid when the begin's ISO text sorts before the end's.
bool IsValidRange(const CJXTime& begin, const CJXTime& end);

} // namespace PictureRules
