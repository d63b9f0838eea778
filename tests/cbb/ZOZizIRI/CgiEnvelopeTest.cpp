/*
 * Checks the XML envelopes of CGI requests and answers without a network: what the builders write
 * is given to the matching parser and the fields are compared. The log-in request is also fixed
 * byte for byte, since a round trip alone would not notice a changed form. Damaged answers must be
 * refused in one way: ZOZ_ERR_BAD_ANSWER, a non-empty error text and an answer whose content has
 * no children.
 */
#include "ZOZizIRI/CgiEnvelope.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <gtest/gtest.h>

TEST(CgiEnvelope, LogInRequestHasTheFixedForm)
{
    EXPECT_EQ(
        CgiEnvelope(QStringLiteral("admin"), QStringLiteral("pw")),
        QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header><security>username</security>"
                   "<username>admin</username><password>pw</password></header><body><command>get.system.info"
                   "</command><content></content></body></envelope>"));
}

TEST(CgiEnvelope, CredentialsAreEscapedAndSurviveTheRoundTrip)
{
    const QString user = QStringLiteral("a<b>&\"c'");
    // A password shaped like markup: unescaped, it would close its own element and add a second
    // command element to the envelope.
    const QString password = QStringLiteral("</password><command>reboot</command> x");
    const QByteArray xml = CgiEnvelope(user, password);
    EXPECT_FALSE(xml.contains("</password><command>reboot"));
    CgiRequest request;
    ASSERT_EQ(ParseCgiRequest(xml, request), ZOZ_OK);
    EXPECT_EQ(request.user, user);
    EXPECT_EQ(request.password, password);
    EXPECT_EQ(request.command, QStringLiteral("get.system.info"));
}

TEST(CgiEnvelope, BlankPaddedVariantParses)
{
    // The blanks between username and password are text between elements; the parser has to step
    // over them and still find both fields.
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><envelope><header><security>username</security>"
        "<username>admin</username>            <password>pw</password></header><body><command>"
        "get.system.info</command><content></content></body></envelope>";
    CgiRequest request;
    ASSERT_EQ(ParseCgiRequest(xml, request), ZOZ_OK);
    EXPECT_EQ(request.user, QStringLiteral("admin"));
    EXPECT_EQ(request.password, QStringLiteral("pw"));
}

TEST(CgiEnvelope, AnswerRoundTripKeepsNestedContent)
{
    CgiNode content(QStringLiteral("content"));
    content.Add(QStringLiteral("mac"), QStringLiteral("00:11:22:33:44:55"));
    // Add returns the new node inside content, so the name below lands one level deeper and tests
    // that nesting is kept.
    CgiNode& disk = content.Add(QStringLiteral("disk"));
    disk.Add(QStringLiteral("name"), QStringLiteral("A&B"));
    const QByteArray xml = BuildCgiAnswer(-29, QStringLiteral("no"), QStringLiteral("net.get"), &content);
    CgiAnswer answer;
    ASSERT_EQ(ParseCgiAnswer(xml, answer), ZOZ_OK);
    EXPECT_EQ(answer.result, -29);
    EXPECT_EQ(answer.command, QStringLiteral("net.get"));
    EXPECT_EQ(answer.content.Text(QStringLiteral("mac")), QStringLiteral("00:11:22:33:44:55"));
    ASSERT_NE(answer.content.Child(QStringLiteral("disk")), nullptr);
    EXPECT_EQ(answer.content.Child(QStringLiteral("disk"))->Text(QStringLiteral("name")),
              QStringLiteral("A&B"));
}

TEST(CgiAnswerParser, RefusesMalformedAnswers)
{
    const QByteArray good = BuildCgiAnswer(0, QStringLiteral("ok"), QStringLiteral("x"));
    QByteArray deep;
    for (int i = 0; i < CgiNode::kMaxDepth + 2; ++i)
        deep += "<a>";
    QByteArray wide = "<envelope><header><result>0</result></header><body>";
    // The <= makes kMaxNodes + 1 elements, one over the limit even without the envelope around
    // them. That envelope is complete and closed, so the number of elements is the thing left to
    // refuse.
    for (int i = 0; i <= CgiNode::kMaxNodes; ++i)
        wide += "<i/>";
    wide += "</body></envelope>";
    // The binary case gives its length, 3 raw bytes and 10 characters, because its first byte is
    // zero and a plain C string would end there as empty text.
    const struct
    {
        const char* what;
        QByteArray xml;
    } cases[] = {
        {"empty", QByteArray()},
        {"not xml", "hello"},
        {"truncated", good.left(good.size() / 2)},
        {"unclosed element", "<envelope><header><result>0</result></header><body>"},
        {"other root", "<answer><header><result>0</result></header><body/></answer>"},
        {"no header", "<envelope><body><command>x</command></body></envelope>"},
        {"no result", "<envelope><header/><body/></envelope>"},
        {"result not a number", "<envelope><header><result>ok</result></header><body/></envelope>"},
        {"no body", "<envelope><header><result>0</result></header></envelope>"},
        {"two roots", good + "<envelope/>"},
        {"entity declaration",
         "<!DOCTYPE e [<!ENTITY x "
         "\"yyyy\">]><envelope><header><result>0</result></header><body>&x;</body></envelope>"},
        {"nested too deep", deep},
        {"too many elements", wide},
        {"binary", QByteArray("\x00\xff\xfe<envelope>", 13)},
        {"mismatched tags", "<envelope><header><result>0</header></result><body/></envelope>"},
    };
    for (const auto& testCase : cases) {
        CgiAnswer answer;
        QString error;
        EXPECT_EQ(ParseCgiAnswer(testCase.xml, answer, &error), ZOZ_ERR_BAD_ANSWER) << testCase.what;
        EXPECT_FALSE(error.isEmpty()) << testCase.what;
        EXPECT_TRUE(answer.content.children.empty()) << testCase.what;
    }
    // The answer that some of the cases were cut from or added to does parse, so those refusals
    // come from the damage and not from the base text.
    CgiAnswer answer;
    EXPECT_EQ(ParseCgiAnswer(good, answer), ZOZ_OK);
}
