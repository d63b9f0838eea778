#include "Plimsa/DevTreeDragMsg.h"
#include "Plimsa/PreviewDragDropMSg.h"

#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

TEST(DragMessage, DeviceTreeMessageSurvivesJson)
{
    struct Case
    {
        int source;
        uint32_t device;
        int index;
        QString name;
    };
    const Case cases[] = {{0, 7, 0, QStringLiteral("Gate")},
                          {1, 7, 3, QStringLiteral("Lobby \"east\" / 3")},
                          {2, 4294967295u, 12, QStringLiteral("Speaker")}};
    for (const Case& c : cases) {
        RefPtr<DevTreeDragMsg> written(new DevTreeDragMsg(c.device, c.index));
        written->SetSourceType(c.source);
        written->SetChnName(c.name);
        const QByteArray text = written->ToJsonString();
        RefPtr<DevTreeDragMsg> read(new DevTreeDragMsg());
        ASSERT_EQ(read->LoadJsonString(text), 0) << text.constData();
        EXPECT_EQ(read->GetDevId(), c.device);
        EXPECT_EQ(read->GetChnIndex(), c.index);
        EXPECT_EQ(read->GetChnName(), c.name);
        EXPECT_EQ(read->GetSoruceType(), c.source);
        EXPECT_EQ(read->IsIpsChan(), c.source == DevTreeDragMsg::IpsChannel);
        EXPECT_TRUE(read->IsValid());
    }
}

TEST(DragMessage, MalformedTextIsRefused)
{
    RefPtr<DevTreeDragMsg> read(new DevTreeDragMsg());
    EXPECT_NE(read->LoadJsonString(QByteArray("not json")), 0);
    EXPECT_NE(read->LoadJsonString(QByteArray("{\"source\":1,\"devid\":-4,\"chnindex\":1}")), 0);
    EXPECT_FALSE(read->IsValid());
    // A message with no source set is never fit to send.
    RefPtr<DevTreeDragMsg> empty(new DevTreeDragMsg(5, 1));
    EXPECT_FALSE(empty->IsValid());
}

TEST(DragMessage, PreviewMessageSurvivesJson)
{
    RefPtr<PreviewDragDropMSg> written(new PreviewDragDropMSg());
    written->SetSourceType(PreviewDragDropMSg::VideoItems);
    written->SetGroupId(9);
    written->SetIDs({31});
    written->SetFlags(1);
    RefPtr<PreviewDragDropMSg> read(new PreviewDragDropMSg());
    ASSERT_EQ(read->LoadJsonString(written->ToJsonString()), 0);
    EXPECT_EQ(read->GetSoruceType(), int(PreviewDragDropMSg::VideoItems));
    EXPECT_EQ(read->GetGroupId(), 9u);
    EXPECT_EQ(read->GetIDs(), QList<uint32_t>({31}));
    EXPECT_EQ(read->Flags(), 1);
    EXPECT_TRUE(read->IsValid());
    RefPtr<PreviewDragDropMSg> empty(new PreviewDragDropMSg());
    EXPECT_FALSE(empty->IsValid());
}
