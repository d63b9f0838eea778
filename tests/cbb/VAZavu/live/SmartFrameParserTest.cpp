// What a device sends on its smart metadata stream is cut into frames within fixed limits: frames split
// across reads come out whole, malformed or oversized input ends the stream, bad objects are dropped.
#include "smart/SmartFrameParser.h"

#include "VAZavu/CPacket.h"

#include <gtest/gtest.h>

namespace {
QByteArray Frame(const QByteArray& json, const QByteArray& picture = QByteArray())
{
    return "WSMF " + QByteArray::number(json.size()) + ' ' + QByteArray::number(picture.size()) + "\r\n" +
           json + picture;
}

const QByteArray kTwoObjects = R"({"channel":3,"ms":4000,"time":1700000000000,"objects":[
    {"kind":2,"id":1,"box":[100,4096,900,5000],"track":[[500,4500],[520,4510]]},
    {"kind":3,"id":2,"box":[9000,-5,200,100]}]})";
} // namespace

TEST(SmartFrameParserTest, FramesSplitAcrossReadsComeOutWhole)
{
    const QByteArray stream = Frame(kTwoObjects) + Frame(kTwoObjects, "JPEGDATA");
    SmartFrameParser parser;
    std::vector<RefPtr<IJXSmartFrame>> frames;
    for (int i = 0; i < stream.size(); i += 7)
        ASSERT_TRUE(parser.Feed(stream.mid(i, 7), frames)) << "at byte " << i;
    ASSERT_EQ(frames.size(), 2u);
    const IJXSmartFrame& first = *frames[0];
    EXPECT_EQ(first.GetChannel(), 3);
    EXPECT_EQ(first.GetDayTime(), 4000);
    EXPECT_EQ(first.GetTime(), 1700000000000);
    ASSERT_EQ(first.GetHumanShapeNum(), 1);
    EXPECT_EQ(first.GetHumanShape(0)->GetBox(), QRect(QPoint(100, 4096), QPoint(900, 5000)));
    EXPECT_EQ(first.GetHumanShape(0)->GetTrack().size(), 2u);
    ASSERT_EQ(first.GetVehicleShapeNum(), 1);
    // out-of-range coordinates are clamped, and a box never turns inside out
    EXPECT_EQ(first.GetVehicleShape(0)->GetBox(),
              QRect(QPoint(kSmartCoordinateMax, 0), QPoint(kSmartCoordinateMax, 100)));
    EXPECT_EQ(first.GetPacket(), nullptr);
    ASSERT_NE(frames[1]->GetPacket(), nullptr);
    EXPECT_EQ(frames[1]->GetPacket()->FrameGetLength(), 8);
}

TEST(SmartFrameParserTest, MalformedOrOversizedInputEndsTheStream)
{
    const struct
    {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"another magic", "WSMX 2 0\r\n{}"},
        {"missing count", "WSMF 2\r\n{}"},
        {"negative picture", "WSMF 2 -1\r\n{}"},
        {"empty document", "WSMF 0 0\r\n"},
        {"document over the limit",
         "WSMF " + QByteArray::number(SmartFrameParser::kMaxJsonBytes + 1) + " 0\r\n"},
        {"picture over the limit",
         "WSMF 2 " + QByteArray::number(SmartFrameParser::kMaxPictureBytes + 1) + "\r\n"},
        {"header line without an end", QByteArray(SmartFrameParser::kMaxHeaderBytes + 1, 'W')},
        {"not JSON", Frame("{\"objects\":")},
        {"JSON but no object", Frame("[1,2]")},
    };
    for (const auto& c : cases) {
        SmartFrameParser parser;
        std::vector<RefPtr<IJXSmartFrame>> frames;
        EXPECT_FALSE(parser.Feed(c.data, frames)) << c.what;
        EXPECT_TRUE(parser.Failed()) << c.what;
        EXPECT_TRUE(frames.empty()) << c.what;
        EXPECT_FALSE(parser.Feed(Frame(kTwoObjects), frames)) << c.what << ": a failed stream stays failed";
    }
}

TEST(SmartFrameParserTest, ObjectsOfUnknownKindsOrWithoutABoxAreDropped)
{
    const RefPtr<IJXSmartFrame> frame = SmartFrameParser::ParseFrame(R"({"channel":1,"objects":[
        {"kind":4,"box":[1,1,2,2]}, {"kind":-1,"box":[1,1,2,2]}, {"kind":2,"box":[1,1,2]},
        {"kind":2}, {"kind":3,"box":[10,10,20,20]}]})");
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->GetObjects().size(), 1u);
    EXPECT_EQ(frame->GetObjects().front().GetKind(), SMART_KIND_VEHICLE);
    EXPECT_EQ(frame->GetHumanShapeNum(), 0);
}
