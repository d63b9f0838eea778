// What the video wall decides without a screen, as tables: the camera record a pane binds, a pane's lines,
// the geometry of grids, splits and status lines, ids of new walls, which window each cell shows, what
// applying a wall asks of each decoder, and the group tree's filter.
#include "videowall/DecoderRules.h"
#include "videowall/VideoWallRules.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {
QString Field(const char* field, size_t size)
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, size)));
}

std::unique_ptr<WallWindow> Window(uint32_t device, int32_t output, int32_t cell, int32_t mode = 0)
{
    auto window = std::make_unique<WallWindow>();
    window->deviceId = device;
    window->outputId = output;
    window->cellNumber = cell;
    window->previewMode = mode;
    return window;
}
} // namespace

TEST(DecoderRulesTest, TheProtocolTakesTheLastKnownWordOfTheDevicesProtocolText)
{
    const struct
    {
        const char* text;
        int protocol;
    } cases[] = {{"", 0},           {"tovi", 0},       {"TARVO", 0},       {"ONVIF", 1},    {"rtsp", 2},
                 {"onvif rtsp", 2}, {"rtsp onvif", 2}, {"tarvo-onvif", 1}, {"something", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DecoderRules::ProtocolOf(QString::fromLatin1(c.text)), c.protocol) << c.text;
}

TEST(DecoderRulesTest, TheBindRecordHoldsTheCameraAtItsOffsetsAndRefusesTextsBeyondTheirFields)
{
    static_assert(offsetof(WallBindParam, port) == 32 && offsetof(WallBindParam, protocol) == 36 &&
                      offsetof(WallBindParam, user) == 40 && offsetof(WallBindParam, password) == 72 &&
                      offsetof(WallBindParam, mainQuery) == 104 && offsetof(WallBindParam, subQuery) == 168 &&
                      offsetof(WallBindParam, channel) == 232,
                  "bind record offsets");
    static_assert(offsetof(WallWindowState, windowId) == 4 && offsetof(WallWindowState, previewMode) == 8 &&
                      offsetof(WallWindowState, panes) == 16 && offsetof(PaneState, decoding) == 32 &&
                      offsetof(PaneState, link) == 36 && offsetof(WallConfig, cells) == 8 &&
                      offsetof(WallWindowStateList, entries) == 8,
                  "state record offsets");
    DecoderRules::Camera camera;
    camera.address = QStringLiteral("10.1.2.3");
    camera.port = 8080;
    camera.protocolText = QStringLiteral("ONVIF");
    camera.user = QStringLiteral("viewer");
    camera.password = QStringLiteral("pa<ss>&");
    camera.channelIndex = 7;
    WallBindParam param;
    ASSERT_TRUE(DecoderRules::BuildBindParam(camera, &param));
    EXPECT_EQ(Field(param.address, sizeof(param.address)), camera.address);
    EXPECT_EQ(param.port, 8080u);
    EXPECT_EQ(param.protocol, 1);
    EXPECT_EQ(Field(param.user, sizeof(param.user)), camera.user);
    EXPECT_EQ(Field(param.password, sizeof(param.password)), camera.password);
    // both queries name channel 1; the channel travels in the last field
    EXPECT_EQ(Field(param.mainQuery, sizeof(param.mainQuery)), QStringLiteral("mode=real&idc=1&ids=0"));
    EXPECT_EQ(Field(param.subQuery, sizeof(param.subQuery)), QStringLiteral("mode=real&idc=1&ids=1"));
    EXPECT_EQ(param.channel, 7);

    // 31 bytes fit with their NUL; 32 do not, and nothing of the camera stays in the record
    camera.password = QString(31, QLatin1Char('p'));
    EXPECT_TRUE(DecoderRules::BuildBindParam(camera, &param));
    for (QString* text : {&camera.address, &camera.user, &camera.password}) {
        const QString kept = *text;
        *text = QString(32, QLatin1Char('x'));
        EXPECT_FALSE(DecoderRules::BuildBindParam(camera, &param));
        EXPECT_EQ(param.port, 0u);
        EXPECT_EQ(param.address[0], '\0');
        *text = kept;
    }
    // a name of two-byte characters counts bytes, not characters
    camera.user = QString(16, QChar(0x00E9));
    EXPECT_FALSE(DecoderRules::BuildBindParam(camera, &param));
}

TEST(DecoderRulesTest, APanesLinesFollowItsLinkAndDecodingState)
{
    const struct
    {
        int link;
        int decoding;
        QStringList lines;
    } cases[] = {
        {0, 1, {}},
        {3, 1, {"Cam", "connected", "decoding"}},
        {3, 0, {"Cam", "connected", "not decoding"}},
        {2, 0, {"Cam", "not connected", "not decoding"}},
        {1, 5, {"Cam", "not connected", "decoding"}},
    };
    for (const auto& c : cases) {
        PaneState pane;
        std::memset(&pane, 0, sizeof(pane));
        std::strcpy(pane.name, "Cam");
        pane.link = c.link;
        pane.decoding = c.decoding;
        EXPECT_EQ(DecoderRules::PaneLines(pane), c.lines) << c.link << " " << c.decoding;
    }
}

TEST(DecoderRulesTest, GridsSplitsAndLinesAreLaidOutAsTheWallShowsThem)
{
    // a 3 x 2 grid on 600 x 400: cells of 200 x 200, left to right, top to bottom
    EXPECT_EQ(DecoderRules::GridCell(600, 400, 3, 2, 0), QRect(0, 0, 200, 200));
    EXPECT_EQ(DecoderRules::GridCell(600, 400, 3, 2, 4), QRect(200, 200, 200, 200));
    // integer division leaves the remainder at the right and bottom edges
    EXPECT_EQ(DecoderRules::GridCell(601, 401, 2, 2, 3), QRect(300, 200, 300, 200));
    EXPECT_EQ(DecoderRules::GridCell(600, 400, 0, 2, 0), QRect());

    // eight panes: one of 3/4 x 3/4, three down the right edge, three along the bottom, one in the corner
    const QRect eight[] = {{0, 0, 300, 300},     {300, 0, 100, 100},  {300, 100, 100, 100},
                           {300, 200, 100, 100}, {0, 300, 100, 100},  {100, 300, 100, 100},
                           {200, 300, 100, 100}, {300, 300, 100, 100}};
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(DecoderRules::EightCell(400, 400, j), eight[j]) << j;

    const struct
    {
        int mode;
        int panes;
        int side;
    } modes[] = {{0, 1, 1}, {1, 4, 2}, {2, 9, 3}, {3, 16, 4}, {4, 8, 0}, {5, 0, 0}, {-1, 0, 0}};
    for (const auto& m : modes) {
        EXPECT_EQ(DecoderRules::PaneCount(m.mode), m.panes) << m.mode;
        EXPECT_EQ(DecoderRules::GridSide(m.mode), m.side) << m.mode;
    }

    // three lines: the middle one on the centre; two lines: the first one there; the offset 16 with the
    // wall's tool bar shown, 4 otherwise
    EXPECT_EQ(DecoderRules::LineY(200, 10, 3, 1, true), 16 + 100);
    EXPECT_EQ(DecoderRules::LineY(200, 10, 3, 0, true), 16 + 90);
    EXPECT_EQ(DecoderRules::LineY(200, 10, 2, 0, false), 4 + 100);
    EXPECT_EQ(DecoderRules::LineY(200, 10, 2, 1, false), 4 + 110);
}

TEST(DecoderRulesTest, AWallConfigurationNamesAViewsWallWindowWithinItsRoom)
{
    WallConfig config;
    std::memset(&config, 0, sizeof(config));
    config.rows = 2;
    config.columns = 2;
    for (int i = 0; i < kWallMaxCells; ++i)
        config.cells[i].windowId = 1001 + i;
    EXPECT_EQ(DecoderRules::WallWindowIdAt(config, 1), 1001);
    EXPECT_EQ(DecoderRules::WallWindowIdAt(config, 4), 1004);
    EXPECT_EQ(DecoderRules::WallWindowIdAt(config, 5), 0);
    EXPECT_EQ(DecoderRules::WallWindowIdAt(config, 0), 0);
    // counts beyond the record's 100 cells are clamped
    config.rows = 20;
    config.columns = 20;
    EXPECT_EQ(DecoderRules::CellCount(config), 100);
    EXPECT_EQ(DecoderRules::WallWindowIdAt(config, 100), 1100);
    EXPECT_EQ(DecoderRules::WallWindowIdAt(config, 101), 0);
    config.rows = -1;
    EXPECT_EQ(DecoderRules::CellCount(config), 0);
}

TEST(VideoWallRulesTest, NewWallsTakeTheLastIdPlusOneAndSplitButtonsTheirModes)
{
    std::vector<std::unique_ptr<VideoWall>> walls;
    EXPECT_EQ(VideoWallRules::NewWallId(walls), 1u);
    for (uint32_t id : {4u, 2u}) {
        walls.push_back(std::make_unique<VideoWall>());
        walls.back()->id = id;
    }
    // the last wall's id, not the largest
    EXPECT_EQ(VideoWallRules::NewWallId(walls), 3u);
    EXPECT_EQ(VideoWall::DefaultName(3), QStringLiteral("Video Wall 3"));

    const int modes[] = {-1, 0, 1, 4, 2, 3, -1};
    for (int button = 0; button <= 6; ++button)
        EXPECT_EQ(VideoWallRules::SplitModeOfButton(button), modes[button]) << button;
}

TEST(VideoWallRulesTest, ApplyingAWallAsksEachDecoderForItsCellsInViewOrder)
{
    VideoWall wall;
    wall.columns = 2;
    wall.rows = 2;
    wall.windows.push_back(Window(7, 104, 4, 1));
    wall.windows.push_back(Window(9, 201, 2));
    wall.windows.push_back(Window(7, 101, 1));
    // a second window on cell 1 is not shown; an empty slot is skipped; a cell beyond the grid is not a view
    wall.windows.push_back(Window(7, 102, 1));
    wall.windows.push_back(nullptr);
    wall.windows.push_back(Window(9, 202, 5));

    const std::map<int, WallWindow*> cells = VideoWallRules::CellWindows(wall);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells.at(1)->outputId, 101);

    const std::vector<VideoWallRules::DecoderApply> plan = VideoWallRules::ApplyPlan(wall);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].deviceId, 7u);
    ASSERT_EQ(plan[0].views.size(), 2u);
    EXPECT_EQ(plan[0].views[0].number, 1);
    EXPECT_EQ(plan[0].views[0].outputId, 101);
    EXPECT_EQ(plan[0].views[1].number, 4);
    EXPECT_EQ(plan[0].views[1].previewMode, 1);
    EXPECT_EQ(plan[1].deviceId, 9u);
    ASSERT_EQ(plan[1].views.size(), 1u);
    EXPECT_EQ(plan[1].views[0].number, 2);
}

TEST(VideoWallRulesTest, DecodersAndTunnelledCloudDevicesAreLeftOutOfTheTree)
{
    const struct
    {
        uint16_t type;
        uint32_t cloud;
        int loginType;
        bool hidden;
    } cases[] = {{VMS_DEV_IPC, 0, 0, false},
                 {VMS_DEV_DECODER, 0, 0, true},
                 {VMS_DEV_NVR, 1, 2, true},
                 {VMS_DEV_NVR, 1, 4, false}};
    for (const auto& c : cases) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetType(c.type);
        device->SetCloud(c.cloud);
        device->SetCloudLoginType(c.loginType);
        EXPECT_EQ(VideoWallRules::IsHiddenDevice(device.get()), c.hidden) << c.type << " " << c.loginType;
    }
    EXPECT_FALSE(VideoWallRules::IsHiddenDevice(nullptr));
}

TEST(VideoWallRulesTest, TheFilterMatchesGroupsWithoutCaseAndChannelsWithIt)
{
    using Shown = QVector<bool>;
    const QStringList channels = {"Gate north", "gate south", "Yard"};
    const struct
    {
        const char* group;
        const char* text;
        bool groupShown;
        Shown channelsShown;
    } cases[] = {
        {"Entrance", "", true, {true, true, true}},
        // the group's name matches: it shows, with only the channels that hold the text as typed
        {"Entrance", "ENTR", true, {false, false, false}},
        {"Gate cameras", "gate", true, {false, true, false}},
        // the name does not match: the group shows only through its channels
        {"Entrance", "Gate", true, {true, false, false}},
        {"Entrance", "Dock", false, {false, false, false}},
        // text that a regular expression would misread is plain text
        {"Lot (east)", "(east", true, {false, false, false}},
        {"Entrance", "[", false, {false, false, false}},
    };
    for (const auto& c : cases) {
        const VideoWallRules::FilterResult shown =
            VideoWallRules::Filter(QString::fromUtf8(c.group), channels, QString::fromUtf8(c.text));
        EXPECT_EQ(shown.groupShown, c.groupShown) << c.group << " / " << c.text;
        EXPECT_EQ(shown.channelShown, c.channelsShown) << c.group << " / " << c.text;
    }
}
