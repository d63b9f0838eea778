// Every kind of place where a name from a device, a server or a file becomes a tool tip, hovered with the
// mouse: the tip is the plain-text label the application's guard makes it, and shows the name as it
// stands, neither read as markup nor escaped.
#include "base/PlainToolTip.h"
#include "group/GroupDataModel.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "lpr/tile/LprView.h"
#include "playback/filetree/RecordFileTreeView.h"
#include "ptz/PtzModels.h"
#include "ptz/PtzRecords.h"
#include "settings/config/AlarmConfig.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSDataHIR.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/PlainTextGuard.h"
#include "Plimsa/VMSTreeModel.h"
#include "Plimsa/autoFitLabel.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
constexpr int kWaitMs = 5000;
// markup, an entity and a picture tag that would load a file if it were read as markup
const QString kName = QStringLiteral("<b>Gate</b> &amp; <img src=\"/etc/hosts\"> north yard, lane 12");

QLabel* ShownToolTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel*>(widget);
    }
    return nullptr;
}

// A place to hover: the widget that holds the tip and the point in it.
struct Hover
{
    std::shared_ptr<QWidget> window;
    QWidget* target = nullptr;
    QPoint at;
};

Hover InView(std::shared_ptr<QAbstractItemView> view, const QModelIndex& index)
{
    view->resize(600, 200);
    view->show();
    const QPoint at = view->visualRect(index).center();
    return {view, view->viewport(), at};
}

Hover PlaybackFileTree()
{
    auto tree = std::make_shared<RecordFileTreeView>();
    CJXFileDescList files;
    files.AddCopy(CJXFileDesc());
    tree->SetRecordFiles(&files, kName);
    return InView(tree, tree->Model()->index(0, 0));
}

Hover ChannelTree()
{
    auto tree = std::make_shared<QTreeView>();
    auto* model = new VMSTreeModel(tree.get());
    model->SetRoot(nullptr, false);
    RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
    group->SetID(1);
    group->SetName(kName);
    RefPtr<IVMSDataHIR> node(IVMSDataHIR::CreateObject());
    node->SetData(group.get());
    model->AppendNode(QModelIndex(), node.get());
    tree->setModel(model);
    return InView(tree, model->index(0, 0));
}

Hover GroupItems()
{
    auto table = std::make_shared<QTableView>();
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    RefPtr<IVMSDataGRPVideoItem> item(IVMSDataGRPVideoItem::CreateObject());
    item->SetName(kName);
    item->SetChnIndex(1);
    rows->Add(item.get());
    auto* model = new GroupDataModel(rows.get(), table.get());
    table->setModel(model);
    table->setColumnWidth(GroupDataModel::ColName, 300);
    return InView(table, model->index(0, GroupDataModel::ColName));
}

Hover PtzPresets()
{
    auto table = std::make_shared<QTableView>();
    auto* model = new PTZDataModel(table.get());
    RefPtr<IVMSList> rows(IVMSList::CreateObject());
    RefPtr<IVMSDataPTZ> preset(IVMSDataPTZ::CreateObject());
    preset->SetPtzNumber(1);
    preset->SetPtzName(kName.toUtf8());
    rows->Add(preset.get());
    model->SetupModelData(rows.get());
    table->setModel(model);
    table->setColumnWidth(1, 300);
    return InView(table, model->index(0, 1));
}

Hover AlarmSounds()
{
    auto table = std::make_shared<QTableView>();
    auto* model = new AlarmModel(0, AlarmConfig::ColCount, table.get());
    model->appendRow({new QStandardItem(QStringLiteral("1")), new QStandardItem(kName),
                      new QStandardItem(kName), new QStandardItem(QString())});
    table->setModel(model);
    table->setColumnWidth(AlarmConfig::ColType, 300);
    return InView(table, model->index(0, AlarmConfig::ColType));
}

// a row that sets its name as the item's tool tip, as the event and picture lists do
Hover ItemRow()
{
    auto table = std::make_shared<QTableWidget>(1, 1);
    auto* item = new QTableWidgetItem(kName);
    item->setToolTip(PlainToolTip(kName));
    table->setItem(0, 0, item);
    table->setColumnWidth(0, 300);
    return InView(table, table->model()->index(0, 0));
}

Hover PlateTileList()
{
    auto tile = std::make_shared<LprView>();
    tile->resize(270, 180);
    tile->show();
    tile->SetListLabelShown(true);
    RefPtr<LprInfoSnapshot> snapshot(new LprInfoSnapshot());
    snapshot->listText = kName;
    tile->SetSnapshot(snapshot.get());
    auto* line = tile->findChild<QLabel*>(QStringLiteral("labAlarm"));
    return {tile, line, line->rect().center()};
}

Hover CutLabel()
{
    auto window = std::make_shared<QWidget>();
    auto* label = new autoFitLabel(window.get());
    label->resize(60, 20);
    label->setText(kName);
    window->resize(100, 40);
    window->show();
    return {window, label, label->rect().center()};
}
} // namespace

TEST(ToolTipsTest, EveryPlaceShowsAnOutsideNameAsItStands)
{
    // as the application object does at start
    ZODUD::PlainTextGuard::Install();
    const struct
    {
        const char* place;
        std::function<Hover()> make;
    } places[] = {
        {"playback file tree", PlaybackFileTree},
        {"channel tree", ChannelTree},
        {"group items", GroupItems},
        {"PTZ presets", PtzPresets},
        {"alarm sounds", AlarmSounds},
        {"item row", ItemRow},
        {"plate tile's list line", PlateTileList},
        {"cut label", CutLabel},
    };
    for (const auto& place : places) {
        Hover hover = place.make();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(hover.window.get())) << place.place;
        // the mouse comes to rest on the name
        QTest::mouseMove(hover.target, hover.at - QPoint(4, 0));
        QTest::mouseMove(hover.target, hover.at);
        ASSERT_TRUE(QTest::qWaitFor([] { return ShownToolTip() != nullptr; }, kWaitMs)) << place.place;
        const QLabel* tip = ShownToolTip();
        EXPECT_EQ(tip->textFormat(), Qt::PlainText) << place.place;
        EXPECT_EQ(tip->text(), kName) << place.place;
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return ShownToolTip() == nullptr; }, kWaitMs)) << place.place;
    }
}
