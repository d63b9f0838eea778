/*
 * Answers a simulated device's PTZ requests by driving one head per channel and noting beside it
 * what that channel was told last. A request goes from HandleCgi through Dispatch, which picks a
 * handler by command name; the handler changes the head and updates the channel's notes.
 * StateText, ApplyControl and DrawView reach the same channels from outside the CGI path. The
 * public entries that touch this state take one mutex, and the private handlers rely on it being
 * held already. CGI content counts channels from 0, the three outside entries from 1.
 */
#include "PtzService.h"

#include "CgiReplies.h"
#include "TestPattern.h"

#include "JXConfig/CJXPtzAdvCfg.h"
#include "VAZavu/JXPtzCommand.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/CgiPtzCodec.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QElapsedTimer>
#include <QUrlQuery>

extern "C" {
#include <libavutil/frame.h>
}

#include <cmath>
#include <algorithm>
#include <cstring>

namespace {
constexpr int kMaxCommand = 255;
// What the pass-through block of an IoT camera carries: the stop value, and the speed it moves at.
constexpr uint32_t kTransparentStop = 4;
constexpr int kIotSpeed = 4;
// Luma value of the landmark lines, close to black.
constexpr uint8_t kLandmark = 24;
constexpr double kFieldOfView = 60; // degrees across the picture at zoom 1
// Camera ability word 2: the lens has an iris.
constexpr uint32_t kIrisAbility = 0x1;

// Counts milliseconds from this call. The timer is shared, so copies of the returned function go
// on counting from the same start.
PtzHead::Clock MonotonicClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

// The names IsPtzCommand claims. Dispatch needs a branch for each of them: a name that matches
// none falls through to its last answer, the camera abilities.
const char* const kCommands[] = {
    kCgiPtzControl,   kCgiPtzLocate3D,     kCgiPtzConfigGet,  kCgiPtzPresetsGet, kCgiPtzTourSet,
    kCgiPtzPresetSet, kCgiPtzPresetDelete, kCgiCameraAbility, kCgiCoaxControl,   kCgiIotPresetList,
    kCgiIotPresetAdd, kCgiIotPresetDelete, kCgiIotPresetGoto, kCgiPtzTransparent};

// Fills the rectangle from (x0, y0) up to but not including (x1, y1), cut to the picture, so a
// landmark partly or wholly outside is harmless. Only the luma plane is written; the colour of the
// scene beneath stays.
void FillLine(AVFrame* frame, int x0, int y0, int x1, int y1)
{
    for (int y = std::max(0, y0); y < std::min(frame->height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(frame->width, x1); ++x)
            frame->data[0][y * frame->linesize[0] + x] = kLandmark;
}
} // namespace

PtzService::PtzService(int channels, bool ptzConfig, PtzHead::Clock clock) : m_ptzConfig(ptzConfig)
{
    // One clock goes to all heads, so their movements share a time base.
    const PtzHead::Clock used = clock ? clock : MonotonicClock();
    for (int i = 0; i < channels; ++i)
        m_channels.push_back(std::make_unique<Channel>(used));
}

PtzService::~PtzService() = default;

bool PtzService::IsPtzCommand(const QString& command)
{
    for (const char* name : kCommands)
        if (command == QLatin1String(name))
            return true;
    return false;
}

CgiAnswer PtzService::HandleCgi(const CgiRequest& request)
{
    // The mutex is not recursive: nothing below Dispatch may lock it again or call another public
    // entry that does.
    std::lock_guard<std::mutex> lock(m_mutex);
    return Dispatch(request);
}

// The order of the branches matters. Pan and tilt control, box location, IoT presets, pass-through
// blocks and coaxial commands work without the PTZ configuration, so they stand before the
// m_ptzConfig test; what follows it is refused on a device that has none.
CgiAnswer PtzService::Dispatch(const CgiRequest& request)
{
    const QByteArray command = request.command.toLatin1();
    if (command == kCgiPtzControl)
        return Control(request.content);
    if (command == kCgiPtzLocate3D)
        return Locate(request.content);
    // Matched by prefix and without a channel, since the IoT presets belong to the device as a
    // whole.
    if (command.startsWith("ptz.iot."))
        return Iot(request.command, request.content);
    if (command == kCgiPtzTransparent)
        return Transparent(request.content);
    // Config, TourSet and PresetSet look the channel up again and use it without a null test, so
    // this check has to come before them.
    Channel* channel = ChannelOf(request.content);
    if (!channel)
        return CgiRefused(QStringLiteral("no such channel"));
    if (command == kCgiCoaxControl) {
        ++channel->coax;
        channel->coaxOption = static_cast<int>(request.content.Number(QStringLiteral("option"), -1));
        return CgiDone();
    }
    if (!m_ptzConfig)
        return CgiRefused(QStringLiteral("no PTZ on this device"));
    // Either tour command, old or new, is refused here. A read with another command, or with none
    // (-1), goes on to Config.
    if (command == kCgiPtzConfigGet && channel->refuseTours) {
        const qint64 asked = request.content.Number(QStringLiteral("command"), -1);
        if (asked == PTZCFG_TOURS_OLD || asked == PTZCFG_TOURS_NEW)
            return CgiRefused(QStringLiteral("the tours cannot be read"));
    }
    if (command == kCgiPtzConfigGet || command == kCgiPtzPresetsGet)
        return Config(request.content, command == kCgiPtzPresetsGet);
    if (command == kCgiPtzTourSet)
        return TourSet(request.content);
    if (command == kCgiPtzPresetSet || command == kCgiPtzPresetDelete)
        return PresetSet(request.content, command == kCgiPtzPresetDelete);
    CgiAnswer answer = CgiDone(); // the camera's abilities
    answer.content.Add(QStringLiteral("camability"), 0);
    answer.content.Add(QStringLiteral("camability2"), kIrisAbility);
    return answer;
}

// Null for a channel that is missing from the request (-1) or out of range. The pointer stays good
// for the life of the service, because the channels are created in the constructor and sit on the
// heap. Channel 0 here is "idc" 1 in StateText.
PtzService::Channel* PtzService::ChannelOf(const CgiNode& content)
{
    const qint64 channel = content.Number(QStringLiteral("channel"), -1);
    return channel >= 0 && channel < static_cast<qint64>(m_channels.size())
               ? m_channels[static_cast<size_t>(channel)].get()
               : nullptr;
}

CgiAnswer PtzService::Control(const CgiNode& content)
{
    Channel* channel = ChannelOf(content);
    if (!channel)
        return CgiRefused(QStringLiteral("no such channel"));
    // A request without a command reads as -1 and is refused by the range test below, which lets 0
    // to 255 through.
    const int command = static_cast<int>(content.Number(QStringLiteral("command"), -1));
    const qint64 speed1 = content.Number(QStringLiteral("speed1"));
    const qint64 speed2 = content.Number(QStringLiteral("speed2"));
    const qint64 param3 = content.Number(QStringLiteral("param3"));
    if (command < 0 || command > kMaxCommand || speed1 < 0 || speed2 < 0)
        return CgiRefused(QStringLiteral("unknown command or speed"));
    const bool stop = content.Number(QStringLiteral("stop")) != 0;
    // The head decides first; a refused command leaves the channel's notes as they were.
    if (!channel->head.Command(command, speed1, speed2, param3, stop))
        return CgiRefused(QStringLiteral("the head refuses the command"));
    // Noted for stops as well. Transparent reads this field to learn which command its own stop
    // ends.
    channel->command = command;
    channel->speed1 = static_cast<int>(speed1);
    channel->speed2 = static_cast<int>(speed2);
    // A stop is no move, so starting and then stopping a movement adds one to the count.
    if (!stop)
        ++channel->moves;
    return CgiDone();
}

CgiAnswer PtzService::Transparent(const CgiNode& content)
{
    Channel* channel = ChannelOf(content);
    if (!channel)
        return CgiRefused(QStringLiteral("no such channel"));
    // the block starts with a 32-bit little-endian value: 4 stops the last command, any other is a command
    // run at the IoT camera's own speed
    const QByteArray block = QByteArray::fromHex(content.Text(QStringLiteral("data")).toLatin1());
    // fromHex skips characters that are not hex digits, so bad text shows up here as a short block
    // instead of an error. Four bytes are needed for the indexes below; further ones are ignored.
    if (block.size() < 4)
        return CgiRefused(QStringLiteral("the block is too short"));
    // Goes through uint8_t because char may be signed: a byte of 0x80 or more would otherwise
    // spread ones into the higher bytes of the value.
    const auto byte = [&block](int i) { return static_cast<uint32_t>(static_cast<uint8_t>(block[i])); };
    // "15000000" gives 0x15, command 21. "15010000" gives 0x115, which is 277 and refused below as
    // beyond 255.
    const uint32_t value = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    const bool stop = value == kTransparentStop;
    // A stop block does not say what it stops, so the channel's last command stands in. Before any
    // command that is -1, and the test below refuses the stop. Values above 0x7FFFFFFF turn
    // negative in the cast and are refused the same way.
    const int command = stop ? channel->command : static_cast<int>(value);
    if (command < 0 || command > kMaxCommand)
        return CgiRefused(QStringLiteral("unknown command"));
    // The speed used here is not noted: speed1 and speed2 of the channel keep what Control stored
    // last.
    if (!channel->head.Command(command, kIotSpeed, kIotSpeed, 0, stop))
        return CgiRefused(QStringLiteral("the head refuses the command"));
    channel->command = command;
    // Counts stop blocks too, unlike moves.
    ++channel->transparent;
    if (!stop)
        ++channel->moves;
    return CgiDone();
}

CgiAnswer PtzService::Locate(const CgiNode& content)
{
    Channel* channel = ChannelOf(content);
    if (!channel)
        return CgiRefused(QStringLiteral("no such channel"));
    const char* names[] = {"x1", "y1", "x2", "y2"};
    for (int i = 0; i < 4; ++i)
        channel->box[i] = static_cast<int>(content.Number(QString::fromLatin1(names[i])));
    // Box and mode are noted as they came, for StateText, and do not count as a move.
    channel->mode = static_cast<int>(content.Number(QStringLiteral("mode")));
    // The field of view is the one DrawView draws with, which keeps a box marked on the picture
    // and the landmarks in it to one scale.
    channel->head.LocateBox(channel->box[0], channel->box[1], channel->box[2], channel->box[3], channel->mode,
                            kFieldOfView);
    return CgiDone();
}

// Builds the whole configuration anew from the head's present state on each call; the two requests
// differ just in which part the codec writes into the answer. The channel must exist, which
// Dispatch has checked.
CgiAnswer PtzService::Config(const CgiNode& content, bool presetsOnly)
{
    PtzHead& head = ChannelOf(content)->head;
    CJXPtzAdvCfg config;
    CJXPtzPresetPointCfg* presets = config.get_preset_cfg();
    presets->set_totalPreset_max_num(kMaxPresets);
    presets->set_spPreset_version(2);
    for (const auto& entry : head.Presets()) {
        CJXPtzPresetPoint point;
        point.set_preset_id(static_cast<uint8_t>(entry.first));
        point.set_preset_name(entry.second.name.toUtf8().constData());
        // Presets report a fixed speed and dwell of 5. The values a client has set belong to the
        // stops of a tour and are filled in further down.
        point.get_speed_param()->set_cur_value(5);
        point.get_dwellTime_param()->set_cur_value(5);
        presets->add_coPreset_info(point);
    }
    // The home position goes into the separate list of special presets on every call, whether or
    // not the head holds presets of its own.
    CJXPtzPresetPoint home;
    home.set_preset_id(PtzHead::kHomePreset);
    home.set_preset_type(1);
    presets->add_spPreset_info(home);
    for (const auto& entry : head.Tours()) {
        CJXPtzTourPresetInfo tour;
        tour.set_tour_index(static_cast<uint8_t>(entry.first));
        // The stops keep their order, which a client needs because TourSet deletes a stop by its
        // position. They carry the preset's number without its name.
        for (const PtzHead::TourStop& stop : entry.second) {
            CJXPtzPresetPoint point;
            point.set_preset_id(static_cast<uint8_t>(stop.preset));
            point.get_speed_param()->set_cur_value(static_cast<uint32_t>(stop.speed));
            point.get_dwellTime_param()->set_cur_value(static_cast<uint32_t>(stop.dwellS));
            tour.add_preset_info(point);
        }
        config.get_tour_cfg()->get_tour_info()->add_tour_item_info(tour);
    }
    config.get_tour_cfg()->get_tour_abbi()->set_is_new_ptz(true);
    CJXPtzAbbi* abilities = config.get_ptz_abbi();
    // The limits for tours and for stops per tour are the constants TourSet enforces, so the
    // client is told beforehand what would be refused.
    abilities->Set_MaxTourNum(kMaxTours);
    abilities->Set_MaxSelfStudyNum(kMaxPatrols);
    abilities->Set_MaxPresetNumPerTour(kMaxPresetsPerTour);
    abilities->Set_SpeedChangeable(1);
    abilities->Set_PresetSpeedRange(1, 8);
    abilities->Set_DwellTimeRange(1, 60);
    abilities->Set_DefaultTourSpeedValue(5);
    // The same bit that Dispatch reports as "camability2"; the two answers have to agree.
    config.SetCamAbility2(kIrisAbility);
    CgiAnswer answer = CgiDone();
    if (presetsOnly)
        CgiPtzCodec::Write(*presets, answer.content);
    else
        CgiPtzCodec::Write(config, answer.content);
    return answer;
}

// Edits one tour of the head. Old and new command codes do the same, and a command not listed
// leaves done false and is answered as a refusal. The channel must exist.
CgiAnswer PtzService::TourSet(const CgiNode& content)
{
    PtzHead& head = ChannelOf(content)->head;
    const int command = static_cast<int>(content.Number(QStringLiteral("command"), -1));
    const int tour = static_cast<int>(content.Number(QStringLiteral("tour")));
    bool done = false;
    switch (command) {
    case PTZCFG_ADD_TOUR_PRESET_OLD:
    case PTZCFG_ADD_TOUR_PRESET_NEW: {
        // Checked before adding, so a tour with 16 stops refuses the next one with its own
        // message. A tour not yet known has no stops and passes.
        const auto stops = head.Tours().find(tour);
        if (stops != head.Tours().end() && static_cast<int>(stops->second.size()) >= kMaxPresetsPerTour)
            return CgiRefused(QStringLiteral("the tour is full"));
        PtzHead::TourStop stop;
        stop.preset = static_cast<int>(content.Number(QStringLiteral("id")));
        stop.speed = static_cast<int>(content.Number(QStringLiteral("speed")));
        stop.dwellS = static_cast<int>(content.Number(QStringLiteral("dwell")));
        // The limit is tested first, so tour 9 is refused without reaching the head.
        done = tour <= kMaxTours && head.AddTourStop(tour, stop);
        break;
    }
    case PTZCFG_DELETE_TOUR_PRESET_OLD:
    case PTZCFG_DELETE_TOUR_PRESET_NEW:
        // The stop is named by its place in the tour; -1 goes to the head when the request gives
        // none.
        done = head.RemoveTourStop(tour, static_cast<int>(content.Number(QStringLiteral("position"), -1)));
        break;
    case PTZCFG_DELETE_TOUR_OLD:
    case PTZCFG_DELETE_TOUR_NEW:
        done = head.DeleteTour(tour);
        break;
    default:
        break;
    }
    return done ? CgiDone() : CgiRefused(QStringLiteral("the tour change does not apply"));
}

// Sets or deletes a preset of an existing channel. The upper limit of 40 applies to setting; for a
// delete the head alone tells whether the number is known.
CgiAnswer PtzService::PresetSet(const CgiNode& content, bool remove)
{
    PtzHead& head = ChannelOf(content)->head;
    const int number = static_cast<int>(content.Number(QStringLiteral("id")));
    if (remove)
        return head.DeletePreset(number) ? CgiDone() : CgiRefused(QStringLiteral("no such preset"));
    if (number > kMaxPresets)
        return CgiRefused(QStringLiteral("preset number out of range"));
    return head.SetPreset(number, content.Text(QStringLiteral("name")))
               ? CgiDone()
               : CgiRefused(QStringLiteral("bad preset"));
}

// Keeps the device's own preset table and mirrors it into the head of the first channel. In a
// slot, number 0 means free; a taken slot holds its index plus one, so no number occurs twice.
CgiAnswer PtzService::Iot(const QString& command, const CgiNode& content)
{
    const QByteArray name = command.toLatin1();
    const int number = static_cast<int>(content.Number(QStringLiteral("id")));
    IotSlot* slot = nullptr;
    // Zero is left out because it would match a free slot.
    for (IotSlot& entry : m_iot)
        if (number != 0 && entry.number == number)
            slot = &entry;
    if (name == kCgiIotPresetList) {
        CgiAnswer answer = CgiDone();
        // Lists all 32 slots. Free ones appear with id 0 and an empty name.
        for (const IotSlot& entry : m_iot) {
            CgiNode& node = answer.content.Add(QStringLiteral("preset"));
            node.Add(QStringLiteral("id"), entry.number);
            node.Add(QStringLiteral("name"), entry.name);
        }
        return answer;
    }
    if (name == kCgiIotPresetAdd) {
        // the name comes as the Base64 text of its UTF-8; the first free slot gives the number
        const QByteArray encoded = content.Text(QStringLiteral("name")).toLatin1();
        // With this option a stray character fails the decoding instead of being skipped. Empty
        // text decodes without an error, hence its own test below.
        const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || encoded.isEmpty())
            return CgiRefused(QStringLiteral("the name is not Base64"));
        for (int i = 0; i < kIotSlots; ++i) {
            if (m_iot[i].number == 0) {
                // With 1, 2 and 3 taken and 2 deleted, the next preset becomes 2 again.
                m_iot[i].number = i + 1;
                m_iot[i].name = QString::fromUtf8(*decoded);
                // Stored in the head under the same number, since going to the preset later asks
                // the head for it. PresetSet works on the same numbers for this channel.
                if (!m_channels.empty())
                    m_channels[0]->head.SetPreset(i + 1, m_iot[i].name);
                return CgiDone();
            }
        }
        return CgiRefused(QStringLiteral("every preset slot is taken"));
    }
    // Listing and adding work without a slot; deleting and going to a preset need one, so the test
    // stands between them.
    if (!slot)
        return CgiRefused(QStringLiteral("no such preset"));
    if (name == kCgiIotPresetDelete) {
        *slot = IotSlot();
        if (!m_channels.empty())
            m_channels[0]->head.DeletePreset(number);
        return CgiDone();
    }
    // The preset number travels in the place of the second speed. The channel's command and move
    // count stay unchanged by this.
    if (m_channels.empty() || !m_channels[0]->head.Command(JXPTZ_GOTO_PRESET, 0, number, 0, false))
        return CgiRefused(QStringLiteral("the head cannot reach the preset"));
    return CgiDone();
}

// Without a usable "idc" (toInt then gives 0) or without "refusetours" nothing changes and nothing
// is reported. Any value but "0" turns the refusal on, even an empty one.
void PtzService::ApplyControl(const QUrlQuery& query)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int index = query.queryItemValue(QStringLiteral("idc")).toInt();
    if (index < 1 || index > static_cast<int>(m_channels.size()) ||
        !query.hasQueryItem(QStringLiteral("refusetours")))
        return;
    m_channels[static_cast<size_t>(index - 1)]->refuseTours =
        query.queryItemValue(QStringLiteral("refusetours")) != QLatin1String("0");
}

// Returns an empty array for an unknown channel, which a caller can tell from the state of an idle
// one.
QByteArray PtzService::StateText(const QUrlQuery& query) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int index = query.queryItemValue(QStringLiteral("idc")).toInt();
    if (index < 1 || index > static_cast<int>(m_channels.size()))
        return QByteArray();
    Channel& channel = *m_channels[static_cast<size_t>(index - 1)];
    // Read once, so that pan, tilt and zoom belong to the same instant.
    const PtzHead::Position at = channel.head.Now();
    QByteArray visits;
    // Presets 3 and then 1 give "3,1"; with no visits the value is empty and "visits=" is followed
    // by the next key.
    for (int preset : channel.head.Visits())
        visits += (visits.isEmpty() ? "" : ",") + QByteArray::number(preset);
    return "command=" + QByteArray::number(channel.command) +
           " moving=" + QByteArray::number(channel.head.IsMoving() ? 1 : 0) +
           " speed1=" + QByteArray::number(channel.speed1) + " speed2=" + QByteArray::number(channel.speed2) +
           " moves=" + QByteArray::number(channel.moves) + " pan=" + QByteArray::number(at.pan, 'f', 1) +
           " tilt=" + QByteArray::number(at.tilt, 'f', 1) + " zoom=" + QByteArray::number(at.zoom, 'f', 1) +
           " tour=" + QByteArray::number(channel.head.RunningTour()) + " visits=" + visits +
           " linescan=" + QByteArray::number(channel.head.LineScanning() ? 1 : 0) +
           " patrol=" + QByteArray::number(channel.head.RunningPatrol()) +
           " light=" + QByteArray::number(channel.head.LightOn() ? 1 : 0) +
           " coax=" + QByteArray::number(channel.coax) +
           " transparent=" + QByteArray::number(channel.transparent) +
           " coaxoption=" + QByteArray::number(channel.coaxOption) +
           " box=" + QByteArray::number(channel.box[0]) + ',' + QByteArray::number(channel.box[1]) + ',' +
           QByteArray::number(channel.box[2]) + ',' + QByteArray::number(channel.box[3]) +
           " mode=" + QByteArray::number(channel.mode);
}

// Leaves the frame untouched for an unknown channel. The lock covers just the reading of the
// position, so painting does not hold up requests.
void PtzService::DrawView(AVFrame* frame, int channelNumber) const
{
    PtzHead::Position at;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (channelNumber < 1 || channelNumber > static_cast<int>(m_channels.size()))
            return;
        at = m_channels[static_cast<size_t>(channelNumber - 1)]->head.Now();
    }
    // At 1280 pixels and zoom 1 a degree takes 21.3 pixels; zoom 2 doubles that and halves the
    // angle in view.
    const double pixelsPerDegree = frame->width / kFieldOfView * at.zoom;
    // Half the width of a line: 6 at a height of 720, so lines are 12 pixels wide.
    const int thickness = std::max(2, frame->height / 120);
    for (int angle = 0; angle < 360; angle += 30) {
        // Takes the shorter way round the circle, from -180 up to 180. At pan 350 the landmark at
        // 0 gives 190 - 180 = 10 degrees to the right, not 350 to the left.
        double offset = std::fmod(angle - at.pan + 540.0, 360.0) - 180.0;
        const int x = frame->width / 2 + static_cast<int>(std::lround(offset * pixelsPerDegree));
        FillLine(frame, x - thickness, 0, x + thickness, frame->height);
    }
    // Tilt needs no wrapping. Larger angles lie lower: at tilt 0 and 1280x720 the line for 15
    // degrees is 320 pixels below the middle.
    for (int angle = 0; angle <= 90; angle += 15) {
        const int y = frame->height / 2 + static_cast<int>(std::lround((angle - at.tilt) * pixelsPerDegree));
        FillLine(frame, 0, y - thickness, frame->width, y + thickness);
    }
    // Drawn last so that no landmark covers the text.
    DrawPatternLine(frame, 2,
                    "P" + QByteArray::number(at.pan, 'f', 1) + " T" + QByteArray::number(at.tilt, 'f', 1) +
                        " Z" + QByteArray::number(at.zoom, 'f', 1));
}
