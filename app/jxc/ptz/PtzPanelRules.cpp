/*
 * Turns button presses, ability masks, run states and a channel's PTZ configuration into plain
 * values that a panel can act on. OnPress and OnRelease look the button up in one table and pass
 * its code to CommandFor, which decides where the speed goes. Run states sit in a map that Ensure
 * must open for a channel before Set has any effect. The row builders walk the numbers from 1
 * upwards, so the lists also hold entries the device has not configured. BlockingText and
 * FocusModeItems return bare text keys, whereas special-preset names and numbered texts come back
 * translated.
 */
#include "ptz/PtzPanelRules.h"

#include "JXConfig/CJXPtzAdvCfg.h"
#include "VAZavu/JXPtzCommand.h"

#include <QObject>

#include <algorithm>
#include <cstring>

namespace PtzPanelRules {
namespace {
constexpr int kMaxNumber = 255; // preset and tour numbers travel as 8 bits
constexpr uint32_t kDefaultTourValue = 5;

struct ButtonCodes
{
    PtzButton button;
    int press;   // -1 nothing
    int release; // -1 nothing
};

// Presses send the command, releases its stop; AF reset and auto focus only press.
constexpr ButtonCodes kButtons[] = {
    {PtzButton::Up, JXPTZ_UP, JXPTZ_UP},
    {PtzButton::Down, JXPTZ_DOWN, JXPTZ_DOWN},
    {PtzButton::Left, JXPTZ_LEFT, JXPTZ_LEFT},
    {PtzButton::Right, JXPTZ_RIGHT, JXPTZ_RIGHT},
    {PtzButton::LeftUp, JXPTZ_LEFT_UP, JXPTZ_LEFT_UP},
    {PtzButton::RightUp, JXPTZ_RIGHT_UP, JXPTZ_RIGHT_UP},
    {PtzButton::LeftDown, JXPTZ_LEFT_DOWN, JXPTZ_LEFT_DOWN},
    {PtzButton::RightDown, JXPTZ_RIGHT_DOWN, JXPTZ_RIGHT_DOWN},
    {PtzButton::ZoomIn, JXPTZ_ZOOM_IN, JXPTZ_ZOOM_IN},
    {PtzButton::ZoomOut, JXPTZ_ZOOM_OUT, JXPTZ_ZOOM_OUT},
    {PtzButton::FocusIn, JXPTZ_FOCUS_FAR, JXPTZ_FOCUS_FAR},
    {PtzButton::FocusOut, JXPTZ_FOCUS_NEAR, JXPTZ_FOCUS_NEAR},
    {PtzButton::IrisOpen, JXPTZ_IRIS_OPEN, JXPTZ_IRIS_OPEN},
    {PtzButton::IrisClose, JXPTZ_IRIS_CLOSE, JXPTZ_IRIS_CLOSE},
    {PtzButton::Light, JXPTZ_LIGHT, JXPTZ_LIGHT},
    {PtzButton::AFReset, JXPTZ_AF_RESET, -1},
    {PtzButton::AutoFocus, JXPTZ_AUTO_FOCUS, -1},
};

// Centre and None have no entry in the table, so they give null. Callers must test the pointer
// before reading a code.
const ButtonCodes* Find(PtzButton button)
{
    for (const ButtonCodes& codes : kButtons)
        if (codes.button == button)
            return &codes;
    return nullptr;
}
} // namespace

// The speed goes into p1, p2 or both, depending on the kind of command. At speed 5 JXPTZ_UP gets
// p2 = 5, JXPTZ_LEFT_UP gets p1 = 5 and p2 = 5, and JXPTZ_HSCAN_START gets p1 = 5. A code outside
// these groups keeps zeros in its parameters.
PtzSend CommandFor(int code, bool stop, int speed)
{
    PtzSend send;
    send.code = code;
    send.stop = stop;
    // These tests rely on the numeric order of the JXPTZ constants: a code moved into or out of a
    // range would silently change its parameters.
    if ((code >= JXPTZ_UP && code <= JXPTZ_RIGHT) || (code >= JXPTZ_ZOOM_IN && code <= JXPTZ_IRIS_CLOSE)) {
        send.p2 = speed;
    } else if (code >= JXPTZ_LEFT_UP && code <= JXPTZ_RIGHT_DOWN) {
        send.p1 = speed;
        send.p2 = speed;
    } else if (code == JXPTZ_HSCAN_START || code == JXPTZ_HSCAN_STOP) {
        send.p1 = speed;
    }
    return send;
}

// A button without a press code gives a default PtzSend, whose code of -1 tells the caller to send
// nothing.
PtzSend OnPress(PtzButton button, int speed)
{
    const ButtonCodes* codes = Find(button);
    return codes && codes->press >= 0 ? CommandFor(codes->press, false, speed) : PtzSend();
}

PtzSend OnRelease(PtzButton button, int speed, bool centreToggle)
{
    // Centre is handled before the table lookup because its code depends on the toggle. It goes
    // out with stop = false even when the scan is being ended, since ending it has a code of its
    // own.
    if (button == PtzButton::Centre)
        return CommandFor(centreToggle ? JXPTZ_HSCAN_STOP : JXPTZ_HSCAN_START, false, speed);
    const ButtonCodes* codes = Find(button);
    return codes && codes->release >= 0 ? CommandFor(codes->release, true, speed) : PtzSend();
}

// The mask 0x2003 is 0x2000 + 0x2 + 0x1, and one of these bits is enough: 0x2000 gives true,
// 0x0004 gives false.
bool IrisSupported(uint32_t ability2)
{
    return (ability2 & 0x2003u) != 0;
}

QList<QPair<QString, int>> FocusModeItems(uint32_t mask)
{
    // Bit 0 is tested first and wins when both bits are set, so a mask of 3 gives the AFClose and
    // AFOpen items and not MF and AF.
    if (mask & 0x1u)
        return {{QStringLiteral("K8544_AFClose"), 0}, {QStringLiteral("K8545_AFOpen"), 1}};
    if (mask & 0x2u)
        return {{QStringLiteral("MF"), 0}, {QStringLiteral("AF"), 1}};
    return {};
}

// Returns the key itself, not its translation. An unknown state falls into the default branch and
// so blocks nothing, just like the idle one.
QString BlockingText(int state)
{
    switch (state) {
    case PTZSTATE_TOUR:
        return QStringLiteral("K6887_TourRunning");
    case PTZSTATE_LINESCAN:
        return QStringLiteral("K6888_LineScanRunning");
    case PTZSTATE_LINESCAN_LEFT:
        return QStringLiteral("K6889_LineScanLeft");
    case PTZSTATE_PATROL:
        return QStringLiteral("K6891_PatrolRunning");
    case PTZSTATE_PATROL_RECORDING:
        return QStringLiteral("K6892_PatrolRecording");
    case PTZSTATE_HSCAN:
        return QStringLiteral("K6893_HScanRunning");
    default:
        return QString();
    }
}

void RunStates::Ensure(int channelId)
{
    // emplace leaves an existing entry alone, so a second Ensure for the same channel does not
    // reset a run in progress.
    m_states.emplace(channelId, RunState());
}

void RunStates::Set(int channelId, int kind, int state, int row)
{
    const auto found = m_states.find(channelId);
    if (found != m_states.end())
        found->second = RunState{kind, state, row};
}

// A channel without an entry reads as idle with row 0, not with the -1 that a default RunState
// carries. Use Has to tell a missing channel from an idle one.
RunState RunStates::Get(int channelId) const
{
    const auto found = m_states.find(channelId);
    return found == m_states.end() ? RunState{PTZRUN_NONE, PTZSTATE_IDLE, 0} : found->second;
}

// The same number can mean different things per version, so the two tables are never mixed. Number
// 44 is a special preset for versions other than 1, while version 1 has no such entry and gets an
// empty string.
QString SpecialPresetName(int version, int number)
{
    struct Entry
    {
        int number;
        const char* key;
    };
    static constexpr Entry kVersion1[] = {
        {83, "K6694_ClearAllPresets"},   {92, "K6606_RestoreFactoryReset"}, {100, "K6894_OpenInfrared"},
        {101, "K6895_CloseInfrared"},    {102, "K6896_AutoCtrlInfrared"},   {103, "K6897_OpenAllInfrared"},
        {180, "K6898_CallHomeLocation"}, {181, "K6899_SetHomeLocation"},    {182, "K6900_ClearHotmLocation"},
        {183, "K6901_OpenFrameScan"},    {184, "K6902_CloseFrameScan"},
    };
    static constexpr Entry kOther[] = {
        {33, "K6903_BackToZero"},          {34, "K6904_StopTheScan"},    {35, "K6905_FrameScan"},
        {36, "K6906_PanoramicScanning"},   {37, "K6907_RandomScanning"}, {38, "K6908_VerticalScanning"},
        {39, "K6909_HorizontalScanning"},  {40, "K6910_ScanTheArea"},    {41, "K6911_AutomaticFlip"},
        {42, "K6912_AKeyCruise"},          {43, "K6913_AKeyToWatch"},    {44, "K6694_ClearAllPresets"},
        {45, "K6606_RestoreFactoryReset"},
    };
    if (version == 1) {
        for (const Entry& entry : kVersion1)
            if (entry.number == number)
                return QObject::tr(entry.key);
    } else {
        for (const Entry& entry : kOther)
            if (entry.number == number)
                return QObject::tr(entry.key);
    }
    return QString();
}

// Zero counts as not set at both levels. With a reference of 0 and an own value of 7 the result is
// 7; with both at 0 it is 5. Without a reference its value is ignored, even when it is not zero.
uint32_t TourPresetValue(bool hasReference, uint32_t referenceValue, uint32_t ownValue)
{
    if (hasReference && referenceValue != 0)
        return referenceValue;
    return ownValue != 0 ? ownValue : kDefaultTourValue;
}

// The number follows the translated text directly, so a space between them has to come from the
// translation.
QString NumberedText(const char* key, int number)
{
    return QObject::tr(key) + QString::number(number);
}

std::vector<PtzRow> BuildPresetRows(const CJXPtzPresetPointCfg& presets, bool onvif,
                                    std::map<unsigned, QString>& names)
{
    names.clear();
    std::vector<PtzRow> rows;
    // The cap keeps row numbers within 8 bits: a maximum of 300 gives rows 1 to 255. A maximum of
    // 0 gives no rows.
    const int count = std::min(presets.get_totalPreset_max_num(), kMaxNumber);
    for (int i = 0; i < count; ++i) {
        const int number = i + 1;
        bool added = false;
        for (int j = 0; j < presets.get_coPreset_num() && !added; ++j) {
            // For ONVIF the point at index i must exist and have a name. The test does not depend
            // on j, so when it fails no common row is made for this number, though a special one
            // still can be.
            if (onvif) {
                const CJXPtzPresetPoint* point = presets.GetPresetPointByIndex(i);
                if (!point || !*point->GetPresetName())
                    continue;
            }
            const CJXPtzPresetPoint* common = presets.get_info_from_common_preset(j);
            if (common->get_preset_id() != number)
                continue;
            QString text = QString::fromUtf8(common->get_preset_name());
            if (text.isEmpty())
                text = NumberedText("K0820_PTZPreSet", number);
            // Only common presets are entered here. If number 44 is both common and special, the
            // list gets two rows with that number, but names keeps the common text.
            names[static_cast<unsigned>(number)] = text;
            rows.push_back(PtzRow{number, text, true});
            added = true;
        }
        // a number that is a special preset too gets its own row after the common one
        bool special = false;
        for (int j = 0; j < presets.get_spPreset_num() && !special; ++j) {
            const CJXPtzPresetPoint* point = presets.get_info_from_special_preset(j);
            if (point->get_preset_id() != number)
                continue;
            // The fixed name comes first, then the name the device gave, and last the bare number,
            // so this row is not left without a text.
            QString text = SpecialPresetName(presets.get_spPreset_version(), number);
            if (text.isEmpty())
                text = QString::fromUtf8(point->get_preset_name());
            if (text.isEmpty())
                text = QString::number(number);
            rows.push_back(PtzRow{number, text, true});
            special = true;
        }
        // A number found in neither list still gets a row, unnamed and not configured, so the list
        // has no gaps.
        added = added || special;
        if (!added)
            rows.push_back(PtzRow{number, QString(), false});
    }
    return rows;
}

std::vector<PtzRow> BuildTourRows(const CJXPtzAdvCfg& config)
{
    std::vector<PtzRow> rows;
    // The explicit int gives std::min one common type for the device's maximum and the cap.
    const int count = std::min<int>(config.get_ptz_abbi()->Get_MaxTourNum(), kMaxNumber);
    const CJXPtzTourInfo* tours = config.get_tour_cfg()->get_tour_info();
    for (int number = 1; number <= count; ++number) {
        PtzRow row{number, NumberedText("K0821_PTZCruise", number), false};
        // Tours are matched by their own index rather than by their position, so the device may
        // report them in a different order or with gaps.
        for (int i = 0; i < tours->get_tour_total_num(); ++i)
            if (tours->get_tour_item_info(i)->get_tour_index() == number)
                row.configured = true;
        rows.push_back(row);
    }
    return rows;
}

bool EncodeIotPresetName(const QString& name, char (&field)[128])
{
    // Clearing the whole field first supplies the terminating zero after the copied text. It also
    // leaves the field empty when the name is refused.
    std::memset(field, 0, sizeof field);
    const QByteArray encoded = name.toUtf8().toBase64();
    // Base64 turns each started group of 3 bytes into 4 characters. A name of 93 UTF-8 bytes
    // becomes 124 characters and fits; 94 bytes become 128 and leave no room for the zero. The
    // limit counts bytes, so names in non-Latin scripts reach it with fewer characters.
    if (encoded.size() >= static_cast<int>(sizeof field))
        return false;
    std::memcpy(field, encoded.constData(), static_cast<size_t>(encoded.size()));
    return true;
}
} // namespace PtzPanelRules
