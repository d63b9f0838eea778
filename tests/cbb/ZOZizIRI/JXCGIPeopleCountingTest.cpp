// People counts as a device answers them: what no 32-bit count holds is the largest count, never its low
// bits, and a negative count is none.
#include "CannedServer.h"
#include "CgiHandle.h"

#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/CgiEnvelope.h"
#include "ZOZizIRI/CgiNode.h"
#include "ZOZizIRI/JXCGIPeopleCounting.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <limits>

#include <gtest/gtest.h>

TEST(JXCGIPeopleCountingTest, CountsOutOfRangeAreHeldToTheRecordsRange)
{
    // 99999999999 does not fit into 32 bits; keeping its low bits would give 1215752191, a
    // believable but wrong count, and the largest 64-bit value would turn into -1. Both have to
    // read as 2147483647. Negative numbers and text that is no number read as 0.
    const struct
    {
        const char* answered;
        int32_t read;
    } cases[] = {
        {"7", 7},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"9223372036854775807", std::numeric_limits<int32_t>::max()},
        {"-5", 0},
        {"-99999999999", 0},
        {"many", 0},
    };
    CgiNode content(QStringLiteral("content"));
    // One bucket for each case, in table order, so that buckets[i] in the result belongs to
    // cases[i]. The exited count is a plain 1 throughout, to show that an odd entered value does
    // not disturb its neighbour.
    for (const auto& c : cases) {
        CgiNode& bucket = content.Add(QStringLiteral("bucket"));
        bucket.Add(QStringLiteral("entered"), QString::fromLatin1(c.answered));
        bucket.Add(QStringLiteral("exited"), QStringLiteral("1"));
    }
    const QByteArray body =
        BuildCgiAnswer(0, QStringLiteral("ok"), QLatin1String(kCgiPeopleCounting), &content);
    CannedServer server(CannedServer::Mode::Answer,
                        "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    CgiHandle cgi(QStringLiteral("http://admin:pw@127.0.0.1:%1/wmkcgi/").arg(server.Port()));
    ASSERT_EQ(cgi.result, ZOZ_OK);
    PeopleFlowCountingRequest request{};
    PeopleFlowCountingResult result{};
    ASSERT_EQ(JXCGIGetPeopleFlowCounting(cgi.handle, &request, &result), ZOZ_OK);
    // Buckets with unusable counts are kept, not dropped; otherwise the indexes below would no
    // longer match.
    ASSERT_EQ(result.count, static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(result.buckets[i].entered, cases[i].read) << cases[i].answered;
        EXPECT_EQ(result.buckets[i].exited, 1) << cases[i].answered;
    }
}
