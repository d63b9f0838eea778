// Which devices and children the audio trees take: the talk page's node creator (flags and acceptance)
// and the broadcast tree's filters, as tables over stored devices.
#include "AudioFixture.h"

#include "audio/BCDeviceTreeView.h"
#include "audio/TADevNodeCreator.h"

#include "device/tools/IVMSDataDevNode.h"

#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataIPSCHN.h"
#include "Dovrel/IVMSList.h"

namespace {
// enough that ports handed out twice would show
constexpr int kSilentDevices = 500;

// "device: child, child" of a node, children by name.
QString Describe(IVMSDataDevNode* node)
{
    // "-" keeps a refused device apart from one that was taken but has no children, which reads
    // "Rec: ".
    if (!node)
        return QStringLiteral("-");
    // Children keep the node's order, so comparing the text also checks that order, for example
    // video channels before speakers.
    QStringList children;
    for (int i = 0; i < node->ChildCount(); ++i)
        children << node->GetChild(i)->GetName();
    return node->GetName() + QStringLiteral(": ") + children.join(QStringLiteral(", "));
}
} // namespace

// Stores devices from a short argument list, each on a port taken from DeadPort(), so a test can
// vary type, abilities and channel counts in one line.
class NodeCreatorTest : public AudioFixture
{
protected:
    // The default ipsAbility of 3 sets both the talk and the broadcast bit, so speaker channels
    // are not held back by their abilities unless a test asks for it. Video channels start with no
    // ability bits.
    RefPtr<IVMSDataDEV> Add(const QString& name, uint16_t type, QList<int> abilities, int video, int ips,
                            uint32_t ipsAbility = 3, uint32_t videoAbility = 0)
    {
        DeviceSetup setup;
        setup.name = name;
        setup.type = type;
        setup.port = DeadPort();
        setup.abilities = abilities;
        setup.videoChannels = video;
        setup.ipsChannels = ips;
        setup.ipsAbility = ipsAbility;
        setup.videoAbility = videoAbility;
        return AddDevice(setup);
    }
};

// The flags are bits that combine: each adds its kind of channel, and with none set the device
// still gets a node, just without children.
TEST_F(NodeCreatorTest, CreatorFlagsDecideTheChildren)
{
    const RefPtr<IVMSDataDEV> nvr = Add(QStringLiteral("NVR"), VMS_DEV_NVR, {kAbilityTalk}, 2, 1);
    struct Case
    {
        int flags;
        QString tree;
    } cases[] = {
        {0, QStringLiteral("NVR: ")},
        {DevNodeCreator::VideoChannels, QStringLiteral("NVR: NVR cam 1, NVR cam 2")},
        {DevNodeCreator::IpsChannels, QStringLiteral("NVR: IPS01")},
        {DevNodeCreator::VideoChannels | DevNodeCreator::IpsChannels,
         QStringLiteral("NVR: NVR cam 1, NVR cam 2, IPS01")},
    };
    for (const Case& c : cases) {
        DevNodeCreator creator;
        creator.SetFlags(c.flags);
        RefPtr<IVMSDataDevNode> node(creator.CreateNode(nvr.get()));
        EXPECT_EQ(Describe(node.get()), c.tree) << c.flags;
    }
    // flags changed later count for nodes built afterwards only
    DevNodeCreator creator;
    // No flags were set yet, so this node has no children. It is counted after SetFlags below,
    // which shows that the change does not reach into a node already built.
    RefPtr<IVMSDataDevNode> before(creator.CreateNode(nvr.get()));
    creator.SetFlags(DevNodeCreator::IpsChannels);
    EXPECT_EQ(before->ChildCount(), 0);
    RefPtr<IVMSDataDevNode> after(creator.CreateNode(nvr.get()));
    EXPECT_EQ(after->ChildCount(), 1);
}

// Two checks follow each other. The device must be a recorder or a speaker with kAbilityTalk,
// otherwise there is no node at all. Then a recorder's speaker channels need the talk bit: ability
// 2 leaves "RecB" without children. A speaker device's own channels do not need it, as "Spk" shows
// with ability 0.
TEST_F(NodeCreatorTest, TalkTreeTakesTalkingRecordersAndSpeakersWithTalkChannels)
{
    // IP-speaker ability bits: 1 talk, 2 broadcast
    struct Case
    {
        QString name;
        uint16_t type;
        QList<int> abilities;
        uint32_t ipsAbility;
        // "-" where the device itself is refused, "name: " where it is taken but none of its
        // speaker channels is.
        QString tree;
    } cases[] = {
        {QStringLiteral("Rec"), VMS_DEV_NVR, {kAbilityTalk}, 1, QStringLiteral("Rec: IPS01, IPS02")},
        {QStringLiteral("RecB"), VMS_DEV_NVR, {kAbilityTalk}, 2, QStringLiteral("RecB: ")},
        {QStringLiteral("RecN"), VMS_DEV_NVR, {}, 1, QStringLiteral("-")},
        {QStringLiteral("Spk"), VMS_DEV_IPS, {kAbilityTalk}, 0, QStringLiteral("Spk: IPS01, IPS02")},
        {QStringLiteral("SpkN"), VMS_DEV_IPS, {kAbilityBroadcast}, 3, QStringLiteral("-")},
        {QStringLiteral("Cam"), VMS_DEV_IPC, {kAbilityTalk}, 3, QStringLiteral("-")},
        {QStringLiteral("Iot"), VMS_DEV_IOT, {kAbilityTalk}, 3, QStringLiteral("-")},
    };
    for (const Case& c : cases) {
        const RefPtr<IVMSDataDEV> device = Add(c.name, c.type, c.abilities, 1, 2, c.ipsAbility);
        TADevNodeCreator creator;
        creator.SetFlags(DevNodeCreator::IpsChannels | DevNodeCreator::VideoChannels);
        RefPtr<IVMSDataDevNode> node(creator.CreateNode(device.get()));
        // video channels are the base's business: the talk tree asks only for speakers
        if (node) {
            // Runs from the last child to the first, because removing child i moves the ones
            // behind it down by one; counting upwards would skip the neighbour of each removed
            // child.
            for (int i = node->ChildCount() - 1; i >= 0; --i) {
                if (node->GetChild(i)->GetData()->GetObjectID() == VMS_OBJ_CHN)
                    node->RemoveChild(node->GetChild(i));
            }
        }
        EXPECT_EQ(Describe(node.get()), c.tree) << c.name.toStdString();
    }
    TADevNodeCreator creator;
    EXPECT_EQ(creator.CreateNode(nullptr), nullptr);
    // Stored without channels, as the checks below pass channel records straight to the creator
    // instead of building a node.
    const RefPtr<IVMSDataDEV> speaker = Add(QStringLiteral("S"), VMS_DEV_IPS, {kAbilityTalk}, 0, 0);
    RefPtr<IVMSDataCHN> video(IVMSDataCHN::CreateObject());
    EXPECT_FALSE(creator.AcceptIpsChannel(speaker.get(), video.get())) << "a video channel is no speaker";
    EXPECT_FALSE(creator.AcceptIpsChannel(speaker.get(), nullptr));
    // From here the same speaker and the same channel are asked about twice, so the flag alone
    // turns the answer of AcceptChild.
    creator.SetFlags(DevNodeCreator::IpsChannels);
    RefPtr<IVMSDataIPSCHN> ips(IVMSDataIPSCHN::CreateObject());
    EXPECT_TRUE(creator.AcceptChild(speaker.get(), ips.get()));
    creator.SetFlags(0);
    EXPECT_FALSE(creator.AcceptChild(speaker.get(), ips.get())) << "without the flag no speaker child";
}

// A device needs kAbilityBroadcast and must be a camera, recorder or speaker; with a refused
// device both its channels are refused too. A camera's video channel follows the device and is
// taken with ability 0, while a recorder's channels need their own broadcast bit: abilities 0 and
// 1 leave it with neither. A speaker device gives its speaker channel even with ability 0, but
// never its video channel, whatever that one's bits say.
TEST_F(NodeCreatorTest, BroadcastTreeTakesDevicesAndChannelsThatPlayABroadcast)
{
    struct Case
    {
        uint16_t type;
        QList<int> abilities;
        uint32_t videoAbility; // channel ability bit 1: broadcast
        uint32_t ipsAbility;   // bit 1: broadcast
        // Expected answers for the device, its one video channel and its one speaker channel.
        bool device;
        bool video;
        bool ips;
    } cases[] = {
        {VMS_DEV_IPC, {kAbilityBroadcast}, 0, 3, true, true, false},
        {VMS_DEV_IPC, {}, 0, 3, false, false, false},
        {VMS_DEV_NVR, {kAbilityBroadcast}, 2, 2, true, true, true},
        {VMS_DEV_NVR, {kAbilityBroadcast}, 0, 1, true, false, false},
        {VMS_DEV_IPS, {kAbilityBroadcast}, 2, 0, true, false, true},
        {VMS_DEV_IPS, {kAbilityTalk}, 2, 3, false, false, false},
        {VMS_DEV_IOT, {kAbilityBroadcast}, 2, 3, false, false, false},
        {VMS_DEV_DECODER, {kAbilityBroadcast}, 2, 3, false, false, false},
    };
    // Numbers the rows from 1, both for the device names D1, D2 and so on and for the label of a
    // failed check.
    int n = 0;
    for (const Case& c : cases) {
        // Each type gets one channel of both kinds, even where the filter must refuse one, so that
        // the refusal is tested on a real record.
        const RefPtr<IVMSDataDEV> device =
            Add(QStringLiteral("D%1").arg(++n), c.type, c.abilities, 1, 1, c.ipsAbility, c.videoAbility);
        RefPtr<IVMSList> video(IVMSList::CreateObject());
        RefPtr<IVMSList> ips(IVMSList::CreateObject());
        // The channels are read back from the store by device ID, so the filters see the ability
        // bits as stored.
        JXCGetVideoChnList(m_server, device->GetID(), video.get());
        JXCGetIpsChnList(m_server, device->GetID(), ips.get());
        // Has to stop the test on failure, since At(0) below relies on the one entry being there.
        ASSERT_EQ(video->GetCount(), 1);
        ASSERT_EQ(ips->GetCount(), 1);
        EXPECT_EQ(BCDeviceTreeView::AcceptsDevice(device.get()), c.device) << n;
        EXPECT_EQ(BCDeviceTreeView::AcceptsVideoChannel(device.get(), video->At(0)), c.video) << n;
        EXPECT_EQ(BCDeviceTreeView::AcceptsIpsChannel(device.get(), ips->At(0)), c.ips) << n;
        // a channel of the other kind is never taken for this one
        EXPECT_FALSE(BCDeviceTreeView::AcceptsVideoChannel(device.get(), ips->At(0)));
        EXPECT_FALSE(BCDeviceTreeView::AcceptsIpsChannel(device.get(), video->At(0)));
    }
}

// The talk tree is built from the store alone: many speakers that answer nothing (each stored on a port of
// its own, as the store refuses a second device on one address and port) are each one node with its talk
// channel.
TEST_F(NodeCreatorTest, SpeakersThatAnswerNothingAreEachOneNodeOfTheTalkTree)
{
    // One creator serves all the devices, so nothing of an earlier device may show up in a later
    // node.
    TADevNodeCreator creator;
    creator.SetFlags(DevNodeCreator::IpsChannels);
    for (int i = 0; i < kSilentDevices; ++i) {
        const QString name = QStringLiteral("Dead %1").arg(i);
        // No video channel and one speaker channel, whose ability 1 is the talk bit alone.
        const RefPtr<IVMSDataDEV> device = Add(name, VMS_DEV_IPS, {kAbilityTalk}, 0, 1, 1);
        // A device refused by the store, for instance for a port used before, is caught here and
        // not later as a puzzling tree text.
        ASSERT_NE(device->GetID(), 0u) << i;
        RefPtr<IVMSDataDevNode> node(creator.CreateNode(device.get()));
        // Stops at the first wrong node; with EXPECT one fault could be reported up to 500 times.
        ASSERT_EQ(Describe(node.get()), name + QStringLiteral(": IPS01")) << i;
    }
}
