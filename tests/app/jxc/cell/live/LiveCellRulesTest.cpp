// The live cell's decisions as tables: error texts and player messages, PTZ zones and 3D boxes, the
// panel's stream choice and channel opening, the backdrop, the bit-rate and recording texts.
#include "cell/layout/SplitLayout.h"
#include "cell/live/PreviewCellRules.h"
#include "cell/live/PreviewState.h"
#include "cell/video/VideoActionState.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {
QString Text(const char* key)
{
    return QCoreApplication::translate("PreviewCell", key);
}

TEST(LiveCellRulesTest, ErrorCodesGetTheirTexts)
{
    const struct
    {
        int code;
        const char* key;
    } cases[] = {
        {-122, "K8691_DigitalChannelNoVideoSrc"},
        {-121, "K8690_DigitalChannelConnecting"},
        {-120, "K8985_PasswordIncorrecCamera"},
        {-46, "K8687_ShareNoPeriod"},
        {-45, "K8686_ShareNoPermission"},
        {-43, "K4720_ChannelStreamInfo"},
        {-42, "K4720_ChannelStreamInfo"},
        {-34, "K0468_NotFoundHostErr"},
        {-28, "K0468_NotFoundHostErr"},
        {-32, "K0465_LockErr"},
        {-30, "K0469_InactiveErr"},
        {-29, "K0461_PasswordErr"},
        {-2, "K8689_ConnectTimeout"},
        {-67, "K1007_StreamNotOpened"},
        {-3, "K3564_Unknown"},
        {-1000, "K3564_Unknown"},
    };
    for (const auto& c : cases) {
        PreviewDisplayInfo info;
        PreviewCellRules::SetErrorInfo(&info, c.code);
        EXPECT_EQ(info.errorCode, c.code);
        EXPECT_EQ(info.errorText, Text(c.key)) << c.code;
        EXPECT_EQ(info.passwordState, c.code == -120 ? -120 : 0) << c.code;
    }
    PreviewDisplayInfo untouched;
    untouched.errorCode = -2;
    PreviewCellRules::SetErrorInfo(&untouched, 0);
    EXPECT_EQ(untouched.errorCode, -2) << "0 changes nothing";
}

TEST(LiveCellRulesTest, PlayerMessagesSetTheDisplay)
{
    // one cell's display through a sequence of messages: (message, has object, value) -> code, text, pwd,
    // and whether the message is the stream delivering again after a loss
    const struct
    {
        int message;
        bool object;
        long value;
        int code;
        const char* text; // null: unchanged since the row before
        int password;
        bool again;
    } steps[] = {
        {4100, true, 0, 0, nullptr, 0, false}, // the first connection takes nothing up
        {2104, true, -120, -120, "K8985_PasswordIncorrecCamera", -120, false},
        {4100, true, 0, -120, nullptr, -120, true},     // 4100 changes the display not; it follows a loss
        {4100, true, 0, -120, nullptr, -120, false},    // only once
        {9999, true, 0, 0, nullptr, -120, false},       // any other message clears the code only
        {2106, true, 0, 0, nullptr, 0, false},          // a key frame clears the password state
        {4101, true, 0, 0, "K1008_NoStream", 0, false}, // log-in failure without a code: no stream
        {4101, true, -29, -29, "K0460_LoginFail", 0, false},
        {4102, true, -2, -2, "K1005_DevOffline", 0, false},
        {2104, true, 0, 0, "K1008_NoStream", 0, false},
        {2104, true, -42, -42, "K4720_ChannelStreamInfo", 0, false},
        {2104, true, -67, -67, "K1007_StreamNotOpened", 0, false}, // the stream's server refused
        {4102, false, -2, 0, nullptr, 0, false}, // without its object: code 0, text unchanged
        {4100, false, 0, 0, nullptr, 0, true},
    };
    PreviewDisplayInfo info;
    QString text;
    for (const auto& s : steps) {
        EXPECT_EQ(PreviewCellRules::ApplyPlayerMessage(&info, s.message, s.object, s.value), s.again)
            << s.message << " " << s.value;
        if (s.text)
            text = Text(s.text);
        EXPECT_EQ(info.errorCode, s.code) << s.message << " " << s.value;
        EXPECT_EQ(info.errorText, text) << s.message << " " << s.value;
        EXPECT_EQ(info.passwordState, s.password) << s.message << " " << s.value;
    }
}

TEST(LiveCellRulesTest, TheChannelLineNamesTheDeviceTheChannelAndTheStream)
{
    const struct
    {
        QString device;
        uint32_t channel;
        uint32_t label;
        const char* stream;
    } cases[] = {
        {QStringLiteral("Yard camera"), 1, 1, "K0435_MainStream"},
        {QStringLiteral("Yard camera"), 12, 2, "K0436_SubStream"},
        {QStringLiteral("Hall"), 3, 3, "K0642_ThirdStream"},
        {QStringLiteral("Hall"), 3, 0, "K0435_MainStream"},
        {QStringLiteral("100% %1 <b>"), 2, 1, "K0435_MainStream"}, // a name stands as it is
        {QStringLiteral("7"), 0, 9, "K0435_MainStream"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewCellRules::ChannelLine(c.device, c.channel, c.label),
                  Text("K0433_Device") + QStringLiteral(": ") + c.device + QLatin1Char('\t') +
                      Text("K0478_Channel") + QStringLiteral(": ") + QString::number(c.channel) +
                      QLatin1Char(',') + Text(c.stream))
            << qPrintable(c.device) << " " << c.channel << " " << c.label;
}

// A device check's report: the window's name as it stands, whatever the check.
TEST(LiveCellRulesTest, ADeviceCheckTellsTheWindowsName)
{
    const struct
    {
        int error;
        QString name;
        QString text;
    } cases[] = {
        {DEVICE_CHECK_OFFLINE, QStringLiteral("Door"), QStringLiteral("Door")},
        {DEVICE_CHECK_OFFLINE, QStringLiteral("50% %1"), QStringLiteral("50% %1")},
        {DEVICE_CHECK_OFFLINE, QString(), QString()},
        {DEVICE_CHECK_NO_DEVICE, QStringLiteral("Door"), QStringLiteral("Door")},
        {DEVICE_CHECK_NO_CHANNEL, QString(), QString()},
        {DEVICE_CHECK_PASSWORD_CHANGED, QStringLiteral("Door"), QStringLiteral("Door")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewCellRules::CheckErrorText(c.error, c.name), c.text)
            << c.error << " " << qPrintable(c.name);
}

TEST(LiveCellRulesTest, AStreamThatComesBackTakesUpRecordingAndListeningOfLiveVideoOnly)
{
    const struct
    {
        int live;
        int instant;
        int file;
        int recording;
        int audio;
        bool record;
        bool listen;
    } cases[] = {
        {1, 0, 0, 1, 1, true, true},   {1, 0, 0, 1, 0, true, false},  {1, 0, 0, 0, 1, false, true},
        {1, 0, 0, 0, 0, false, false}, {0, 0, 0, 1, 1, false, false}, // the stream was closed meanwhile
        {0, 2, 0, 1, 1, false, false},                                // a replay runs in the window
        {1, 0, 1, 1, 1, false, false},                                // a local file plays in the window
    };
    for (const auto& c : cases) {
        PreviewState state;
        state.live = c.live;
        state.instantType = c.instant;
        state.filePlayback = c.file;
        state.recording = c.recording;
        state.audio = c.audio;
        const PreviewCellRules::ReconnectPlan plan = PreviewCellRules::PlanReconnect(state);
        EXPECT_EQ(plan.record, c.record) << c.live << c.instant << c.file << c.recording << c.audio;
        EXPECT_EQ(plan.listen, c.listen) << c.live << c.instant << c.file << c.recording << c.audio;
    }
}

TEST(LiveCellRulesTest, TheMouseSteersByZone)
{
    const struct
    {
        QSize cell;
        QPoint point;
        int zone;
    } cases[] = {
        {{100, 80}, {99, 79}, PTZ_DIR_RIGHT_DOWN},
        {{100, 80}, {50, 40}, PTZ_DIR_NONE},
        {{100, 80}, {0, 0}, PTZ_DIR_LEFT_UP},
        {{100, 80}, {10, 40}, PTZ_DIR_LEFT},
        {{100, 80}, {10, 70}, PTZ_DIR_LEFT_DOWN},
        {{100, 80}, {50, 5}, PTZ_DIR_UP},
        {{100, 80}, {80, 5}, PTZ_DIR_RIGHT_UP},
        {{100, 80}, {80, 40}, PTZ_DIR_RIGHT},
        {{100, 80}, {50, 70}, PTZ_DIR_DOWN},
        {{102, 80}, {100, 40}, PTZ_DIR_NONE}, // column 4 of a 102-wide cell counts as a middle column
        {{3, 80}, {1, 1}, PTZ_DIR_NONE},      // too small to have zones
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewCellRules::DirectionZone(c.cell, c.point), c.zone)
            << c.cell.width() << "x" << c.cell.height() << " at " << c.point.x() << "," << c.point.y();
}

TEST(LiveCellRulesTest, ABoxOnThePictureBecomesA3DPosition)
{
    const QSize cell(800, 400);
    const struct
    {
        QPoint first;
        QPoint second;
        bool send;
        QPoint from;
        QPoint to;
        int mode;
    } cases[] = {
        {{100, 100}, {100, 100}, true, {1024, 2048}, {1024, 2048}, 0}, // a click
        {{100, 100}, {200, 300}, true, {1024, 2048}, {2048, 6144}, 1}, // left to right
        {{200, 300}, {100, 100}, true, {1024, 2048}, {2048, 6144}, 2}, // right to left: swapped
        {{100, 100}, {100, 300}, false, {}, {}, 0},                    // vertical: nothing
    };
    for (const auto& c : cases) {
        const PreviewCellRules::Locate3D locate = PreviewCellRules::Ptz3DLocate(cell, c.first, c.second);
        EXPECT_EQ(locate.send, c.send);
        if (!c.send)
            continue;
        EXPECT_EQ(locate.from, c.from);
        EXPECT_EQ(locate.to, c.to);
        EXPECT_EQ(locate.mode, c.mode);
    }
}

TEST(LiveCellRulesTest, ThePanelChoosesTheStream)
{
    const SplitLayout* four = GetSplitLayout(4);
    const SplitLayout* nine = GetSplitLayout(9);
    const SplitLayout* six = GetSplitLayout(6); // one merged cell and five plain ones
    ASSERT_TRUE(four && nine && six);
    const struct
    {
        const SplitLayout* layout;
        int first;
        int index;
        bool maximized;
        int stream;
    } cases[] = {
        {four, 0, 3, false, 1}, {four, 4, 100, false, 1}, // four cells or fewer: always main
        {nine, 0, 4, false, 2}, {nine, 0, 4, true, 1},    // a plain cell, then maximised
        {nine, 9, 4, true, 2},                            // not on the current page
        {six, 0, 0, false, 1},  {six, 0, 1, false, 2},    // the merged cell, a plain one
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewCellRules::StreamForCell(*c.layout, c.first, c.index, c.maximized), c.stream)
            << c.layout->GetCellCount() << " cells, index " << c.index << " maximised " << c.maximized;
}

TEST(LiveCellRulesTest, OpeningChannelsFillsCellsAndMovesTheSelection)
{
    const struct
    {
        int start;
        int descriptors;
        int end;
        bool smart;
        int count;
        int select;
    } cases[] = {
        {0, 4, 16, false, 4, 4},                              // the cell after the last filled one
        {0, 16, 16, false, 16, 15},                           // the page is full: its last cell
        {0, 40, 16, false, 40, 15},                           // beyond the page: the panel grows
        {0, 200, 16, false, 128, 15},                         // never beyond cell 127
        {120, 20, 16, false, 8, 15},  {2, 10, 4, true, 2, 3}, // a smart panel fills the current page only
        {6, 3, 4, true, 0, 3},                                // a start beyond the page opens nothing
    };
    for (const auto& c : cases) {
        const PreviewCellRules::OpenPlan plan =
            PreviewCellRules::PlanOpenChannels(c.start, c.descriptors, c.end, c.smart);
        EXPECT_EQ(plan.count, c.count) << c.start << "+" << c.descriptors;
        EXPECT_EQ(plan.select, c.select) << c.start << "+" << c.descriptors;
    }
}

TEST(LiveCellRulesTest, TheBackdropFollowsTheSwitches)
{
    using B = CellBackdrop;
    const struct
    {
        bool videoLost;
        bool hideLogo;
        bool cruise;
        bool logo;
        bool working;
        int error;
        B backdrop;
    } cases[] = {
        {false, false, false, true, false, 0, B::Logo},       // an empty cell
        {false, false, false, true, true, 0, B::Information}, // a working cell
        {false, false, false, true, false, -2, B::Information},
        {false, false, false, false, false, 0, B::Information}, // no logo to draw
        {true, false, false, true, true, -2, B::Logo},
        {true, true, false, true, true, -2, B::Information},
        {true, true, false, true, true, 0, B::Logo},
        {true, false, false, false, true, -2, B::Nothing},
        {false, false, true, true, true, -2, B::Logo},
    };
    for (const auto& c : cases) {
        const PreviewCellRules::BackdropSwitches switches{c.videoLost, c.hideLogo, c.cruise};
        EXPECT_EQ(PreviewCellRules::Backdrop(switches, c.logo, c.working, c.error), c.backdrop)
            << c.videoLost << c.hideLogo << c.cruise << c.logo << c.working << " " << c.error;
    }
}

TEST(LiveCellRulesTest, TextsOfTheBars)
{
    EXPECT_EQ(PreviewCellRules::BitrateText(1, 2048u * 1024, 1920, 1080),
              QStringLiteral("M-2048Kbps(1920*1080)"));
    EXPECT_EQ(PreviewCellRules::BitrateText(2, 1023, 640, 360), QStringLiteral("S-0Kbps(640*360)"));
    EXPECT_EQ(PreviewCellRules::BitrateText(3, 4096, 1, 1), QStringLiteral("T-4Kbps(1*1)"));
    EXPECT_EQ(PreviewCellRules::BitrateText(0, 4096, 0, 0), QStringLiteral("4Kbps(0*0)"));
    EXPECT_EQ(PreviewCellRules::RecordTimeText(5), QStringLiteral("00:00:05"));
    EXPECT_EQ(PreviewCellRules::RecordTimeText(3 * 3600 + 25 * 60 + 7), QStringLiteral("03:25:07"));
    EXPECT_EQ(PreviewCellRules::RecordTimeText(90061), QStringLiteral("01:01:01"))
        << "hours wrap after a day";
}

// The automatic stream's address becomes the address of the stream a window takes now.
TEST(LiveCellRulesTest, TheRealAddressCarriesTheWindowsStream)
{
    const struct
    {
        const char* url;
        int stream;
        const char* real;
    } cases[] = {
        {"tovi://10.0.0.5:34567/mode=real&idc=3&ids=0", 2, "tovi://10.0.0.5:34567/mode=real&idc=3&ids=2"},
        {"tovi://u:p@h:1/mode=real&idc=1&ids=1/tls=1", 3, "tovi://u:p@h:1/mode=real&idc=1&ids=3/tls=1"},
        {"tovi://h:1/mode=real&idc=12&ids=0", 1, "tovi://h:1/mode=real&idc=12&ids=1"},
        // "idc=" is the channel, not the stream
        {"tovi://h:1/mode=real&idc=2", 2, "tovi://h:1/mode=real&idc=2"},
        {"rtsp://h:554/live/ch1", 2, "rtsp://h:554/live/ch1"},
        {"tovi://h:1/mode=real&idc=1&ids=0", 0, "tovi://h:1/mode=real&idc=1&ids=0"},
        {"tovi://h:1/mode=real&idc=1&ids=0", 4, "tovi://h:1/mode=real&idc=1&ids=0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PreviewCellRules::AddressWithStream(QLatin1String(c.url), c.stream), QLatin1String(c.real))
            << c.url << " " << c.stream;
}

TEST(LiveCellRulesTest, SameChannelAndHavingOne)
{
    PreviewParam a;
    a.deviceId = 3;
    a.channelIndex = 2;
    PreviewParam b = a;
    b.channelId = 77;
    EXPECT_TRUE(PreviewCellRules::IsSameChannel(a, b)) << "same device and index";
    b.channelIndex = 5;
    EXPECT_FALSE(PreviewCellRules::IsSameChannel(a, b));
    a.channelId = 77;
    EXPECT_TRUE(PreviewCellRules::IsSameChannel(a, b)) << "same channel id";

    PreviewParam empty;
    EXPECT_FALSE(PreviewCellRules::HasChannel(empty));
    EXPECT_TRUE(PreviewCellRules::HasChannel(a));
    a.enabled = 0;
    EXPECT_FALSE(PreviewCellRules::HasChannel(a)) << "a disabled descriptor starts nothing";
    PreviewParam byIndex;
    byIndex.deviceId = 1;
    EXPECT_FALSE(PreviewCellRules::HasChannel(byIndex)) << "a device without an index";
}
} // namespace
