/*
 * Exercises a tree model over reference-counted records, and the drag data a view makes from its
 * rows. The fixture fills the model with three group records and keeps its own references to them.
 * The tests then append, replace, swap and remove nodes, comparing the shown names with indexes,
 * return values and emitted signals. The last test puts the model behind a view and reads the
 * dragged JSON back into a message.
 */
#include "Plimsa/DragableTreeView.h"
#include "Plimsa/JXCDragDropMessage.h"
#include "Plimsa/VMSTreeModel.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataHIR.h"
#include "JXBase/RefPtr.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {
RefPtr<IVMSDataGRP> MakeGroup(uint32_t id, const QString& name)
{
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetID(id);
    group->SetName(name);
    return group;
}

// Callers hand the raw pointer of this temporary to the model, so a node outlives that statement
// only through a reference taken on the model's side.
RefPtr<IVMSDataHIR> MakeNode(IVMSData* record)
{
    RefPtr<IVMSDataHIR> node(IVMSDataHIR::CreateObject());
    node->SetData(record);
    return node;
}

class TreeModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.SetRoot(nullptr, false);
        // Ids start at 1 and rows at 0, so groups[1] has id 2 and is shown in row 1; the tests
        // index rows and records by this rule.
        for (uint32_t id = 1; id <= 3; ++id) {
            groups.push_back(MakeGroup(id, QStringLiteral("group %1").arg(id)));
            model.AppendNode(QModelIndex(), MakeNode(groups.back().get()).get());
        }
    }

    QStringList TopNames() const
    {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.index(row, 0).data().toString();
        return names;
    }

    VMSTreeModel model;
    std::vector<RefPtr<IVMSDataGRP>> groups;
};
} // namespace

TEST_F(TreeModelTest, AppendShowsNamesAndRecordAddressAtRole256)
{
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(TopNames(), QStringList({"group 1", "group 2", "group 3"}));
    const QModelIndex second = model.index(1, 0);
    // The role carries the record's address as an integer, so the pointer is converted before
    // comparing.
    EXPECT_EQ(second.data(256).value<qint64>(), reinterpret_cast<qintptr>(groups[1].get()));
    EXPECT_EQ(model.data(second), groups[1].get());
    EXPECT_TRUE(model.flags(second) & Qt::ItemIsDragEnabled);
    EXPECT_EQ(model.GetRoot(true)->ChildCount(), 3);
    // Nodes appended on the root itself show after a refresh.
    RefPtr<IVMSDataGRP> direct = MakeGroup(4, QStringLiteral("group 4"));
    // This append goes to the root and not through the model, so the row count is checked only
    // after Refresh, which announces the change as one model reset.
    model.GetRoot(true)->AppendChild(MakeNode(direct.get()).get());
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.Refresh();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    model.RemoveNode(direct.get(), QModelIndex());

    // A child row under the second group: parent and index by record agree.
    RefPtr<IVMSDataGRP> child = MakeGroup(10, QStringLiteral("child"));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    const QModelIndex childIndex = model.AppendNode(second, MakeNode(child.get()).get());
    ASSERT_TRUE(childIndex.isValid());
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.parent(childIndex), second);
    EXPECT_EQ(model.index(child.get(), QModelIndex()), childIndex);
    EXPECT_EQ(model.NodeByIndex(childIndex)->GetData(), child.get());
}

TEST_F(TreeModelTest, ReplaceByNewNodeAndSwapWithShownNode)
{
    RefPtr<IVMSDataGRP> renamed = MakeGroup(2, QStringLiteral("renamed"));
    IVMSDataHIR* shown = model.NodeByIndex(model.index(1, 0));
    ASSERT_TRUE(model.ReplaceNode(shown, MakeNode(renamed.get()).get(), QModelIndex()));
    EXPECT_EQ(TopNames(), QStringList({"group 1", "renamed", "group 3"}));

    // A node already shown under the same parent swaps places, so a sort can walk position by position.
    QPersistentModelIndex first(model.index(0, 0));
    IVMSDataHIR* last = model.NodeByIndex(model.index(2, 0));
    ASSERT_TRUE(model.ReplaceNode(model.NodeByIndex(first), last, QModelIndex()));
    EXPECT_EQ(TopNames(), QStringList({"group 3", "renamed", "group 1"}));
    // The persistent index follows its node and not its position: group 1 went from row 0 to row
    // 2.
    EXPECT_EQ(first.row(), 2);
    EXPECT_EQ(model.rowCount(), 3);
}

TEST_F(TreeModelTest, RemoveByRecordByNodeAndClear)
{
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    EXPECT_TRUE(model.RemoveNode(groups[0].get(), QModelIndex()));
    EXPECT_EQ(TopNames(), QStringList({"group 2", "group 3"}));
    // The record has no row any more, so a second removal reports false and adds nothing to the
    // signal count below.
    EXPECT_FALSE(model.RemoveNode(groups[0].get(), QModelIndex()));

    EXPECT_TRUE(model.RemoveNode(model.NodeByIndex(model.index(1, 0))));
    EXPECT_EQ(TopNames(), QStringList({"group 2"}));

    // A node of another tree is not removed.
    RefPtr<IVMSDataHIR> stray = MakeNode(groups[2].get());
    EXPECT_FALSE(model.RemoveNode(stray.get()));

    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    // One removal by record, one by node, and one from Clear for the single row left; the two
    // refused calls emit nothing.
    EXPECT_EQ(removed.count(), 3);
    // Records stay alive with their owners.
    EXPECT_EQ(groups[0]->GetRef(), 1);
}

namespace {
// Supplies the message that the base view's CreateDragMimeData turns into MIME data.
class GroupDragView : public DragableTreeView
{
public:
    JXCDragDropMessage* GenerateDragMessage(const QModelIndex& index) override
    {
        // The cast holds only while the view is given a VMSTreeModel, as the test below does.
        auto* model = static_cast<VMSTreeModel*>(this->model());
        IVMSData* record = model->data(index);
        if (!record)
            return nullptr;
        auto* message = new JXCDragDropMessage();
        message->SetSourceType(0);
        message->SetIDs({record->GetID()});
        // Nothing here keeps the new message, so ownership passes to the caller.
        return message;
    }
};
} // namespace

TEST_F(TreeModelTest, DragCarriesMessageJsonAsTextAndCustomType)
{
    GroupDragView view;
    view.setModel(&model);
    // Row 2 shows the group with id 3, the id expected in the message read back below.
    std::unique_ptr<QMimeData> mime(view.CreateDragMimeData(model.index(2, 0)));
    ASSERT_TRUE(mime);
    const QByteArray custom = mime->data(QString::fromLatin1(JXCDragDropMessage::kMimeType));
    EXPECT_EQ(mime->text().toUtf8(), custom);

    RefPtr<JXCDragDropMessage> read(new JXCDragDropMessage());
    ASSERT_EQ(read->LoadJsonString(custom), 0);
    EXPECT_EQ(read->GetSoruceType(), 0);
    EXPECT_EQ(read->GetIDs(), QList<uint32_t>({3}));

    EXPECT_EQ(view.CreateDragMimeData(QModelIndex()), nullptr);
    DragableTreeView plain;
    plain.setModel(&model);
    // The row is valid and has a record, but without the override there is no message and so no
    // drag data.
    EXPECT_EQ(plain.CreateDragMimeData(model.index(0, 0)), nullptr);
}
