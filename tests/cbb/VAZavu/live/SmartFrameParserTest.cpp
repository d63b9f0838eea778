// What a device sends on its smart metadata stream is cut into frames within fixed limits: frames split
// across reads come out whole, malformed or oversized input ends the stream, bad objects are dropped.
#include "smart/SmartFrameParser.h"

#include "VAZavu/CPacket.h"

#include <gtest/gtest.h>

namespace {
// Builds one frame as it goes over the wire: magic, byte count of the document, byte count of the
// picture, CRLF, then both bodies with nothing between them. "{}" without a picture gives "WSMF 2
// 0\r\n{}". The counts come from the bodies themselves, so a case that needs a wrong header has to
// spell it out by hand.
QByteArray Frame(const QByteArray& json, const QByteArray& picture = QByteArray())
{
    return "WSMF " + QByteArray::number(json.size()) + ' ' + QByteArray::number(picture.size()) + "\r\n" +
           json + picture;
}

// A box is left, top, right, bottom. The second one is wrong on purpose: 9000 is above the range,
// -5 below it, and the right edge 200 lies left of the left edge.
const QByteArray kTwoObjects = R"({"channel":3,"ms":4000,"time":1700000000000,"objects":[
    {"kind":2,"id":1,"box":[100,4096,900,5000],"track":[[500,4500],[520,4510]]},
    {"kind":3,"id":2,"box":[9000,-5,200,100]}]})";
} // namespace

TEST(SmartFrameParserTest, FramesSplitAcrossReadsComeOutWhole)
{
    // Only the second frame carries a picture, so the two also show the difference between no
    // packet and one of 8 bytes.
    const QByteArray stream = Frame(kTwoObjects) + Frame(kTwoObjects, "JPEGDATA");
    SmartFrameParser parser;
    std::vector<RefPtr<IJXSmartFrame>> frames;
    // Seven bytes is less than one header, so header, document and picture are all cut somewhere.
    // Feed returns true for an unfinished frame and appends to the vector once one is complete.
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
    // The over-limit cases stop after the header, so the announced count alone must be refused,
    // without waiting for the bytes. A zero count is fine for the picture but not for the
    // document.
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
        // Failure sticks to a parser, so each case needs a new one.
        SmartFrameParser parser;
        std::vector<RefPtr<IJXSmartFrame>> frames;
        EXPECT_FALSE(parser.Feed(c.data, frames)) << c.what;
        EXPECT_TRUE(parser.Failed()) << c.what;
        EXPECT_TRUE(frames.empty()) << c.what;
        // Even a well-formed frame is refused now: where a frame starts is known only from the
        // counts before it.
        EXPECT_FALSE(parser.Feed(Frame(kTwoObjects), frames)) << c.what << ": a failed stream stays failed";
    }
}

TEST(SmartFrameParserTest, ObjectsOfUnknownKindsOrWithoutABoxAreDropped)
{
    // Dropped are kinds 4 and -1, a box of three numbers and an object with no box. The frame
    // itself survives with the one vehicle.
    const RefPtr<IJXSmartFrame> frame = SmartFrameParser::ParseFrame(R"({"channel":1,"objects":[
        {"kind":4,"box":[1,1,2,2]}, {"kind":-1,"box":[1,1,2,2]}, {"kind":2,"box":[1,1,2]},
        {"kind":2}, {"kind":3,"box":[10,10,20,20]}]})");
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->GetObjects().size(), 1u);
    EXPECT_EQ(frame->GetObjects().front().GetKind(), SMART_KIND_VEHICLE);
    EXPECT_EQ(frame->GetHumanShapeNum(), 0);
}

TEST(SmartFrameParserTest, NumbersOutOfRangeAreRefusedBeforeTheyBecomeIntegers)
{
    const QByteArray pictures = "0123456789";
    // Converting a double to an integer type that cannot hold it is undefined in C++, hence the
    // range check first. Boxes are clamped, while a bad id or time becomes 0: id 4294967295 is
    // kept, 4294967296 is not. The time 9007199254740993e3 is refused although 64 bits could hold
    // it. A fraction is cut off, so 86399999.9 gives 86399999.
    const struct
    {
        const char* json;
        int64_t dayMs;
        int64_t timeMs;
        uint32_t id;
        QRect box;
        // "picture" is offset and length within the ten bytes above: [2,8] ends exactly at the
        // last one. A bad offset or length costs the object its picture, not its place in the
        // frame.
        int pictureBytes; // of the object's picture, -1 none
    } cases[] = {
        {R"({"ms":1e300,"time":-1e300,"objects":[{"kind":2,"id":1e300,"box":[1e300,-1e300,1e10,5]}]})", 0, 0,
         0, QRect(QPoint(kSmartCoordinateMax, 0), QPoint(kSmartCoordinateMax, 5)), -1},
        {R"({"ms":-4000,"time":9007199254740993e3,"objects":[{"kind":2,"id":-7,"box":[1,2,3,4],"snap":1,
             "picture":[1e300,5],"size":[1e300,-1]}]})",
         -4000, 0, 0, QRect(QPoint(1, 2), QPoint(3, 4)), -1},
        {R"({"ms":"soon","time":[1],"objects":[{"kind":2,"id":4294967296,"box":[1,2,3,4],"snap":1,
             "picture":[2,-1e300]}]})",
         0, 0, 0, QRect(QPoint(1, 2), QPoint(3, 4)), -1},
        {R"({"ms":86399999.9,"time":1700000000000,"objects":[{"kind":2,"id":4294967295,"box":[1,2,3,4],"snap":1,
             "picture":[2,8e0],"size":[70000,20]}]})",
         86399999, 1700000000000, 4294967295u, QRect(QPoint(1, 2), QPoint(3, 4)), 8},
    };
    for (const auto& c : cases) {
        const RefPtr<IJXSmartFrame> frame = SmartFrameParser::ParseFrame(c.json, pictures);
        ASSERT_TRUE(frame) << c.json;
        EXPECT_EQ(frame->GetDayTime(), c.dayMs) << c.json;
        EXPECT_EQ(frame->GetTime(), c.timeMs) << c.json;
        ASSERT_EQ(frame->GetHumanShapeNum(), 1) << c.json;
        const auto& object = frame->GetObjects().front();
        EXPECT_EQ(object.GetId(), c.id) << c.json;
        EXPECT_EQ(object.GetBox(), c.box) << c.json;
        const CPacket* picture = object.GetPacket();
        EXPECT_EQ(picture ? picture->FrameGetLength() : -1, c.pictureBytes) << c.json;
        // Only the last row gets here; the low 16 bits of its width 70000 would read 4464.
        if (picture) {
            // a side no 16-bit number holds is unknown, not cut to its low bits
            EXPECT_EQ(picture->FrameGetWidth(), 0) << c.json;
            EXPECT_EQ(picture->FrameGetHeight(), 20) << c.json;
        }
    }
}
