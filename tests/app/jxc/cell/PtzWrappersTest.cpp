// Pan-tilt commands of a cell's channel on the simulated NVR, read back from the simulator's heads.
#include "CellFixture.h"

#include "cell/media/PlayerWrappers.h"
#include "cell/media/PtzWrappers.h"
#include "cell/video/CellResult.h"

#include "VAZavu/VAZavuError.h"
#include "ZOZizIRI/ZOZizIRIError.h"

namespace {
// Each test sends through the wrapper and then reads the head's state back as text with
// s_devsim->Ptz(channel), so a check covers what reached the simulator as well as the returned
// code.
class PtzWrappersTest : public CellFixture
{
protected:
    // The two speeds differ, 5 and 3, so a swapped or wrongly dropped speed shows up in the state
    // text.
    static PtzRequest Request(int command, int channel)
    {
        PtzRequest request;
        request.command = command;
        request.channel = channel;
        request.speed1 = 5;
        request.speed2 = 3;
        request.deviceUrl = s_devsim->DeviceUrl().toUtf8();
        return request;
    }
};
} // namespace

TEST_F(PtzWrappersTest, DirectionsUseTheFirstSpeedAndDiagonalsBoth)
{
    struct Case
    {
        int command;
        const char* state;
    };
    const Case cases[] = {
        {PTZ_UP, "command=0 moving=1 speed1=5 speed2=0"},
        {PTZ_RIGHT, "command=3 moving=1 speed1=5 speed2=0"},
        {PTZ_LEFT_UP, "command=32 moving=1 speed1=5 speed2=3"},
        {PTZ_RIGHT_DOWN, "command=35 moving=1 speed1=5 speed2=3"},
        {7, "command=7 moving=1 speed1=0 speed2=0"}, // zoom and the like carry no speed
    };
    // Every row goes to the same head, so each command replaces the state left by the row before
    // it, and no stop is needed in between.
    for (const Case& c : cases) {
        ASSERT_EQ(SendPtzCommand(Request(c.command, 6)), CELL_OK) << c.command;
        EXPECT_TRUE(s_devsim->Ptz(6).startsWith(QLatin1String(c.state))) << s_devsim->Ptz(6).toStdString();
    }
    EXPECT_TRUE(s_devsim->Ptz(5).startsWith(QLatin1String("command=-1 moving=0")))
        << "another channel's head";

    // The last row left command 7 running, yet the state afterwards names command 2: a stop is
    // recorded under its own command, not under the one it ends.
    PtzRequest stop = Request(PTZ_LEFT, 6);
    stop.stop = true;
    ASSERT_EQ(SendPtzCommand(stop), CELL_OK);
    EXPECT_TRUE(s_devsim->Ptz(6).startsWith(QLatin1String("command=2 moving=0")))
        << s_devsim->Ptz(6).toStdString();
    // Only starts are counted: five rows in the table and not the stop, so adding a row changes
    // this number too.
    EXPECT_TRUE(s_devsim->Ptz(6).contains(QLatin1String("moves=5")));
}

TEST_F(PtzWrappersTest, RefusalsComeBackAsTheirCodes)
{
    EXPECT_EQ(SendPtzCommand(Request(PTZ_UP, kChannels + 1)), VAZAVU_ERR_DEVICE) << "no such channel";
    PtzRequest dead = Request(PTZ_UP, 1);
    // Only the channel refusal has a fixed code here; for the dead address and the wrong password,
    // any result but CELL_OK will do.
    dead.deviceUrl = "tovi://admin:x@127.0.0.1:9/";
    EXPECT_NE(SendPtzCommand(dead), CELL_OK);
    PtzRequest wrongPassword = Request(PTZ_UP, 1);
    wrongPassword.deviceUrl = s_devsim->DeviceUrl(false, s_devsim->user(), QStringLiteral("wrong")).toUtf8();
    EXPECT_NE(SendPtzCommand(wrongPassword), CELL_OK);

    // the stream path needs the playing stream
    PtzRequest stream = Request(PTZ_UP, 1);
    // The device address is still valid, so the refusal shows that a stream request without a
    // player does not fall back to it. The idle head below also covers the two failed requests
    // above, which named the same channel.
    stream.viaStream = true;
    EXPECT_EQ(SendPtzCommand(stream), CELL_ERR_NO_PLAYER);
    EXPECT_TRUE(s_devsim->Ptz(1).startsWith(QLatin1String("command=-1"))) << "nothing reached the head";
}

// Cameras of the IoT kind take their commands inside the stream the cell plays: the command, then the stop.
TEST_F(PtzWrappersTest, TheStreamPathCarriesTheCommandAndItsStop)
{
    LivePlayRequest live;
    live.url = LiveUrl(2).toUtf8();
    JXPLAYER player = nullptr;
    ASSERT_EQ(StartLivePlayer(&player, nullptr, live), CELL_OK);
    PtzRequest stream = Request(PTZ_RIGHT, 2);
    stream.viaStream = true;
    stream.player = player;
    EXPECT_EQ(SendPtzCommand(stream), CELL_OK);
    EXPECT_TRUE(s_devsim->Ptz(2).startsWith(QLatin1String("command=3 moving=1")))
        << s_devsim->Ptz(2).toStdString();
    // The same request is sent again with only the flag changed; the head keeps command 3 and just
    // drops to moving=0.
    stream.stop = true;
    EXPECT_EQ(SendPtzCommand(stream), CELL_OK);
    EXPECT_TRUE(s_devsim->Ptz(2).startsWith(QLatin1String("command=3 moving=0")))
        << s_devsim->Ptz(2).toStdString();
    // The checks since the start are EXPECT, not ASSERT, so a failed one still reaches this stop
    // and the player is not left open.
    StopPlayer(&player);
}

TEST_F(PtzWrappersTest, ThreeDimensionalLocateSendsTheDrawnBox)
{
    // All four coordinates differ, so a swapped pair would change the box text read back.
    Ptz3DLocateRequest request;
    request.x1 = 10;
    request.y1 = 20;
    request.x2 = 300;
    request.y2 = 200;
    request.mode = 2;
    request.channel = 7;
    // the CGI address without credentials: they travel beside it
    request.cgiUrl = s_devsim->CgiUrl(false, QString(), QString()).toUtf8();
    request.user = s_devsim->user().toUtf8();
    request.password = s_devsim->password().toUtf8();
    ASSERT_EQ(PtzLocate3D(request), CELL_OK);
    EXPECT_TRUE(s_devsim->Ptz(7).endsWith(QLatin1String("box=10,20,300,200 mode=2")))
        << s_devsim->Ptz(7).toStdString();

    request.password = "wrong";
    EXPECT_NE(PtzLocate3D(request), CELL_OK);
    // The right password goes back first, so the next refusal can come only from the channel
    // number.
    request.password = s_devsim->password().toUtf8();
    request.channel = kChannels + 1;
    EXPECT_EQ(PtzLocate3D(request), ZOZ_ERR_DEVICE);
}
