#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class CJXPtzAdvCfg;
class CJXPtzPresetPointCfg;

// What the PTZ panel decides without a screen: the commands of its buttons, the run state of each
// channel, and the rows of its lists built from a channel's PTZ configuration.
namespace PtzPanelRules {

// The protocol name the panel's commands carry; the manager does not read it.
inline constexpr char kPtzProtocolName[] = "PelcoD";

// The buttons of the direction pad, the lens and the advanced row that send commands.
enum class PtzButton {
    Up,
    Down,
    Left,
    Right,
    LeftUp,
    RightUp,
    LeftDown,
    RightDown,
    Centre,
    ZoomIn,
    ZoomOut,
    FocusIn,
    FocusOut,
    IrisOpen,
    IrisClose,
    Light,
    AFReset,
    AutoFocus,
    None, // watched widgets that send nothing
};

struct PtzSend
{
    int code = -1; // -1: nothing is sent
    int p1 = 0;
    int p2 = 0;
    int p3 = 0;
    bool stop = false;
};

// Parameters of a command at the panel's speed (1-8).
PtzSend CommandFor(int code, bool stop, int speed);
// What a press of the button sends.
PtzSend OnPress(PtzButton button, int speed);
// What its release sends; the centre button alternates between its two codes (centreToggle says which is
// next) and never sends a stop.
PtzSend OnRelease(PtzButton button, int speed, bool centreToggle);

// The aperture buttons work when the camera reports an iris (ability word 2, bits 0, 1 or 13).
bool IrisSupported(uint32_t ability2);

// Items of the AF/MF combo by the focus mask: text keys and their data; empty when the mask offers none.
QList<QPair<QString, int>> FocusModeItems(uint32_t mask);

// The run state of one channel.
enum PtzRunKind {
    PTZRUN_NONE = 0,
    PTZRUN_TOUR = 1,
    PTZRUN_LINESCAN = 2,
    PTZRUN_PATROL = 3,
    PTZRUN_HSCAN = 4
};
enum PtzRunCode {
    PTZSTATE_IDLE = 0,
    PTZSTATE_TOUR = 1,
    PTZSTATE_LINESCAN = 2,
    PTZSTATE_LINESCAN_LEFT = 3, // the left border was set, the right one is awaited
    PTZSTATE_PATROL = 4,
    PTZSTATE_PATROL_RECORDING = 5,
    PTZSTATE_HSCAN = 6,
};
struct RunState
{
    int kind = PTZRUN_NONE;
    int state = PTZSTATE_IDLE;
    int row = -1;
};
// The notice key of an operation that blocks others, empty for the idle state.
QString BlockingText(int state);

// The run states by channel id. An entry exists once the channel's connection came up; changes of a
// channel without an entry are dropped.
class RunStates
{
public:
    void Ensure(int channelId);
    bool Has(int channelId) const { return m_states.count(channelId) != 0; }
    void Set(int channelId, int kind, int state, int row);
    RunState Get(int channelId) const;
    bool Remove(int channelId) { return m_states.erase(channelId) != 0; }
    void Clear() { m_states.clear(); }

private:
    std::map<int, RunState> m_states;
};

// Name of a special preset by the configuration's special-preset version; empty for other numbers.
QString SpecialPresetName(int version, int number);

// A speed or stay time of a tour preset: the reference point's value, else the tour's own, else 5.
uint32_t TourPresetValue(bool hasReference, uint32_t referenceValue, uint32_t ownValue);

// One row of the preset, tour, line-scan or patrol list.
struct PtzRow
{
    int number = 0;
    QString name;
    bool configured = false;
};
// The preset rows of a channel (numbers 1 to the device's maximum, at most 255) and the names of its common
// presets by number; special presets get their fixed names and never enter the names.
std::vector<PtzRow> BuildPresetRows(const CJXPtzPresetPointCfg& presets, bool onvif,
                                    std::map<unsigned, QString>& names);
// Tour rows 1 to the device's maximum, configured where the device has that tour.
std::vector<PtzRow> BuildTourRows(const CJXPtzAdvCfg& config);
// A row text made of a key and a number, as the lists show unnamed entries.
QString NumberedText(const char* key, int number);

// The IoT preset add request carries the Base64 text of the UTF-8 name in a field of 128 bytes: false when
// it does not fit with its terminating zero.
bool EncodeIotPresetName(const QString& name, char (&field)[128]);
} // namespace PtzPanelRules
