// The circular queue of the window stepper: pushing, unlinking, removing and walking it.
#include "cruise/runtime/CruizeQuene.h"

#include "Dovrel/IVMSDataCruiseChan.h"
#include "JXBase/RefPtr.h"

#include <gtest/gtest.h>

namespace {
// A queue of n nodes; nodes[i] is the i-th pushed.
struct Ring
{
    // Owns the nodes linked into it; the vector below keeps plain pointers for comparison. A test
    // that removes or pops a node has to free it itself.
    CruizeQuene queue;
    std::vector<CruizeQueneNode*> nodes;
    explicit Ring(int n)
    {
        for (int i = 0; i < n; ++i) {
            nodes.push_back(new CruizeQueneNode());
            queue.PushBack(nodes.back());
        }
    }
    // Turns a node into its push position, so that failures print small numbers; null or a node
    // pushed elsewhere gives -1.
    int At(const CruizeQueneNode* node) const
    {
        const auto found = std::find(nodes.begin(), nodes.end(), node);
        return found == nodes.end() ? -1 : static_cast<int>(found - nodes.begin());
    }
};
} // namespace

TEST(CruizeQueneTest, PushingKeepsARing)
{
    CruizeQuene empty;
    auto* only = new CruizeQueneNode();
    empty.PushFront(only);
    EXPECT_EQ(empty.Count(), 1);
    EXPECT_EQ(empty.Head(), only);
    EXPECT_EQ(empty.Tail(), only);
    // A single node is its own neighbour on both sides, so a walk never meets a null link.
    EXPECT_EQ(only->next, only);
    EXPECT_EQ(only->previous, only);

    Ring ring(3);
    EXPECT_EQ(ring.queue.Head(), ring.nodes[0]);
    EXPECT_EQ(ring.queue.Tail(), ring.nodes[2]);
    auto* front = new CruizeQueneNode();
    ring.queue.PushFront(front);
    EXPECT_EQ(ring.queue.Head(), front);
    EXPECT_EQ(ring.queue.Tail(), ring.nodes[2]);
    EXPECT_EQ(front->next, ring.nodes[0]);
    EXPECT_EQ(ring.queue.Count(), 4);
    // A null node is ignored, and the count stays at 4.
    ring.queue.PushBack(nullptr);
    EXPECT_EQ(ring.queue.Count(), 4);
}

TEST(CruizeQueneTest, WalksStopAtTheEndsUnlessTheyWrap)
{
    Ring ring(3);
    const struct
    {
        // From a node, n counts the nodes passed over: n = 0 already moves one step, and {0, 2,
        // wrap} goes 1, 2, 0. From null, n = 0 is the head itself, so {-1, 1} gives 1. Without
        // wrap, a too large n = 10 stops at the tail going forward and at the head going backward.
        int from; // -1: null
        int n;
        bool wrap;
        bool forward;
        int expected;
    } cases[] = {
        {-1, 0, false, true, 0}, {0, 0, false, true, 1},  {0, 10, false, true, 2},  {0, 2, true, true, 0},
        {-1, 1, false, true, 1}, {2, 0, false, false, 1}, {2, 10, false, false, 0}, {0, 0, true, false, 2},
    };
    for (const auto& c : cases) {
        CruizeQueneNode* from = c.from < 0 ? nullptr : ring.nodes[c.from];
        CruizeQueneNode* got =
            c.forward ? ring.queue.Next(from, c.n, c.wrap) : ring.queue.Previous(from, c.n, c.wrap);
        EXPECT_EQ(ring.At(got), c.expected) << c.from << " " << c.n << " " << c.wrap << " " << c.forward;
    }
}

TEST(CruizeQueneTest, RemovingAndPoppingUnlinkNodes)
{
    Ring ring(3);
    // removing the middle node answers its former next node
    EXPECT_EQ(ring.queue.Remove(ring.nodes[1]), ring.nodes[2]);
    EXPECT_EQ(ring.queue.Count(), 2);
    // Unlinking also clears the node's own link, so it no longer leads into the ring.
    EXPECT_EQ(ring.nodes[1]->next, nullptr);
    EXPECT_EQ(ring.queue.Remove(ring.nodes[1]), nullptr) << "not in the queue any more";
    delete ring.nodes[1];
    // the head removed: its next node leads
    EXPECT_EQ(ring.queue.Remove(ring.nodes[0]), ring.nodes[2]);
    EXPECT_EQ(ring.queue.Head(), ring.nodes[2]);
    delete ring.nodes[0];
    // the last node: null and an empty queue
    EXPECT_EQ(ring.queue.Remove(ring.nodes[2]), nullptr);
    EXPECT_EQ(ring.queue.Count(), 0);
    EXPECT_EQ(ring.queue.Head(), nullptr);
    EXPECT_EQ(ring.queue.Tail(), nullptr);
    delete ring.nodes[2];
    EXPECT_EQ(ring.queue.PopFront(), nullptr);
    EXPECT_EQ(ring.queue.PopBack(), nullptr);

    Ring popped(3);
    // Popping hands the node to the caller, hence the unique_ptr; the middle node stays with the
    // queue.
    std::unique_ptr<CruizeQueneNode> back(popped.queue.PopBack());
    EXPECT_EQ(back.get(), popped.nodes[2]);
    std::unique_ptr<CruizeQueneNode> front(popped.queue.PopFront());
    EXPECT_EQ(front.get(), popped.nodes[0]);
    EXPECT_EQ(popped.queue.Head(), popped.nodes[1]);
    EXPECT_EQ(popped.queue.Count(), 1);
    // the walk moves the head back and keeps the ring
    Ring walked(3);
    // One step back from node 0 lands on node 2, because the ring closes there.
    walked.queue.ForwardRun(1);
    EXPECT_EQ(walked.queue.Head(), walked.nodes[2]);
    EXPECT_EQ(walked.queue.Count(), 3);
}

TEST(CruizeQueneTest, NodesHoldOneReferenceOnTheirData)
{
    RefPtr<IVMSDataCruiseChan> channel(IVMSDataCruiseChan::CreateObject());
    {
        // The inner scope destroys the queue before the last check on the count.
        CruizeQuene queue;
        auto* node = new CruizeQueneNode();
        node->SetData(channel.get());
        queue.PushBack(node);
        // One reference belongs to the test's RefPtr and one to the node.
        EXPECT_EQ(channel->GetRef(), 2);
        node->SetData(channel.get());
        EXPECT_EQ(channel->GetRef(), 2) << "the same object kept once";
    }
    EXPECT_EQ(channel->GetRef(), 1) << "the cleared queue released it";
}
