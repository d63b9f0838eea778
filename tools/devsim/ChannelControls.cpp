/*
 * Keeps the state of a device's channels in one vector of slots and answers the CGI commands that
 * read or change it. Handle picks a branch by command, checks the number it was given, then fills
 * the answer or refuses; it returns false just for a command it does not know, so a refusal still
 * returns true. Light, whistle and stitching requests count channels from 0, image, focus and
 * alarm output requests from 1, and both end up in the same slots. Slot 0 belongs to the device's
 * own talk. A caller asks CanTalk before BeginTalk, then reports bytes with CountTalk and closes
 * with EndTalk.
 */
#include "ChannelControls.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QStringList>

namespace {
// Ability numbers the device reports (see the device record's IsSupport).
constexpr int kAbilityCoaxLens = 4;
constexpr int kAbilityFocusReset = 5;
constexpr int kAbilityCoaxChannels = 6;
constexpr int kAbilitySmartLight = 8;
constexpr int kAbilityChannelTalk = 9;
constexpr int kAbilityWarningLight = 12;
constexpr int kAbilityWhistle = 13;
constexpr int kAbilityDeviceTalk = 15;
constexpr int kAbilityPeopleCounting = 21;
constexpr int kAbilityFaceSmart = 25;
constexpr int kAbilityPlates = 17;         // plates read in the smart streams
constexpr int kAbilityPlateLibraries = 22; // plate libraries, records and monitor tasks
constexpr int kAbilityFaceSearch = 20;
constexpr int kAbilityArming = 23;
constexpr int kAbilityBroadcast = 28;
constexpr int kAbilityBoxPositioning = 29;

// Sets result and message but leaves the content alone, so the branches of Handle refuse before
// they add anything to it.
void Refuse(CgiAnswer& answer, const QString& why)
{
    answer.result = ZOZ_ERR_DEVICE;
    answer.message = why;
}

// New state from the request: "state" when given (0 or 1), else the opposite of now.
int Switched(const CgiNode& content, int now)
{
    const QString state = content.Text(QStringLiteral("state"));
    // Text that is no number reads as 0 and switches off, and a number such as 5 counts as 1. With
    // an empty text a thing that is on (1) becomes 0.
    return state.isEmpty() ? (now ? 0 : 1) : (state.toInt() ? 1 : 0);
}
// The cameras' image settings: one image mode with a day period, a scene by day (1) and one by night (2).
constexpr int kImageMode = 0;
constexpr int kDayScene = 1;
constexpr int kNightScene = 2;
constexpr char kDayBegin[] = "06:00:00";
constexpr char kDayEnd[] = "18:00:00";
constexpr int kFunctionSmartLight = 22;
constexpr int kSmartLightAbility = 0;

QString Joined(const QList<int>& numbers)
{
    // The list {0, 2} becomes "0,2"; an empty list becomes an empty text.
    QStringList texts;
    for (const int number : numbers)
        texts << QString::number(number);
    return texts.join(QLatin1Char(','));
}
} // namespace

ChannelControls::ChannelControls(const Options& options) : m_options(options)
{
    // One slot more than there are channels, so a channel's number is its index: 4 channels make 5
    // slots, 0 to 4.
    m_channels.resize(static_cast<size_t>(options.channels) + 1);
    if (!options.smartLightModes.isEmpty()) {
        // Slot 0 is skipped because the device itself has no camera. Without modes the channels
        // keep -1, which StateText shows as no smart light.
        for (size_t i = 1; i < m_channels.size(); ++i)
            m_channels[i].smartLight = options.smartLightModes.last();
    }
}

// The channel indexes the vector unchecked, so the caller must have tested it against 1 to the
// channel count, as Handle does. The day and night scenes both report the same smart-light mode,
// because a channel stores one mode and not one per scene.
void ChannelControls::WriteImageSettings(int channel, CgiNode& out) const
{
    const Channel& state = m_channels[static_cast<size_t>(channel)];
    out.Add(QStringLiteral("channel"), channel);
    out.Add(QStringLiteral("imagemode"), kImageMode);
    out.Add(QStringLiteral("daynightmode"), 0);
    out.Add(QStringLiteral("autofocus"), state.autoFocus);
    out.Add(QStringLiteral("autofocusmask"), m_options.autoFocusMask);
    out.Add(QStringLiteral("daybegin"), QLatin1String(kDayBegin));
    out.Add(QStringLiteral("dayend"), QLatin1String(kDayEnd));
    const bool light = !m_options.smartLightModes.isEmpty();
    for (const int scene : {kDayScene, kNightScene}) {
        CgiNode& node = out.Add(QStringLiteral("scene"));
        node.Add(QStringLiteral("imagemode"), kImageMode);
        node.Add(QStringLiteral("scene"), scene);
        node.Add(QStringLiteral("functions"), light ? QString::number(kFunctionSmartLight) : QString());
        node.Add(QStringLiteral("iristype"), 1);
        CgiNode& lightNode = node.Add(QStringLiteral("smartlight"));
        // Without a smart light the stored mode is -1; 0 is sent in its place.
        lightNode.Add(QStringLiteral("mode"), light ? state.smartLight : 0);
        lightNode.Add(QStringLiteral("modes"), Joined(m_options.smartLightModes));
        lightNode.Add(QStringLiteral("abilities"), light ? QString::number(kSmartLightAbility) : QString());
    }
}

// Takes the mode of the first scene that asks for another one than the camera is in.
bool ChannelControls::SetSmartLight(int channel, const CgiNode& in, QString* why)
{
    // As in WriteImageSettings, the channel must have been checked before. The text in why is set
    // only when the result is false.
    Channel& state = m_channels[static_cast<size_t>(channel)];
    if (m_options.smartLightModes.isEmpty()) {
        *why = QStringLiteral("no smart light on this channel");
        return false;
    }
    for (const CgiNode* scene : in.Children(QStringLiteral("scene"))) {
        const CgiNode* light = scene->Child(QStringLiteral("smartlight"));
        const int mode = light ? static_cast<int>(light->Number(QStringLiteral("mode"), -1)) : -1;
        // A client may send back both scenes with just one edited, so scenes that repeat the
        // present mode are passed over. With the camera in mode 2 and scenes asking for 2 and 1,
        // the first is skipped and the second sets 1. A smartlight node without a mode reads as
        // -1, which the supported list below turns down.
        if (mode == state.smartLight || !light)
            continue;
        // The check comes before the write, so a refused mode leaves the camera as it was.
        if (!m_options.smartLightModes.contains(mode)) {
            *why = QStringLiteral("smart-light mode not supported");
            return false;
        }
        state.smartLight = mode;
        return true;
    }
    // No scene asked for a change, which counts as success.
    return true;
}

ChannelControls::Channel* ChannelControls::AtZeroBased(qint64 channel)
{
    // The range is tested on the 64-bit number before the cast, so neither a negative nor a huge
    // value can reach the index. With 4 channels, 0 gives slot 1, 3 gives slot 4, and 4 gives
    // null. The -1 that callers use for a missing number gives null too.
    return channel >= 0 && channel < m_options.channels ? &m_channels[static_cast<size_t>(channel) + 1]
                                                        : nullptr;
}

ChannelControls::Channel* ChannelControls::Output(qint64 output)
{
    // An output is stored in the slot of the channel with the same number, so it must stay within
    // both limits: 8 outputs on a device with 4 channels leave 1 to 4 usable. Starting at 1 keeps
    // the device's slot 0 out of reach.
    return output >= 1 && output <= m_options.alarmOutputs && output <= m_options.channels
               ? &m_channels[static_cast<size_t>(output)]
               : nullptr;
}

// On success result and message stay as the caller prepared them; only Refuse writes them here.
bool ChannelControls::Handle(const CgiRequest& request, CgiAnswer& answer)
{
    const QByteArray command = request.command.toLatin1();
    const CgiNode& in = request.content;
    CgiNode& out = answer.content;
    if (command == kCgiLightWhistleGet) {
        Channel* channel = AtZeroBased(in.Number(QStringLiteral("channel"), -1));
        if (!channel) {
            Refuse(answer, QStringLiteral("no such channel"));
            return true;
        }
        out.Add(QStringLiteral("lightstate"), channel->light);
        out.Add(QStringLiteral("whistlestate"), channel->whistle);
        // The whistleOnly option matters only while lights is on: with both set, the light is
        // reported as 0 and the whistle as 1; with lights off, both are 0.
        out.Add(QStringLiteral("lightsupport"), m_options.lights && !m_options.whistleOnly ? 1 : 0);
        out.Add(QStringLiteral("whistlesupport"), m_options.lights ? 1 : 0);
    } else if (command == kCgiLightSet || command == kCgiWhistleSet) {
        const qint64 number = in.Number(QStringLiteral("channel"), -1);
        Channel* channel = AtZeroBased(number);
        // A whistle command passes on a whistle-only device, while a light command is refused
        // there.
        if (!channel || !m_options.lights || (command == kCgiLightSet && m_options.whistleOnly)) {
            Refuse(answer, QStringLiteral("no light on this channel"));
            return true;
        }
        // The list counts channels from 1 but the request counts from 0, so request channel 2 is
        // looked up as 3. The number fits an int because AtZeroBased has already limited it.
        if (m_options.lightsRefused.contains(static_cast<int>(number) + 1)) {
            Refuse(answer, QStringLiteral("the light cannot be switched now"));
            return true;
        }
        // A reference, so the assignment below changes the channel's slot and not a copy.
        int& state = command == kCgiLightSet ? channel->light : channel->whistle;
        state = Switched(in, state);
        // A request without "state" toggles, so the client learns from the answer which way it
        // went.
        out.Add(QStringLiteral("state"), state);
    } else if (command == kCgiStitchingGet) {
        Channel* channel = AtZeroBased(in.Number(QStringLiteral("channel"), -1));
        if (!channel) {
            Refuse(answer, QStringLiteral("no such channel"));
            return true;
        }
        out.Add(QStringLiteral("enabled"), channel->stitching);
        out.Add(QStringLiteral("distance"), channel->distance);
    } else if (command == kCgiStitchingSet) {
        Channel* channel = AtZeroBased(in.Number(QStringLiteral("channel"), -1));
        // A missing distance keeps the stored one. The 0 stands in when the channel is null, which
        // must not be read, and the next test refuses that case.
        const qint64 distance = in.Number(QStringLiteral("distance"), channel ? channel->distance : 0);
        if (!channel || distance < 0 || distance > 20000) {
            Refuse(answer, QStringLiteral("bad stitching setting"));
            return true;
        }
        // Channel and distance have both been checked by now, so a refused request changes neither
        // value. A missing "enabled" keeps the present setting.
        channel->stitching = in.Number(QStringLiteral("enabled"), channel->stitching) ? 1 : 0;
        channel->distance = static_cast<int>(distance);
    } else if (command == kCgiAutoFocusSet) {
        // Counted from 1 here, so the fallback 0 for a missing channel is refused and can never
        // write to the device's own slot.
        const qint64 channel = in.Number(QStringLiteral("channel"), 0);
        const qint64 mode = in.Number(QStringLiteral("autofocus"), -1);
        if (channel < 1 || channel > m_options.channels || m_options.autoFocusMask == 0 || mode < 0 ||
            mode > 1) {
            Refuse(answer, QStringLiteral("no such channel or focus mode"));
            return true;
        }
        Channel& state = m_channels[static_cast<size_t>(channel)];
        state.autoFocus = static_cast<int>(mode);
        // Counts accepted writes even when the mode stays the same, so StateText can show that a
        // command arrived where the mode alone would not.
        ++state.autoFocusWrites;
    } else if (command == kCgiCameraImageGet || command == kCgiSmartLightSet) {
        const qint64 channel = in.Number(QStringLiteral("channel"), 0);
        // This test is what allows WriteImageSettings and SetSmartLight to index without one.
        if (channel < 1 || channel > m_options.channels) {
            Refuse(answer, QStringLiteral("no such channel"));
            return true;
        }
        QString why;
        if (command == kCgiCameraImageGet)
            WriteImageSettings(static_cast<int>(channel), out);
        else if (!SetSmartLight(static_cast<int>(channel), in, &why))
            Refuse(answer, why);
    } else if (command == kCgiUserRights) {
        // the only user is the one who asks
        if (in.Text(QStringLiteral("user")) != request.user) {
            Refuse(answer, QStringLiteral("no such user"));
            return true;
        }
        WriteUserRights(out);
    } else if (command == kCgiAlarmOutAbility) {
        // An output that does not exist is a normal answer here, with "exist" 0, while the status
        // and set commands refuse it.
        out.Add(QStringLiteral("exist"), Output(in.Number(QStringLiteral("output"), -1)) ? 1 : 0);
    } else if (command == kCgiAlarmOutStatus || command == kCgiAlarmOutSet) {
        const qint64 number = in.Number(QStringLiteral("output"), -1);
        Channel* output = Output(number);
        if (!output) {
            Refuse(answer, QStringLiteral("no such alarm output"));
            return true;
        }
        // Only the set command changes the output. Both commands then report the state, so a set
        // answers with the new one.
        if (command == kCgiAlarmOutSet)
            output->alarmOut = Switched(in, output->alarmOut);
        out.Add(QStringLiteral("value"), number);
        out.Add(QStringLiteral("state"), output->alarmOut ? QStringLiteral("on") : QStringLiteral("off"));
    } else {
        return false;
    }
    return true;
}

void ChannelControls::WriteUserRights(CgiNode& out) const
{
    for (int channel = 1; channel <= m_options.channels; ++channel) {
        CgiNode& right = out.Add(QStringLiteral("right"));
        // Padded to two digits: channel 3 becomes "Audio_03" and channel 12 "Audio_12". A denied
        // channel is still listed, with "allowed" 0.
        right.Add(QStringLiteral("name"), QStringLiteral("Audio_%1").arg(channel, 2, 10, QLatin1Char('0')));
        right.Add(QStringLiteral("allowed"), m_options.listenDenied.contains(channel) ? 0 : 1);
    }
}

void ChannelControls::FillInfo(CgiNode& content) const
{
    // every simulated device takes arming and disarming (alarm.disarm.set)
    QStringList abilities{QString::number(kAbilityArming)};
    if (m_options.talk)
        abilities << QString::number(kAbilityChannelTalk) << QString::number(kAbilityDeviceTalk);
    if (m_options.lights && !m_options.whistleOnly)
        abilities << QString::number(kAbilityWarningLight);
    if (m_options.lights)
        abilities << QString::number(kAbilityWhistle);
    if (m_options.broadcast)
        abilities << QString::number(kAbilityBroadcast);
    if (!m_options.smartLightModes.isEmpty())
        abilities << QString::number(kAbilitySmartLight);
    if (m_options.ptz)
        abilities << QString::number(kAbilityFocusReset) << QString::number(kAbilityBoxPositioning);
    if (m_options.peopleCounting)
        abilities << QString::number(kAbilityPeopleCounting);
    if (m_options.faceSmart)
        abilities << QString::number(kAbilityFaceSmart);
    if (m_options.plates)
        abilities << QString::number(kAbilityPlates) << QString::number(kAbilityPlateLibraries);
    if (m_options.faceSearch)
        abilities << QString::number(kAbilityFaceSearch);
    // Capped so that no more analog channels are reported than exist: 16 configured on a device
    // with 4 channels gives 4. At 0 both coax abilities are left out.
    const int analog = qMin(m_options.coaxChannels, m_options.channels);
    if (analog > 0)
        abilities << QString::number(kAbilityCoaxLens) << QString::number(kAbilityCoaxChannels);
    content.Add(QStringLiteral("abilities"), abilities.join(QLatin1Char(',')));
    content.Add(QStringLiteral("analogchannels"), analog);
    // The same cap as in Output, so the number reported matches the outputs that Handle accepts.
    content.Add(QStringLiteral("alarmoutputs"), qMin(m_options.alarmOutputs, m_options.channels));
    for (int channel = 1; channel <= m_options.channels; ++channel) {
        CgiNode& node = content.Add(QStringLiteral("channelinfo"));
        node.Add(QStringLiteral("index"), channel);
        // Must follow the same conditions as the support flags in Handle, or a client would be
        // offered a switch that is then refused.
        node.Add(QStringLiteral("warninglight"), m_options.lights && !m_options.whistleOnly ? 1 : 0);
        node.Add(QStringLiteral("whistle"), m_options.lights ? 1 : 0);
    }
}

bool ChannelControls::HasTalk(int channel) const
{
    // Channel 0 is allowed because it is the device's own talk. The other talk methods rely on
    // this as their range check before they index the slots.
    return m_options.talk && channel >= 0 && channel <= m_options.channels;
}

bool ChannelControls::CanTalk(int channel) const
{
    // HasTalk has to come first: it stops the expression before a bad channel is used as an index.
    return HasTalk(channel) && !m_channels[static_cast<size_t>(channel)].talking;
}

void ChannelControls::BeginTalk(int channel)
{
    // Only the range is checked, not whether a talk is already running; a second call would count
    // another session, which is why CanTalk is asked first.
    if (!HasTalk(channel))
        return;
    Channel& state = m_channels[static_cast<size_t>(channel)];
    state.talking = true;
    ++state.talkSessions;
}

void ChannelControls::EndTalk(int channel)
{
    // Bytes and sessions are kept when a talk ends, so the counters add up over the life of the
    // object.
    if (HasTalk(channel))
        m_channels[static_cast<size_t>(channel)].talking = false;
}

void ChannelControls::CountTalk(int channel, qint64 bytes)
{
    if (HasTalk(channel))
        m_channels[static_cast<size_t>(channel)].talkBytes += bytes;
}

QByteArray ChannelControls::StateText(int channel) const
{
    // Tests the range itself and not through HasTalk, so the state can be read on a device without
    // talk, and for slot 0 as well.
    if (channel < 0 || channel > m_options.channels)
        return QByteArray("no such channel");
    const Channel& state = m_channels[static_cast<size_t>(channel)];
    return "light=" + QByteArray::number(state.light) + " whistle=" + QByteArray::number(state.whistle) +
           " alarmout=" + QByteArray::number(state.alarmOut) +
           " stitching=" + QByteArray::number(state.stitching) +
           " distance=" + QByteArray::number(state.distance) +
           " smartlight=" + QByteArray::number(state.smartLight) +
           " talking=" + QByteArray::number(state.talking ? 1 : 0) +
           " received=" + QByteArray::number(state.talkBytes) +
           " sessions=" + QByteArray::number(state.talkSessions) +
           " autofocus=" + QByteArray::number(state.autoFocus) +
           " afwrites=" + QByteArray::number(state.autoFocusWrites);
}
