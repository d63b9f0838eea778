/*
 * Drives dialogs and controls through mouse clicks, direct calls and the event loop, and checks
 * the state they end in. Dialogs are opened with ShowModeless, so exec returns at once and the
 * test can go on to click their buttons. Answers that come from a worker thread or a pop-up are
 * waited for with a running event loop, since a blocked GUI thread would never receive them. The
 * DesktopOpener handler and the DlgRightBottomMessage instance are shared by the whole process, so
 * the tests that set them up also clear them.
 */
#include "Plimsa/BusyLoading.h"
#include "Plimsa/CAboutDlg.h"
#include "Plimsa/CLogout.h"
#include "Plimsa/ComboBox.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/DlgRightBottomMessage.h"
#include "Plimsa/FolderMessageBox.h"
#include "Plimsa/PasswordEdit.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/TableWidget.h"
#include "Plimsa/TreeComboBox.h"
#include "Plimsa/UxEvent.h"
#include "Plimsa/autoFitLabel.h"

#include "Dovrel/IVMSDataDEV.h"
#include "JXBase/RefPtr.h"

#include <QApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QStandardItemModel>
#include <QTest>
#include <QThread>
#include <QTreeView>
#include <gtest/gtest.h>

#include <atomic>

TEST(LibraryWidgetTest, UxEventReleasesARecordNobodyTook)
{
    RefPtr<IVMSData> device(VMSCreateObject(VMS_OBJ_DEV));
    device->AddRef(); // the poster's reference
    {
        // The event takes over the poster's reference. Nobody calls SetData here, so its
        // destructor at the end of the block has to give that reference back, and the count goes
        // from 2 to 1.
        UxEvent lost(UxEvent::kTypeRecord, device.get());
        EXPECT_EQ(lost.type(), QEvent::Type(1));
    }
    EXPECT_EQ(device->GetRef(), 1);

    device->AddRef();
    UxEvent taken(UxEvent::kTypeRecord, device.get());
    IVMSData* record = taken.GetData();
    // Clearing the pointer moves the reference to the taker, who then releases it. Without this
    // step the event's destructor would release it a second time and eat into the RefPtr's own
    // reference.
    taken.SetData(nullptr);
    record->Release();
    EXPECT_EQ(device->GetRef(), 1);
}

// A form's name label elides only while its column is too narrow: once the form is wide again it shows the
// whole text (an elided text used to become the label's size hint, and the column never grew back).
TEST(LibraryWidgetTest, AFittedLabelShowsItsWholeTextWhereThereIsRoom)
{
    QWidget form;
    auto* grid = new QGridLayout(&form);
    auto* label = new autoFitLabel(&form);
    label->setText(QStringLiteral("Recording file duration"));
    grid->addWidget(label, 0, 0);
    grid->addWidget(new QLineEdit(&form), 0, 1);
    // The empty third column takes all spare width, so the label's column grows no further than
    // its size hint asks. That is what makes a size hint computed from elided text visible as a
    // failure.
    grid->setColumnStretch(2, 1);
    // Narrow and wide come twice, so the label must recover after it has been elided and not
    // merely start out whole.
    const struct
    {
        int width;
        bool whole;
    } widths[] = {{90, false}, {700, true}, {90, false}, {700, true}};
    form.show();
    for (const auto& w : widths) {
        form.resize(w.width, 60);
        // The first pass handles the resize, activate() forces the grid to lay out again, and the
        // second pass delivers the events which that layout posted.
        QApplication::processEvents();
        grid->activate();
        QApplication::processEvents();
        // text() returns what is displayed and fullText() what was set; they differ exactly while
        // the label is elided, and the tool tip is filled in that same state.
        EXPECT_EQ(label->text() == label->fullText(), w.whole)
            << w.width << " [" << label->text().toStdString() << "]";
        EXPECT_EQ(label->toolTip().isEmpty(), w.whole) << w.width;
    }
}

TEST(LibraryWidgetTest, ComboBoxAnswersRole256WithTheLocationValue)
{
    ComboBox box;
    box.addItem(QStringLiteral("Left"));
    // Item 0 gets its value under kLocationRole, item 1 as the user data of addItem. Both are read
    // back through Qt::UserRole, whose number is 256.
    box.setItemData(0, 7, ComboBox::kLocationRole);
    box.addItem(QStringLiteral("Right"), 3);
    EXPECT_EQ(box.itemData(0, Qt::UserRole).toInt(), 7);
    EXPECT_EQ(box.itemData(1, Qt::UserRole).toInt(), 3);
}

TEST(LibraryWidgetTest, TableWidgetHeaderChecksRowsAndFollowsThem)
{
    TableWidget table;
    table.createColumn(QString(), 200);
    table.createColumn(QStringLiteral("Name"), 120);
    EXPECT_EQ(table.columnCount(), 2);
    EXPECT_EQ(table.columnWidth(0), 200);
    // These references keep the records alive while the pointers returned by the table are
    // compared with them.
    std::vector<RefPtr<IVMSData>> records;
    for (int row = 0; row < 2; ++row) {
        table.insertRow(row);
        records.emplace_back(VMSCreateObject(VMS_OBJ_DEV));
        table.SetItemData(row, records.back().get());
    }
    EXPECT_EQ(table.GetItemData(1), records[1].get());

    QSignalSpy selection(&table, &TableWidget::rowSelectionChanged);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    // A header view receives its mouse events in the viewport, so the click goes there, at the
    // middle of the check box.
    QTest::mouseClick(table.GetHeader()->viewport(), Qt::LeftButton, {},
                      table.GetHeader()->CheckBoxRect().center());
    ASSERT_EQ(selection.count(), 1);
    // Row -1 stands for all rows: one click on the header gives one signal, not one for each row.
    EXPECT_EQ(selection.at(0).at(0).toInt(), -1);
    EXPECT_EQ(table.item(1, 0)->checkState(), Qt::Checked);

    table.item(0, 0)->setCheckState(Qt::Unchecked);
    // With one of two rows unchecked the header shows 1, which is Qt::PartiallyChecked.
    EXPECT_EQ(table.GetHeader()->checkedState(), 1);
}

TEST(LibraryWidgetTest, ExitNeedsTheVerifiedPasswordWhenAsked)
{
    CLogout logout;
    logout.SetLogoutNeedPassword(true);
    logout.exec(ZODUD::ShowModeless);
    logout.OnConfirm(); // no verifier: refused
    EXPECT_EQ(logout.result(), 0);
    EXPECT_FALSE(logout.GetErrorText().isEmpty());

    // The check is made on the GUI thread and run on a worker; the dialog answers once it is back.
    std::atomic<bool> checkedOnGuiThread{false};
    // The outer lambda only prepares the check; the inner one does the work. The password is
    // captured by value because the inner lambda runs after the outer call has returned. The flag
    // is atomic because the worker writes it and this thread reads it.
    logout.SetPasswordVerifier([&checkedOnGuiThread](const QString& password) -> CLogout::PasswordCheck {
        return [&checkedOnGuiThread, password]() {
            checkedOnGuiThread = QThread::currentThread() == qApp->thread();
            return password == QLatin1String("Secret#2024");
        };
    });
    // The wrong password comes first on the same dialog, so the second round also proves that a
    // refusal leaves it usable.
    for (const char* typed : {"wrong", "Secret#2024"}) {
        SCOPED_TRACE(typed);
        logout.GetPasswordEdit()->setText(QLatin1String(typed));
        QTest::mouseClick(logout.GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
        EXPECT_TRUE(ZODUD::BusyLoading::IsBusy(&logout)) << "answered before the worker ran the check";
        // qWaitFor keeps the event loop running, which lets the worker's answer reach the dialog.
        EXPECT_TRUE(QTest::qWaitFor([&logout]() { return !ZODUD::BusyLoading::IsBusy(&logout); }, 10000));
        EXPECT_FALSE(checkedOnGuiThread);
    }
    EXPECT_EQ(logout.result(), 1);
    EXPECT_FALSE(logout.isVisible());

    // A wrong password keeps the dialog open with its error and an empty field.
    CLogout again;
    again.SetLogoutNeedPassword(true);
    again.SetPasswordVerifier(
        [](const QString&) -> CLogout::PasswordCheck { return []() { return false; }; });
    again.exec(ZODUD::ShowModeless);
    again.GetPasswordEdit()->setText(QStringLiteral("guess"));
    QTest::mouseClick(again.GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&again]() { return !again.GetErrorText().isEmpty(); }, 10000));
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(again.result(), 0);
    EXPECT_TRUE(again.GetPasswordEdit()->text().isEmpty());

    // With no password asked for, OnConfirm accepts at once and needs no verifier.
    CLogout plain;
    plain.exec(ZODUD::ShowModeless);
    plain.OnConfirm();
    EXPECT_EQ(plain.result(), 1);
}

TEST(LibraryWidgetTest, SmallDialogs)
{
    FolderMessageBox box(QStringLiteral("saved"), QStringLiteral("/nonexistent/folder"));
    EXPECT_EQ(box.GetText(), "saved");
    EXPECT_FALSE(box.OpenFolder());

    CAboutDlg about;
    // The result of the check is handed to onCheckFinished directly, so the test does not wait for
    // a signal.
    about.onCheckFinished(about.CheckUpgrade(nullptr));
    EXPECT_FALSE(about.GetUpgradeText().isEmpty());

    DlgRightBottomMessage::GetInstance()->ShowMessage(QStringLiteral("t"), QStringLiteral("text"), 0);
    EXPECT_EQ(DlgRightBottomMessage::GetInstance()->GetText(), "text");
    DlgRightBottomMessage::ReleaseDlgRigthBottomMessage();
    // HasInstance is asked last because GetInstance would have to supply an instance again.
    EXPECT_FALSE(DlgRightBottomMessage::HasInstance());
}

TEST(LibraryWidgetTest, TheFolderBoxOpensItsFolderThroughTheDesktopOpener)
{
    QList<QUrl> opened;
    // Collects the URLs in place of the desktop and reports success, so no file manager opens
    // during the test.
    DesktopOpener::SetHandler([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    // a folder name a shell would read as two commands is only ever a URL here
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("a&b;echo x|y"));
    // The folder has to exist, since a path that is not there is refused before the handler is
    // reached.
    ASSERT_TRUE(QDir().mkpath(folder));
    FolderMessageBox box(QStringLiteral("saved"), folder);
    box.exec(ZODUD::ShowModeless);
    QTest::mouseClick(box.GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(folder));
    EXPECT_FALSE(box.isVisible());
    // a file that is not there is not handed on
    EXPECT_FALSE(DesktopOpener::OpenLocal(root.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_EQ(opened.size(), 1);
    // The handler refers to the local list, so it is removed before that list goes out of scope.
    DesktopOpener::SetHandler({});
}

TEST(LibraryWidgetTest, TreeComboBoxPicksAChildRow)
{
    QStandardItemModel model;
    auto* plans = new QStandardItem(QStringLiteral("Plans"));
    plans->appendRow(new QStandardItem(QStringLiteral("Night")));
    model.appendRow(plans);
    TreeComboBox box;
    box.setModel(&model);
    QSignalSpy changed(&box, &TreeComboBox::SignalCurrentChanged);
    // The inner index is the top row "Plans" and the outer one its first child "Night", so the
    // selected row lies below the root.
    box.SetCurrentIndex(model.index(0, 0, model.index(0, 0)));
    EXPECT_EQ(box.currentText(), "Night");
    EXPECT_EQ(box.CurrentModelIndex(), model.index(0, 0, model.index(0, 0)));
    EXPECT_EQ(changed.count(), 1);
}

TEST(LibraryWidgetTest, TreeComboBoxTakesAChildRowClickedInItsPopup)
{
    // Both parents have one child at row 0. A box that remembered only the row number could not
    // tell "Night" from "Gates", so the click goes to the child of the second parent.
    QStandardItemModel model;
    auto* plans = new QStandardItem(QStringLiteral("Plans"));
    plans->appendRow(new QStandardItem(QStringLiteral("Night")));
    auto* tasks = new QStandardItem(QStringLiteral("Tasks"));
    auto* gates = new QStandardItem(QStringLiteral("Gates"));
    gates->setData(QStringLiteral("7,3329"), Qt::UserRole + 1);
    tasks->appendRow(gates);
    model.appendRow(plans);
    model.appendRow(tasks);
    TreeComboBox box;
    box.setModel(&model);
    box.resize(200, 28);
    box.show();
    QSignalSpy changed(&box, &TreeComboBox::SignalCurrentChanged);
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, box.rect().center());
    QTreeView* list = box.GetTreeView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // the pop-up takes no release until a double-click's time has passed since it opened
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex row = model.index(0, 0, model.index(1, 0));
    const QRect entry = list->visualRect(row);
    // The point lies at most 12 pixels into the entry and never past its middle: an entry 100 wide
    // is hit at 12, one 10 wide at 5.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(entry.left() + qMin(entry.width() / 2, 12), entry.center().y()));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box.currentText(), "Gates");
    EXPECT_EQ(box.currentData(Qt::UserRole + 1).toString(), "7,3329");
    EXPECT_EQ(box.CurrentModelIndex(), row);
    EXPECT_GE(changed.count(), 1);
}
