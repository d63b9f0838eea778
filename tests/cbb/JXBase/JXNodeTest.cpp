#include "JXBase/CJXXmlNode.h"
#include "JXBase/IJXJsonNode.h"

#include "JXBase/JXBaseError.h"
#include "JXBase/RefPtr.h"
#include "support/TempDataDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(CJXXmlNode, FindsNodesAndValues)
{
    const char text[] =
        "<?xml version=\"1.0\"?><envelope><body status=\"ok\"><info><mac>AA:BB:CC:00:11:22</mac>"
        "<name>cam &amp; door</name></info></body></envelope>";
    std::unique_ptr<CJXXmlNode> root(CJXXmlNode::ParseXml(text, static_cast<int>(std::strlen(text))));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "envelope");
    const CJXXmlNode* mac = root->FindNode("mac");
    ASSERT_NE(mac, nullptr);
    EXPECT_STREQ(mac->GetValue(), "AA:BB:CC:00:11:22");
    EXPECT_STREQ(root->FindNode("name")->GetValue(), "cam & door");
    const CJXXmlNode* body = root->FindChild("body");
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body->GetAttribute("status"), "ok");
    EXPECT_EQ(body->GetAttribute("missing"), nullptr);
    EXPECT_EQ(root->FindNode("absent"), nullptr);
    EXPECT_EQ(body->GetChild(5), nullptr);
}

TEST(CJXXmlNode, MalformedInputGivesANegativeCode)
{
    const char* bad[] = {
        "",
        "<a><b></a>",
        "<a>",
        "not xml",
        "<a></a><b></b>",
        "<!DOCTYPE a [<!ENTITY x \"yyyy\">]><a>&x;</a>",
        "<a>&undefined;</a>",
    };
    for (const char* text : bad) {
        CJXXmlNode node;
        EXPECT_LT(node.Parse(text, static_cast<int>(std::strlen(text))), 0) << text;
        EXPECT_EQ(node.GetChildCount(), 0);
        EXPECT_EQ(CJXXmlNode::ParseXml(text, static_cast<int>(std::strlen(text))), nullptr) << text;
    }
    EXPECT_EQ(CJXXmlNode::ParseXml(nullptr, 10), nullptr);

    QByteArray deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    for (int i = 0; i < 300; ++i)
        deep += "</a>";
    CJXXmlNode node;
    EXPECT_EQ(node.Parse(deep.constData(), deep.size()), kJXErrFormat);
}

TEST(IJXJsonNode, SavesLoadsAndRefusesMalformedText)
{
    TempDataDir dir;
    RefPtr<IJXJsonNode> node(IJXJsonNode::Create());
    node->Object().insert("list", QJsonArray{QJsonObject{{"id", 1}, {"name", "cam"}}});
    const QString path = dir.filePath("devices.cfg");
    ASSERT_EQ(node->Save(path, 0, "w"), kJXOk);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0)
        << "exports hold credentials: owner only";

    RefPtr<IJXJsonNode> loaded(IJXJsonNode::Create());
    ASSERT_EQ(loaded->Load(path), kJXOk);
    EXPECT_EQ(loaded->Object(), node->Object());

    for (const char* bad : {"", "{", "{\"a\":}", "[1,", "nul", "{\"a\":1} trailing"}) {
        RefPtr<IJXJsonNode> broken(IJXJsonNode::Create());
        EXPECT_EQ(broken->Parse(bad, static_cast<int>(std::strlen(bad))), kJXErrFormat) << bad;
        EXPECT_TRUE(broken->Object().isEmpty());
    }
    RefPtr<IJXJsonNode> array(IJXJsonNode::Create());
    ASSERT_EQ(array->Parse(QByteArray("[1,2]")), kJXOk);
    EXPECT_TRUE(array->IsArray());
    EXPECT_EQ(array->Array().size(), 2);
    EXPECT_EQ(array->Load(dir.filePath("missing.cfg")), kJXErrIO);
    EXPECT_EQ(node->Save(dir.filePath("no/such/dir/x.cfg")), kJXErrIO);
    EXPECT_EQ(node->Save(QString()), kJXErrParam);
}
