#pragma once

#include "face/search/VMSFaceSearch.h"

#include "JXBase/CJXTime.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <map>

// Decisions of the face search page without a widget: times, channel masks, limits, paging, result texts
// and export names.
namespace FaceSearchRules {
constexpr int kPageSize = 50;
constexpr int kMaxSamples = 5;
// 128 KB: a bigger sample is refused.
constexpr int kMaxSampleBytes = 131072;
constexpr int kSearchKindNone = 0;
constexpr int kSearchKindSample = 1;
constexpr int kSearchKindAttr = 2;
constexpr int kSourceDatabase = 1;
constexpr int kSourceLocal = 2;
// Playback and export windows around a face's capture time.
constexpr int kPlayAroundMs = 10000;
constexpr int kExportAroundMs = 5000;
// A part of an exported file's name that came from the device is cut to this many bytes of UTF-8.
constexpr int kMaxNameBytes = 120;

FaceSearchTime ToSearchTime(const QDateTime& time);
// The same from the base library's time.
FaceSearchTime ToSearchTime(const CJXTime& time);
QDateTime FromSearchTime(const FaceSearchTime& time);
// "2024-03-05 08:15:02"
QString TimeText(const FaceSearchTime& time);

// Begin must be earlier than end, in whole seconds.
bool IsTimeRangeValid(const QDateTime& begin, const QDateTime& end);

enum class MaskVerdict { Ok, NoChannel, SeveralDevices, ChannelOutOfRange };
// The channel mask of the one device of the chosen channels (bit n-1 for channel n).
MaskVerdict DeviceMask(const FaceSearchCondition& condition, uint32_t* deviceId, uint64_t* mask);

// Age in years to its range (0 below 0, 1-12) and the range's translation key ("K3564_Unknown" for others).
int AgeRangeIndex(int age);
const char* AgeRangeKey(int range);

int PageCount(int results);
// The first index of a page (from 1) and how many results it shows.
int PageFirst(int page);
int PageRows(int page, int results);
struct PagingButtons
{
    bool first = false;
    bool previous = false;
    bool next = false;
    bool last = false;
};
PagingButtons Buttons(int page, int pages);

// Fields of a result by the search kind that found it; the name is read inside its 32-byte field.
int ResultChannel(const FaceSearchResult& result, int kind);
FaceSearchTime ResultTime(const FaceSearchResult& result, int kind);
QString ResultName(const FaceSearchResult& result, int kind);
QByteArray ResultPicture(const FaceSearchResult& result);
// "85%": hundredths of a percent, whole percent shown.
QString SimilarityText(int similarity);

// One segment of a file name from outside text: no separators, control characters, ":" or leading dots,
// at most kMaxNameBytes of UTF-8; "_" when nothing is left.
QString SafeFileComponent(const QString& text);
// "<number>_<name>_<channel index + 1>_<yyyy-MM-dd_hhmmss><suffix>"
QString ExportFileName(int number, const QString& name, int channelIndex, const FaceSearchTime& time,
                       const QString& suffix);
// Whether the path stays inside the folder once cleaned.
bool IsInside(const QString& folder, const QString& path);
} // namespace FaceSearchRules
