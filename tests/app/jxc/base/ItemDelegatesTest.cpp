// Shared item delegates: which rows get action buttons, what the status and upgrade cells draw, and that a
// click on an action reports it.
#include "base/VMSDownloadDelegate.h"
#include "base/VMSGroupTreeDelegate.h"
#include "base/VMSPlayListTreeDelegate.h"
#include "base/VMSTableDevDelegate.h"
#include "base/VMSTableSrhDelegate.h"
#include "base/VMSViewTreeDelegate.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataHIR.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/VMSDataModel.h"
#include "Plimsa/VMSPagedFilterModel.h"
#include "Plimsa/VMSTreeModel.h"

#include <QCoreApplication>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {
// The painting tests and the arithmetic for the progress bar and the editor share this size, so
// changing it moves the expected pixel counts as well.
constexpr int kCellWidth = 140;
constexpr int kCellHeight = 30;
const QColor kOnlineGreen(0x27, 0xAE, 0x60);
const QColor kOfflineGrey(0x9A, 0xA5, 0xB1);

// The cell sits at the origin, so a position in the cell is the same position in the test's
// picture. Hover is only a state flag here; no mouse is involved.
QStyleOptionViewItem Option(bool hovered = false)
{
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, kCellWidth, kCellHeight);
    option.state = QStyle::State_Enabled | (hovered ? QStyle::State_MouseOver : QStyle::State_None);
    option.fontMetrics = QFontMetrics(QFont());
    return option;
}

// Pixels of the picture near the colour (the sprite is scaled and smoothed).
int CountNear(const QImage& image, const QColor& color, int row = -1)
{
    int count = 0;
    // A negative row walks the whole picture, while a row number such as 4 limits the loop to y =
    // 4 alone.
    for (int y = row < 0 ? 0 : row; y < (row < 0 ? image.height() : row + 1); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Each channel may be off by up to 11. For kOnlineGreen, whose red is 39, a red of 28
            // to 50 is accepted, which takes in the softened pixels at the edges of a scaled icon.
            if (qAbs(pixel.red() - color.red()) < 12 && qAbs(pixel.green() - color.green()) < 12 &&
                qAbs(pixel.blue() - color.blue()) < 12)
                ++count;
        }
    }
    return count;
}

template <class Delegate>
QImage Paint(Delegate& delegate, const QModelIndex& index, const QStyleOptionViewItem& option = Option())
{
    QImage image(kCellWidth, kCellHeight, QImage::Format_ARGB32);
    // A known background: pixels the delegate leaves alone stay black and match none of the
    // colours that are counted.
    image.fill(Qt::black);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    // Painting must be finished before the picture is handed out.
    painter.end();
    return image;
}

// The action signal carries the view: the spy needs its type.
const int kViewType = qRegisterMetaType<QAbstractItemView*>();

QString Tr(const char* key)
{
    return QCoreApplication::translate("Test", key);
}

// Device rows: column 9 online status, column 10 actions, column 11 upgrade progress.
class DeviceRows : public VMSDataModel
{
public:
    // The cast is unchecked, so only device records may be inserted into this model. Columns other
    // than the status give an invalid QVariant.
    QVariant GetColumnData(IVMSData* record, int column) const override
    {
        auto* device = static_cast<IVMSDataDEV*>(record);
        if (column == VMSTableDevDelegate::kColStatus)
            return device->IsOnline();
        return QVariant();
    }
    // Twelve columns make the upgrade column, number 11, a valid index.
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 12; }
};

TEST(TableDelegatesTest, ActionsOnlyInTheActionColumnInTheirOrder)
{
    QTableView view;
    VMSTableDevDelegate dev(&view);
    VMSTableSrhDelegate srh(&view);
    QStandardItemModel model(1, 12);
    // A count of -1 stands for a null list, which is how a delegate says that the column has no
    // actions. The tip of the first entry and the icon of the last one pin both ends of the order.
    const struct
    {
        VMSDelegate* delegate;
        int column;
        int count;
        const char* firstTip;
        const char* lastIcon;
    } cases[] = {
        {&dev, 10, 6, "K0092_TipPreview", ":res/default/image/icons/dev/table/more_normal.png"},
        {&dev, 9, -1, nullptr, nullptr},
        {&dev, 11, -1, nullptr, nullptr},
        {&srh, 9, 3, "K0092_TipPreview", ":res/default/image/icons/dev/table/web_normal.png"},
        {&srh, 10, -1, nullptr, nullptr},
        {&srh, 8, -1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const QList<ActionInfo>* actions =
            c.delegate->GetIndexAction(&view, Option(), model.index(0, c.column));
        // Leaves the pass here, since the checks below would read through the null pointer.
        if (c.count < 0) {
            EXPECT_EQ(actions, nullptr) << c.column;
            continue;
        }
        ASSERT_NE(actions, nullptr) << c.column;
        ASSERT_EQ(actions->size(), c.count);
        EXPECT_EQ(actions->first().tooltip, Tr(c.firstTip));
        EXPECT_EQ(actions->last().icon, QLatin1String(c.lastIcon));
        EXPECT_EQ(actions->first().size, 20);
        EXPECT_EQ(actions->first().action, -1);
    }
}

// The state is recognised by its colour: 1 must draw green, 0 grey, and 3 neither of them.
TEST(TableDelegatesTest, StatusCellDrawsTheBandOfItsStateAndNothingForOthers)
{
    QTableView view;
    VMSTableDevDelegate delegate(&view);
    QStandardItemModel model(1, 12);
    const struct
    {
        int status;
        int green;
        int grey;
    } cases[] = {{1, 1, 0}, {0, 0, 1}, {3, 0, 0}};
    for (const auto& c : cases) {
        model.setData(model.index(0, VMSTableDevDelegate::kColStatus), c.status);
        const QImage image = Paint(delegate, model.index(0, VMSTableDevDelegate::kColStatus));
        // More than 10 matching pixels count as drawn, so a few blended pixels of the right shade
        // are not mistaken for the band.
        EXPECT_EQ(CountNear(image, kOnlineGreen) > 10, c.green == 1) << c.status;
        EXPECT_EQ(CountNear(image, kOfflineGrey) > 10, c.grey == 1) << c.status;
    }
    model.setData(model.index(0, VMSTableDevDelegate::kColStatus), 3);
    EXPECT_TRUE(VMSTableDevDelegate::StatusText(model.index(0, VMSTableDevDelegate::kColStatus)).isEmpty());
}

// Only the first device is online and only the third is marked as manually disconnected, so each
// of the three must give a different text. Paging puts the third at row 0 of its page, where
// reading source row 0 by mistake would say online.
TEST(TableDelegatesTest, ManuallyDisconnectedDeviceSaysSoOnALaterPage)
{
    DeviceRows rows;
    for (int i = 0; i < 3; ++i) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetID(i + 1);
        device->SetOnline(i == 0 ? 1 : 0);
        device->SetManualDisc(i == 2);
        // The local RefPtr lets go at the end of each pass, so the test relies on the model
        // holding a reference of its own.
        rows.OnInsert(device.get());
    }
    VMSPagedFilterModel paged;
    paged.setSourceModel(&rows);
    // Page 2 with two rows to a page: of three devices just the last is left, hence the row count
    // of 1.
    paged.SetPageInfo(2, 2);
    ASSERT_EQ(paged.rowCount(), 1);
    const QModelIndex third = paged.index(0, VMSTableDevDelegate::kColStatus);
    EXPECT_EQ(VMSTableDevDelegate::StatusText(third), Tr("K6557_Disconnect"));
    // After the page change the index named third is stale, so new indexes are taken. The second
    // device is offline without the manual mark and must therefore get the plain offline text.
    paged.SetPageInfo(1, 2);
    EXPECT_EQ(VMSTableDevDelegate::StatusText(paged.index(1, VMSTableDevDelegate::kColStatus)),
              Tr("K0429_Offline"));
    EXPECT_EQ(VMSTableDevDelegate::StatusText(paged.index(0, VMSTableDevDelegate::kColStatus)),
              Tr("K0475_Online"));
}

TEST(TableDelegatesTest, UpgradeCellTextsAndBar)
{
    // A null key means that the state has no text at all. Several states may share one text, as
    // -11 and 8 do.
    const struct
    {
        int state;
        const char* key;
    } texts[] = {{-11, "K0493_UpgPrgIdle"},
                 {8, "K0493_UpgPrgIdle"},
                 {-5, "K0496_UpgPrgError"},
                 {-4, "K0495_UpgPrgPrepare"},
                 {0, "K0494_UpgPrgSucess"},
                 {2, "K0498_UpgDownloding"},
                 {4, "K0500_UpgHasNew"},
                 {7, "K0507_UpgDownloaded"},
                 {-3, nullptr},
                 {9, nullptr}};
    for (const auto& t : texts)
        EXPECT_EQ(VMSTableDevDelegate::UpgradeText(t.state, 50), t.key ? Tr(t.key) : QString()) << t.state;
    // In state -6 the text is the percentage itself; the states above ignore the 50 passed to
    // them.
    EXPECT_EQ(VMSTableDevDelegate::UpgradeText(-6, 37), QStringLiteral("37%"));

    QTableView view;
    VMSTableDevDelegate delegate(&view);
    QStandardItemModel model(1, 12);
    const QModelIndex cell = model.index(0, VMSTableDevDelegate::kColUpgrade);
    QImage image(kCellWidth, kCellHeight, QImage::Format_ARGB32);
    QPainter painter(&image);
    // An empty object is left to the ordinary cell.
    model.setData(cell, QJsonObject());
    // The return value tells the caller whether the cell was handled; false leaves the drawing to
    // the default path.
    EXPECT_FALSE(delegate.PaintUpgradeProgress(&painter, Option(), cell));
    model.setData(cell, QJsonObject{{"state", -6}, {"percent", 37}});
    image.fill(Qt::black);
    EXPECT_TRUE(delegate.PaintUpgradeProgress(&painter, Option(), cell));
    painter.end();
    // The bar starts 5 pixels left of the cell: 37 % of the width minus the cut-off part is green.
    EXPECT_EQ(CountNear(image, Qt::green, 4), 37 * kCellWidth / 100 - 5);

    // State -3 has no text in the table above. Painted through the full paint path, it must show
    // neither the green bar nor anything white.
    model.setData(cell, QJsonObject{{"state", -3}, {"percent", 0}});
    const QImage none = Paint(delegate, cell);
    EXPECT_EQ(CountNear(none, Qt::green), 0);
    EXPECT_EQ(CountNear(none, Qt::white), 0);
}

// The rectangles come from the delegate itself, so the test holds wherever the icons are laid out,
// as long as ActionRects and editorEvent agree.
TEST(TableDelegatesTest, ClickOnAnActionReportsItsPosition)
{
    QTableView view;
    QStandardItemModel model(1, 12);
    view.setModel(&model);
    VMSTableDevDelegate delegate(&view);
    // The view pointer type must be registered before the spy is made, or the spy could not record
    // that argument of the signal.
    ASSERT_NE(kViewType, 0);
    QSignalSpy spy(&delegate, &VMSDelegate::SignalActionTriggered);
    const QModelIndex cell = model.index(0, VMSTableDevDelegate::kColAction);
    const auto rects = delegate.ActionRects(Option(), cell);
    ASSERT_EQ(rects.size(), 6);
    // First, middle and last of the six. A release alone is sent, without a press before it.
    for (int position : {0, 3, 5}) {
        QMouseEvent release(QEvent::MouseButtonRelease, rects[position].rect.center(), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(delegate.editorEvent(&release, &model, Option(), cell));
        ASSERT_EQ(spy.size(), 1);
        // takeFirst also empties the spy, which is why the count is 1 again on each pass. Argument
        // 2 is the position in the action list.
        EXPECT_EQ(spy.takeFirst().at(2).toInt(), position);
    }
}

// Each test gets a new tree of two levels: one top row with one child below it.
class TreeDelegatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.SetRoot(nullptr);
        // The temporary node lives only to the end of the statement, so the model has to keep it.
        // The stored indexes stay usable because nothing is moved or removed afterwards.
        top = model.AppendNode(QModelIndex(), Node(1).get());
        child = model.AppendNode(top, Node(2).get());
    }

    // Wraps a group record that has an ID but no name in a tree node; the editor test counts on
    // the missing name.
    RefPtr<IVMSDataHIR> Node(uint32_t id)
    {
        RefPtr<IVMSDataGRP> group(IVMSDataGRP::CreateObject());
        group->SetID(id);
        RefPtr<IVMSDataHIR> node(IVMSDataHIR::CreateObject());
        node->SetData(group.get());
        return node;
    }

    VMSTreeModel model;
    QModelIndex top;
    QModelIndex child;
};

TEST_F(TreeDelegatesTest, ActionsOnlyOnHoveredRowsOfTheirLevel)
{
    VMSGroupTreeDelegate group;
    VMSViewTreeDelegate views;
    VMSPlayListTreeDelegate playList;
    // The delegates answer differently for a row without actions: the group delegate gives null on
    // a hovered child, the view delegate an empty list. The play list delegate is the one here
    // that offers an action on child rows.
    const struct
    {
        VMSDelegate* delegate;
        bool topLevel;
        bool hovered;
        int count; // -1: no list at all
    } cases[] = {
        {&group, true, true, 2},     {&group, true, false, -1},    {&group, false, true, -1},
        {&views, true, true, 3},     {&views, true, false, -1},    {&views, false, true, 0},
        {&playList, false, true, 1}, {&playList, true, false, -1},
    };
    for (const auto& c : cases) {
        const QList<ActionInfo>* actions =
            c.delegate->GetIndexAction(nullptr, Option(c.hovered), c.topLevel ? top : child);
        if (c.count < 0) {
            EXPECT_EQ(actions, nullptr) << c.delegate->metaObject()->className() << c.topLevel << c.hovered;
            continue;
        }
        ASSERT_NE(actions, nullptr) << c.delegate->metaObject()->className();
        EXPECT_EQ(actions->size(), c.count) << c.delegate->metaObject()->className();
    }
    // The switch outranks hovering: the same top row gave three actions in the table above.
    views.SetShowAction(false);
    EXPECT_EQ(views.GetIndexAction(nullptr, Option(true), top), nullptr);
    EXPECT_EQ(playList.GetIndexAction(nullptr, Option(true), top)->first().size, 13);
}

TEST_F(TreeDelegatesTest, ViewTreeReleaseTriggersTheActionUnderTheCursorAndEditorSignals)
{
    VMSViewTreeDelegate delegate;
    ASSERT_NE(kViewType, 0);
    QSignalSpy actions(&delegate, &VMSDelegate::SignalActionTriggered);
    // The option must be the hovered one, here and in the event below, because without hover this
    // delegate has no actions.
    const auto rects = delegate.ActionRects(Option(true), top);
    ASSERT_EQ(rects.size(), 3);
    QMouseEvent release(QEvent::MouseButtonRelease, rects[2].rect.center(), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    EXPECT_TRUE(delegate.editorEvent(&release, &model, Option(true), top));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions.first().at(2).toInt(), 2);

    QWidget parent;
    QWidget* editor = delegate.createEditor(&parent, Option(), top);
    auto* edit = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(edit, nullptr);
    // The editor takes a third of the cell: 140 / 3 is 46 in whole pixels.
    EXPECT_EQ(edit->width(), kCellWidth / 3);
    QSignalSpy editing(&delegate, &VMSViewTreeDelegate::SignalEditing);
    QSignalSpy edited(&delegate, &VMSViewTreeDelegate::SignalEdited);
    delegate.setEditorData(edit, top);
    // The node's group was never given a name, so there is nothing to fill in.
    EXPECT_TRUE(edit->text().isEmpty());
    edit->setText(QStringLiteral("Lobby"));
    // Emitted by hand, since the editor has no keyboard focus that could end the editing. Both
    // signals must follow exactly once, with the typed text carried by the first.
    emit edit->editingFinished();
    ASSERT_EQ(editing.size(), 1);
    EXPECT_EQ(editing.first().at(0).toString(), QStringLiteral("Lobby"));
    EXPECT_EQ(edited.size(), 1);
}

TEST(DownloadDelegateTest, FixedRowSizeAndTemplateCarriesItsUserData)
{
    VMSDownloadDelegate delegate;
    // The size holds even for an invalid index, so it depends on no row data.
    EXPECT_EQ(delegate.sizeHint(Option(), QModelIndex()), QSize(360, 100));
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    // Adding the widgets to the layout makes them children of the row, which deletes them with
    // itself.
    layout->addWidget(new QPushButton(QStringLiteral("Stop")));
    layout->addWidget(new QLabel(QStringLiteral("clip.mp4")));
    delegate.SetTemplateWidget(&row);
    QStandardItemModel model(1, 1);
    Paint(delegate, model.index(0, 0));
    Paint(delegate, model.index(0, 0));
    // one user data under its id, reused by the second paint
    DownLoadUserData* data = VMSDownloadDelegate::UserDataOf(&row);
    ASSERT_NE(data, nullptr);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    EXPECT_EQ(row.userData(DownLoadUserData::kUserDataId), data);
    QT_WARNING_POP
    Paint(delegate, model.index(0, 0));
    // The same pointer after one more paint shows that the data was kept and not created anew.
    EXPECT_EQ(VMSDownloadDelegate::UserDataOf(&row), data);
    QMouseEvent move(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The move is reported as not consumed, although it has already changed the cursor.
    EXPECT_FALSE(delegate.editorEvent(&move, &model, Option(), model.index(0, 0)));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    // The override cursor is an application-wide stack, so what the delegate pushed is popped here
    // or later tests would still see it.
    QApplication::restoreOverrideCursor();
}
} // namespace

// The focused row of a group tree gets a red frame; its name stays readable inside it.
TEST_F(TreeDelegatesTest, TheFocusedGroupRowIsFramedNotCovered)
{
    VMSGroupTreeDelegate delegate;
    QStyleOptionViewItem option = Option();
    option.state |= QStyle::State_HasFocus;
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        delegate.drawFocus(&painter, option, option.rect);
    }
    EXPECT_EQ(QColor(image.pixel(0, kCellHeight / 2)), QColor(Qt::red)) << "the frame";
    EXPECT_EQ(QColor(image.pixel(kCellWidth - 1, kCellHeight / 2)), QColor(Qt::red));
    // The centre, at (70, 15), keeps the white background: a filled rectangle would have hidden
    // the name.
    EXPECT_EQ(QColor(image.pixel(kCellWidth / 2, kCellHeight / 2)), QColor(Qt::white)) << "the inside";
}

// A hovered group row shows its delete and edit icons at its right end and keeps its name beside them.
TEST_F(TreeDelegatesTest, AHoveredGroupRowKeepsItsName)
{
    VMSGroupTreeDelegate delegate;
    QStandardItemModel names;
    names.appendRow(new QStandardItem(QStringLiteral("Default group")));
    // Returns only the left half, columns 0 to 69. Icons at the right end fall outside it, so
    // whatever differs between two results lies in the area of the name.
    const auto painted = [&](bool hovered) {
        QImage image(kCellWidth, kCellHeight, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, Option(hovered), names.index(0, 0));
        return image.copy(0, 0, kCellWidth / 2, kCellHeight);
    };
    const QImage plain = painted(false);
    QImage blank(plain.size(), plain.format());
    blank.fill(Qt::white);
    // Rules out an empty success: if no name were drawn at all, the hovered and plain halves could
    // match simply by both being white.
    EXPECT_NE(plain, blank) << "the name is drawn";
    EXPECT_EQ(painted(true), plain) << "the same name, icons only at the right end";
}
