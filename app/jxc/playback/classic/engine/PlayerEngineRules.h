#pragma once

#include <QString>

class CJXFileDescList;
class CJXTime;

// Decisions of the player engine that need no player: speed levels, the cloud address rewrite and which
// file a local play starts from.
namespace PlayerEngineRules {

constexpr int kMinSpeedLevel = -3;
constexpr int kMaxSpeedLevel = 4;

// 2 to the power of the level; negative (-2, -4, -8) for the slow levels.
int SpeedValue(int level);
// One step up; past the fastest level back to normal.
int FasterLevel(int level);
// One step down; past the slowest level back to normal.
int SlowerLevel(int level);

// A cloud file address gets "/authen=USER&PASSWORD" (percent-encoded, as every found file carries them)
// right before its "/cloudid=" part, replacing one that stands there; other addresses stay as they are.
QString RewriteCloudAuthen(const QString& uri, const QString& user, const QString& password);

// The index of the first file holding the time: start <= time < end playing forwards, start < time <= end
// playing backwards; -1 when none does.
int FindStartFile(const CJXFileDescList& files, const CJXTime& time, int direction);

// Where a list plays from for a time: the time itself when a file covers it (start <= time <= end), else the
// start of the list's first file. False, and out untouched, without a list, a file or a time.
bool StartTimeInFiles(const CJXFileDescList* files, const CJXTime* time, CJXTime& out);

// The list's first file starts no earlier than the search's start (an empty start changes nothing).
void RaiseFirstStart(CJXFileDescList& files, const CJXTime& searchStart);

} // namespace PlayerEngineRules
