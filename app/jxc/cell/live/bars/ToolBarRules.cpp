/*
 * Decides which buttons a live window's tool bar shows, where each one lies and what its bit-rate
 * label reads, working from plain values and touching no widget. Relayout turns an Offer into
 * rectangles, handing out places from the right edge and leaving the label what remains on the
 * left. The text functions then word the rate for that label, shortening it until it fits. Two
 * mappings tie button ids to the window actions and to the codes of the operator's tool bar
 * choice, which Relayout consults through Chosen. Nothing is kept between calls, so a changed
 * offer needs a new Relayout.
 */
#include "cell/live/bars/ToolBarRules.h"

#include "cell/live/PreviewCellRules.h"

#include "cell/live/WindowRights.h"
#include "cell/panel/ToolbarChoice.h"

namespace ToolBarRules {

namespace {
constexpr int kHintWidth = 321;
constexpr int kLabelGap = 5;
// The one replay value that keeps the instant playback button; other non-zero values drop it.
constexpr int kReplayInstant = 1;

bool Chosen(const Offer& offer, int id)
{
    return !offer.choiceApplies || ToolbarChoice::Allows(ToolbarChoice::LiveButtonCode(id), offer.chosen);
}
} // namespace

Places Relayout(const Offer& offer)
{
    Places places;
    const int w = offer.width;
    const bool replaying = offer.replay != 0;
    int place = 0;
    // The place is counted before the width is checked, so a button that finds no room still uses
    // its place and those after it stay hidden too. Were the step 20 in a bar 100 wide, the fifth
    // place would be refused, as 100 < 100 is false.
    const auto give = [&](int id, bool wide) {
        ++place;
        const int x = w - kSmallWidth * place - (wide ? 2 : 0);
        // a place beyond the left edge leaves its button hidden
        if (kSmallWidth * place < w)
            places.buttons[id] = QRect(x, kButtonTop, wide ? kWideWidth : kSmallWidth, kButtonHeight);
    };
    // Table order is screen order from the right, so close takes the first place and is the last
    // to be lost in a narrow bar. An entry not offered takes no place, and the next one closes up.
    const struct
    {
        int id;
        bool offered;
    } small[] = {
        {TOOL_CLOSE, true},
        {TOOL_DIGITAL_ZOOM, Chosen(offer, TOOL_DIGITAL_ZOOM)},
        {TOOL_TALK_DEVICE, offer.talkDevice && !replaying && Chosen(offer, TOOL_TALK_DEVICE)},
        {TOOL_TALK_CHANNEL, offer.talkChannel && !replaying && Chosen(offer, TOOL_TALK_CHANNEL)},
        {TOOL_AUDIO, offer.listen},
        {TOOL_INSTANT_PLAY,
         (!replaying || offer.replay == kReplayInstant) && Chosen(offer, TOOL_INSTANT_PLAY)},
        {TOOL_SNAPSHOT, Chosen(offer, TOOL_SNAPSHOT)},
        {TOOL_LOCAL_RECORD, !replaying && Chosen(offer, TOOL_LOCAL_RECORD)},
        {TOOL_FISHEYE, offer.fisheye},
        {TOOL_PTZ, offer.ptz && !replaying},
    };
    for (const auto& button : small) {
        if (button.offered)
            give(button.id, false);
    }
    // These come after the small ones, so they lie further left and lose their room first. They
    // advance by the same small step, shifted 2 to the left.
    const struct
    {
        int id;
        bool offered;
    } wide[] = {
        {TOOL_SMART_LIGHT, offer.smartLightMode >= 0},          {TOOL_FACE_SNAPSHOT, offer.faceSnapshot},
        {TOOL_WARNING_LIGHT, offer.warningLight && !replaying}, {TOOL_WHISTLE, offer.whistle && !replaying},
        {TOOL_STITCHING, offer.stitching && !replaying},        {TOOL_ALARM_OUT, offer.alarmOut},
    };
    for (const auto& button : wide) {
        if (button.offered)
            give(button.id, true);
    }
    const int used = kSmallWidth * place;
    if (w > used + kLabelWidth) {
        // the text's own width where the buttons leave it, so that it is not cut short
        const int room = w - used - kLabelGap - kLabelLeft;
        // The minimum wins even where room is slightly smaller, since the test above leaves out
        // the gap and the left margin.
        const int width = qMax(kLabelWidth, qMin(offer.labelText, room));
        places.label = QRect(kLabelLeft, kLabelTop, width, kButtonHeight);
        places.labelShown = true;
    } else if (w - used > 0) {
        // With 6 pixels left the label is 1 wide and shown; with 5 it is 0 and stays hidden.
        places.label = QRect(kLabelLeft, kLabelTop, w - used - kLabelGap, kButtonHeight);
        places.labelShown = places.label.width() > 0;
    }
    return places;
}

// The rate is shifted down by 10 bits, so 2097152 on stream 1 without a picture size reads "M-
// 2048Kbps". A stream outside 1 to 3 gets no mark.
QString BitrateText(int realStream, qint64 rate, const QSize& picture)
{
    static const char* const kMarks[] = {"", "M-", "S-", "T-"};
    const char* mark = realStream >= 1 && realStream <= 3 ? kMarks[realStream] : "";
    if (picture.isValid())
        return PreviewCellRules::BitrateText(realStream, rate, picture.width(), picture.height());
    return QStringLiteral("%1 %2Kbps").arg(QLatin1String(mark)).arg(rate >> 10);
}

// Tries the fullest wording first, then drops the picture size, the stream mark and at last "bps",
// as in "2048K". The result is empty when even that is too wide, so a number is never cut short.
QString FitBitrateText(int realStream, qint64 rate, int width,
                       const std::function<int(const QString&)>& measure, const QSize& picture)
{
    const QString kilo = QString::number(rate >> 10) + QLatin1Char('K');
    for (const QString& text : {BitrateText(realStream, rate, picture), BitrateText(realStream, rate),
                                kilo + QStringLiteral("bps"), kilo}) {
        if (measure(text) <= width)
            return text;
    }
    return QString();
}

int HintWidth(bool listen, bool faceSnapshot)
{
    return kHintWidth - (listen ? 0 : kSmallWidth) - (faceSnapshot ? 0 : kSmallWidth);
}

// Ids without a case, such as the face snapshot and fisheye buttons, count as plain viewing.
WindowAction ActionOf(int id)
{
    switch (id) {
    case TOOL_ALARM_OUT:
        return WindowAction::AlarmOut;
    case TOOL_WHISTLE:
    case TOOL_WARNING_LIGHT:
    case TOOL_SMART_LIGHT:
        return WindowAction::Lights;
    case TOOL_LOCAL_RECORD:
        return WindowAction::LocalRecord;
    case TOOL_SNAPSHOT:
        return WindowAction::Snapshot;
    case TOOL_INSTANT_PLAY:
        return WindowAction::InstantPlayback;
    case TOOL_AUDIO:
        return WindowAction::Listen;
    case TOOL_TALK_CHANNEL:
        return WindowAction::ChannelTalk;
    case TOOL_TALK_DEVICE:
        return WindowAction::DeviceTalk;
    case TOOL_DIGITAL_ZOOM:
        return WindowAction::DigitalZoom;
    case TOOL_PTZ:
        return WindowAction::Ptz;
    case TOOL_STITCHING:
        return WindowAction::Stitching;
    case TOOL_CLOSE:
        return WindowAction::CloseWindow;
    default:
        return WindowAction::View;
    }
}

} // namespace ToolBarRules

namespace ToolbarChoice {

// Both talk buttons share one code, so they are chosen or left out together. A new case here has
// no effect on the layout until its entry in Relayout also asks Chosen.
int LiveButtonCode(int button)
{
    switch (button) {
    case TOOL_SNAPSHOT:
        return CodeSnapshot;
    case TOOL_INSTANT_PLAY:
        return CodeVideo;
    case TOOL_TALK_CHANNEL:
    case TOOL_TALK_DEVICE:
        return CodeTalk;
    case TOOL_DIGITAL_ZOOM:
        return CodeMagnify;
    case TOOL_LOCAL_RECORD:
        return CodeRecord;
    default:
        return kNoCode;
    }
}

} // namespace ToolbarChoice
