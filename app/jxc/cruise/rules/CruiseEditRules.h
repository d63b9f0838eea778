#pragma once

#include <QString>
#include <QStringList>
#include <QTime>

#include <cstdint>
#include <vector>

// The rules of the monitor-project editors: proposed names, the limits of plans and intervals, the start
// times within a plan, the ids of new channels and the stream type texts. No widgets, no records.
namespace CruiseEditRules {

// A plan shows its add tile while it has fewer items than this.
constexpr int kMaxPlanItems = 50;
// The page creates no plan past this many rows of its plan tree.
constexpr int kMaxPlans = 10;
// Task and plan names, in characters.
constexpr int kMaxNameLength = 32;
// A channel's dwell time in the task editor, in seconds (12 hours at most).
constexpr int kMinInterval = 10;
constexpr int kMaxInterval = 43200;
// What the editor gives channels added from now on until the operator changes it.
constexpr int kEditorDefaultInterval = 10;
constexpr int kEditorDefaultStream = 0;
// The task editor's first layout: four windows.
constexpr int kDefaultLayoutId = 4;
// The format start times are compared and shown in.
constexpr char kTimeFormat[] = "hh:mm:ss";

// Stream types of a task's channels.
enum StreamType : int { kStreamAuto = 0, kStreamMain = 1, kStreamSub = 2 };

// "<prefix> n" with the smallest n from 1 that no name equals exactly (case and spaces count); at most
// names.size() + 1 is tried.
QString ProposeName(const QString& prefix, const QStringList& names);
// The text key of a stream type; "--" for any other value.
const char* StreamTypeKey(int type);
// The interval field's text when editing ends: empty counts as 0; below 10 gives 10, above 43200 gives 43200.
int ClampInterval(const QString& text);
// Whether a typed table interval is taken: 10 to 43200 inclusive.
bool IsIntervalAccepted(int seconds);
// Whether the time (to the second) is one of the start times (the date plays no role).
bool IsTimeTaken(const QTime& time, const std::vector<QTime>& starts);
// The id a new channel of a task gets: 1 + the channel count, or the next higher id none of them has.
uint32_t NextChannelId(const std::vector<uint32_t>& ids);
// Why a task is not saved: a blank name, or no channel left once the windows beyond the layout are
// dropped. The same for a write the server refused (the name taken, or any other failure).
enum class SaveCheck { Ok, EmptyName, NoChannel, NameTaken, Failed };
// Before the write: the trimmed name and the channels inside the task's layout.
SaveCheck CheckTask(const QString& trimmedName, int channelsInLayout);
// After the write: the server's answer.
SaveCheck CheckWrite(int result);

// Whether the plan offers its add tile.
bool ShowsAddTile(int itemCount);
// Whether the page may create another plan beside that many.
bool MayCreatePlan(int planRows);

} // namespace CruiseEditRules
