/*
 * Checks that PadJpeg grows a picture to an exact byte size by inserting comment segments after
 * its header, and leaves the picture alone when it can't. SmallJpeg builds the input, with or
 * without a JFIF header, and Comments walks the inserted segments so that their number and total
 * length can be compared with the bytes asked for.
 */
#include "JpegPadding.h"

#include <gtest/gtest.h>

namespace {

// Start of image, a JFIF header of 16 bytes, a stand-in for the tables and the scan, end of image.
QByteArray SmallJpeg(bool jfif)
{
    QByteArray jpeg("\xFF\xD8", 2);
    // The explicit lengths matter: the literals hold zero bytes, at which a plain conversion would
    // stop.
    if (jfif)
        jpeg += QByteArray("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    jpeg += QByteArray("\xFF\xDB\x00\x04\x01\x02", 6) + QByteArray(100, '\x55') + QByteArray("\xFF\xD9", 2);
    return jpeg;
}

// Lengths of the comment segments from at on, up to the first other marker.
std::vector<int> Comments(const QByteArray& jpeg, int at)
{
    std::vector<int> found;
    while (at + 4 <= jpeg.size() && static_cast<uchar>(jpeg[at]) == 0xFF &&
           static_cast<uchar>(jpeg[at + 1]) == 0xFE) {
        const int length = (static_cast<uchar>(jpeg[at + 2]) << 8) | static_cast<uchar>(jpeg[at + 3]);
        found.push_back(length);
        // The length field counts itself but not the two marker bytes, so length 2 is an empty
        // comment of four bytes.
        at += 2 + length;
    }
    return found;
}

} // namespace

TEST(JpegPadding, FillsWithCommentsAfterTheHeaderToTheExactSize)
{
    struct Case
    {
        bool jfif;
        int extra;       // bytes asked beyond the picture
        size_t comments; // comment segments expected
    };
    // A segment takes 4 to 65537 bytes. 65537 extra bytes fit in one, but 65538 would leave a
    // single byte after a full segment, so the padding has to be split differently, such as 65534
    // + 4.
    const Case cases[] = {
        {true, 0, 0},     {true, 4, 1},     {false, 4, 1},    {true, 1000, 1},       {true, 65537, 1},
        {true, 65538, 2}, {true, 65540, 2}, {true, 65541, 2}, {false, 3 * 65537, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "jfif " << c.jfif << ", extra " << c.extra);
        const QByteArray original = SmallJpeg(c.jfif);
        QByteArray jpeg = original;
        ASSERT_TRUE(PadJpeg(&jpeg, original.size() + c.extra));
        EXPECT_EQ(jpeg.size(), original.size() + c.extra);
        const int header = c.jfif ? 20 : 2;
        EXPECT_EQ(jpeg.left(header), original.left(header));
        const std::vector<int> comments = Comments(jpeg, header);
        EXPECT_EQ(comments.size(), c.comments);
        int filled = 0;
        for (int length : comments)
            filled += 2 + length;
        EXPECT_EQ(filled, c.extra);
        EXPECT_EQ(jpeg.mid(header + filled), original.mid(header)) << "the rest follows unchanged";
    }
}

TEST(JpegPadding, RefusesWhatNoCommentFitsAndWhatIsNoJpeg)
{
    const QByteArray original = SmallJpeg(true);
    // One or three bytes are less than the smallest segment, and a picture can't be padded to a
    // smaller size.
    for (int size : {original.size() + 1, original.size() + 3, original.size() - 1}) {
        QByteArray jpeg = original;
        EXPECT_FALSE(PadJpeg(&jpeg, size)) << size;
        EXPECT_EQ(jpeg, original);
    }
    QByteArray notJpeg("\x89PNG", 4);
    EXPECT_FALSE(PadJpeg(&notJpeg, 100));
    // Ten bytes end inside the JFIF header, whose length field promises 16.
    QByteArray cutHeader = original.left(10);
    EXPECT_FALSE(PadJpeg(&cutHeader, 100));
}
