// The face database page against two simulated cameras: databases made from the tree, pictures added by the
// editor, an edit that keeps what the operator did not touch, paging that keeps its filter, a device switch
// that leaves no picture of the other device to act on, and an export that reads back (with Python's csv
// module) as the database.
#include "FaceDbFixture.h"

#include "support/JpegPacket.h"
#include "support/PaintedTexts.h"
#include "support/TestPaths.h"
#include "support/WidgetClicks.h"

#include "../../shell/program/RowIcons.h"

#include "face/database/AddFaceList.h"
#include "Plimsa/TableHeaderView.h"
#include "face/database/AddFaceWidget.h"
#include "face/database/FaceText.h"
#include "face/realtime/FacePictureWidget.h"
#include "face/database/FaceListModels.h"
#include "face/database/FaceListTree.h"
#include "face/database/FaceListWidget.h"

#include "ZOZizIRI/CgiFaceCommands.h"
#include "face/database/FacePictureListManager.h"
#include "face/database/FacePictureRules.h"

#include "base/FileChoosers.h"
#include "base/VMSAppEvent.h"
#include "shell/AppStyleSheet.h"

#include "Plimsa/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QToolButton>
#include <QListWidget>

namespace {
using FacePictureRules::Text;

// Finds a database under the first device of the tree by its name. An item reads like "Staff(1)",
// the name and its picture count, so the opening bracket is part of the match: "Staff" does not
// find "Staff2(0)". The index is invalid when nothing matches.
QModelIndex ListItem(FaceListWidget& page, const QString& name)
{
    FaceListTreeModel* model = page.TreeModel();
    const QModelIndex device = model->index(0, 0);
    for (int row = 0; row < model->rowCount(device); ++row) {
        const QModelIndex item = model->index(row, 0, device);
        if (item.data().toString().startsWith(name + QLatin1Char('(')))
            return item;
    }
    return QModelIndex();
}

// Reads a database straight from the camera in a session of its own, so a test can compare the
// page with what the device really holds.
std::vector<FacePictureInfo> Stored(int device, int32_t list)
{
    std::vector<FacePictureInfo> pictures;
    FaceDbFixture::OnDevice(device, [&](JXCGIHANDLE handle) {
        FacePicQueryCond cond;
        cond.faceListId = list;
        JXCGIGetHandleForPictureQuery(handle, cond);
        // Asks for 100 records at a time until a request fails or comes back empty. With 30
        // pictures the first request brings all 30, and the second, from 100 on, brings none and
        // ends the loop.
        for (int first = 0;; first += 100) {
            FacePicPageRequest request;
            request.queryHandle = cond.queryHandle;
            request.first = first;
            request.count = 100;
            // The records come without their picture bytes; the callers look at texts, states and
            // counts.
            request.withPictures = 0;
            FacePicQueryResult result;
            if (JXCGIQueryPictureByHandle(handle, request, result) != 0 || result.pictures.empty())
                break;
            pictures.insert(pictures.end(), result.pictures.begin(), result.pictures.end());
        }
        return 0;
    });
    return pictures;
}

// What a Python script prints for one argument; its errors go to the failure message.
QString Python(const QString& script, const QString& argument)
{
    QProcess python;
    // The script and the argument are passed as separate items with no shell between, so blanks
    // and quotes in them need no escaping. The script finds the argument as sys.argv[1].
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, argument});
    EXPECT_TRUE(python.waitForFinished(20000));
    const QByteArray errors = python.readAllStandardError();
    // Any output on the error channel fails the test, which catches a script that raised an
    // exception.
    EXPECT_TRUE(errors.isEmpty()) << errors.constData();
    return QString::fromUtf8(python.readAllStandardOutput());
}

// Makes an empty, non-dynamic database on the camera and returns the id the device call wrote into
// the record.
int32_t MakeList(int device, const std::string& name)
{
    FaceListInfo info;
    info.name = name;
    FaceDbFixture::OnDevice(device, [&](JXCGIHANDLE handle) { return JXCGIAddFaceList(handle, info); });
    return info.id;
}

void AddPeople(int device, int32_t list, const QStringList& names)
{
    // Everyone gets the same picture. It is made outside the session because the records refer to
    // its bytes and do not keep them, so it must live until the last add has returned.
    const QByteArray face = FaceDbFixture::FaceJpeg(7);
    FaceDbFixture::OnDevice(device, [&](JXCGIHANDLE handle) {
        for (const QString& name : names) {
            FacePictureInfo info = FaceDbFixture::Person(name, face);
            EXPECT_EQ(JXCGIAddFacePicture(handle, list, &info), 0);
        }
        return 0;
    });
}

// What a view paints in one cell, as the operator reads it.
QStringList CellTexts(QAbstractItemView* view, const QModelIndex& index)
{
    // The device collects the texts drawn on it instead of pixels. Rendering is limited to the
    // cell's rectangle, so a text the column cuts comes back cut, unlike the model's data.
    PaintedTexts::TextDevice device(view->viewport());
    view->viewport()->render(&device, QPoint(), QRegion(view->visualRect(index)),
                             QWidget::DrawWindowBackground);
    return device.Texts();
}

// The mouse comes to rest on a cell and the view gets the tool-tip event the application sends after the
// rest: the text of the tool tip then shown, or an empty text.
QString RestOn(QAbstractItemView* view, const QModelIndex& index)
{
    // no tip of an earlier rest is left
    QToolTip::hideText();
    // A tool tip may take a moment to disappear after hideText. Without the wait, a tip still on
    // screen could be taken for the answer to this rest.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, FaceDbFixture::kWaitMs));
    const QPoint at = view->visualRect(index).center();
    // Two moves, the first three pixels to the left, so that the pointer arrives at the centre by
    // a real movement even if it was resting there before.
    QTest::mouseMove(view->viewport(), at - QPoint(3, 0));
    QTest::mouseMove(view->viewport(), at);
    QHelpEvent rest(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    // The event is delivered directly, so the test does not have to sit out the hover delay.
    // sendEvent returns after the view has handled it, and the tip can be read at once.
    QApplication::sendEvent(view->viewport(), &rest);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The program's font and style sheet while it lives.
class ProgramLook
{
public:
    // The font is saved by the initialiser, which runs before the body applies the program's look.
    // Saved afterwards, it would be the wrong font to put back.
    ProgramLook() : m_font(QApplication::font()) { AppStyleSheet::Apply(TestPaths::SourceDir()); }
    ~ProgramLook()
    {
        // Style sheet and font belong to the whole application. Left in place, they would change
        // the widths and the painting in every test that runs later in the process.
        qApp->setStyleSheet(QString());
        QApplication::setFont(m_font);
    }

private:
    QFont m_font;
};
} // namespace

class FaceListWidgetTest : public FaceDbFixture
{
protected:
    void SetUp() override
    {
        FaceDbFixture::SetUp();
        m_answers.clear();
        // Each message box is answered with Ok as it would open, so none blocks the test, and its
        // text is kept. A question such as the one before a delete counts as confirmed by this.
        ZODUD::MessageBox::SetAnswerer([this](QMessageBox::Icon, const QString&, const QString& text, int) {
            m_answers.append(text);
            return int(QMessageBox::Ok);
        });
    }
    void TearDown() override
    {
        // The answerer holds this test object, which is destroyed soon after TearDown, so it must
        // not stay installed.
        ZODUD::MessageBox::SetAnswerer(nullptr);
        FileChoosers::SetChooser(nullptr);
        FaceDbFixture::TearDown();
    }

    // A page over the stored cameras, loaded.
    std::unique_ptr<FaceListWidget> OpenPage()
    {
        // The cameras a test wants in the page have to be stored before this call, or be announced
        // later by a change event. The large window leaves room for the buttons, which are clicked
        // where they are painted.
        auto page = std::make_unique<FaceListWidget>();
        page->resize(1400, 900);
        page->show();
        VMSAppEvent init(2005);
        // The data event is handed to the page directly. Loading then runs on, so the wait asks
        // for the end of loading and for a device in the tree. One row is right even with two
        // cameras stored, because the tree shows the device picked in the combo box.
        page->OnDataInitEvent(&init);
        EXPECT_TRUE(WaitFor([&] { return !page->IsLoading() && page->TreeModel()->rowCount() == 1; }));
        return page;
    }

    // Returns false when the tree has no such database or the loading does not end in time. The
    // tests wrap it in ASSERT_TRUE, so later steps do not run on a page with nothing open.
    bool Open(FaceListWidget& page, const QString& list)
    {
        const QModelIndex item = ListItem(page, list);
        if (!item.isValid())
            return false;
        // the operator double-clicks the database in the tree
        WidgetClicks::ClickRow(page.findChild<QTreeView*>(QStringLiteral("treeView")), item, true);
        return WaitFor([&] { return !page.IsLoading(); });
    }

    static QPushButton* Button(FaceListWidget& page, const char* name)
    {
        return page.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Clicks a button of the page where it is painted.
    static void Click(FaceListWidget& page, const char* name)
    {
        WidgetClicks::ClickCenter(Button(page, name));
    }
    // Ticks or unticks every row by the table header's box.
    static void ClickHeaderBox(FaceListWidget& page)
    {
        // The box is painted by the header and is no widget of its own, so findChild cannot reach
        // it. The click goes to the header's viewport, at the rectangle the header reports for the
        // box.
        auto* header = qobject_cast<ZODUD::TableHeaderView*>(
            page.findChild<QTableView*>(QStringLiteral("tableView"))->horizontalHeader());
        ASSERT_TRUE(header);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          header->CheckBoxRect().center());
    }

    // The texts of the message boxes in the order they came. A test that compares the whole list
    // has to clear it first if earlier steps may have added to it.
    QStringList m_answers;
};

TEST_F(FaceListWidgetTest, DatabasesAreMadeFromTheTreeAndPicturesAddedByTheEditor)
{
    AddCamera(0, QStringLiteral("Lobby"));
    auto page = OpenPage();
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("comboBox_dev"))->currentText(),
              QStringLiteral("Lobby"));
    // The answer is arranged before the click that opens the dialog, because a modal dialog keeps
    // that click from returning until it is closed.
    AnswerDialog([](QWidget* dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("lineEditName")),
                         QStringLiteral("Staff"));
        WidgetClicks::ClickCenter(dialog->findChild<QPushButton*>(QStringLiteral("btnConfirm")));
    });
    // Icon 0 on the device's row opens the dialog for a new database.
    ASSERT_TRUE(ClickRowIcon(page->findChild<QTreeView*>(QStringLiteral("treeView")),
                             page->TreeModel()->index(0, 0), 0));
    ASSERT_TRUE(WaitFor([&] { return ListItem(*page, "Staff").isValid(); }));
    ASSERT_TRUE(Open(*page, "Staff"));
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("btnAdd"))->isEnabled());

    TempDataDir files;
    const QString jpeg = files.filePath(QStringLiteral("ann.jpg"));
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FaceJpeg(11));
    // Closed here so that all bytes are on disk before the editor reads the file.
    file.close();
    FileChoosers::SetChooser(
        [jpeg](FileChoosers::Ask, const QString&, const QString&, const QString&) { return jpeg; });
    AnswerDialog([](QWidget* dialog) {
        auto* editor = static_cast<AddFaceWidget*>(dialog);
        WidgetClicks::ClickCenter(editor->findChild<QPushButton*>(QStringLiteral("btnSelectImg")));
        // the picture is read and decoded off the GUI thread: the editor shows it once it is in
        const QLabel* picture = editor->findChild<QLabel*>(QStringLiteral("label_Picture"));
        ASSERT_TRUE(WaitFor([picture] { return !picture->pixmap(Qt::ReturnByValue).isNull(); }));
        editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_name"))->setText(QStringLiteral("Ann"));
        editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_city"))->setText(QStringLiteral("Harbour"));
        WidgetClicks::ClickCenter(editor->findChild<QPushButton*>(QStringLiteral("btnOk")));
    });
    Click(*page, "btnAdd");
    // Both conditions are needed: the page reads the database again after the add, and the row
    // count is settled once that loading has ended.
    ASSERT_TRUE(WaitFor([&] { return page->TableModel()->GetRowCount() == 1 && !page->IsLoading(); }));
    // Asks the device for the database the tree holds as open, so the picture is checked where it
    // was meant to go.
    const std::vector<FacePictureInfo> stored = Stored(0, page->TreeModel()->GetCurrentFaceList());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(Text(stored.front().name), QStringLiteral("Ann"));
    EXPECT_EQ(Text(stored.front().resolution), QStringLiteral("160x200"));
    // The count in the tree item has followed the add without the page being opened again.
    EXPECT_EQ(ListItem(*page, "Staff").data().toString(), QStringLiteral("Staff(1)"));

    // modelling finishes on the device; a new query shows it
    QThread::msleep(kModelMs + 200);
    page->RefreshPics();
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading() && page->TableModel()->GetRowCount() == 1; }));
    EXPECT_EQ(page->TableModel()->index(0, FaceListModel::kState).data().toString(),
              QStringLiteral("Modeling success"));
}

// The database dialog from the device's add icon: while the device holds a dynamic database a second one
// cannot be made dynamic; cancelled, it makes nothing.
TEST_F(FaceListWidgetTest, ADeviceWithADynamicDatabaseOffersNoSecondOne)
{
    AddCamera(0, QStringLiteral("Lobby"));
    FaceListInfo dynamic;
    dynamic.name = "Passers";
    dynamic.dynamic = true;
    ASSERT_EQ(OnDevice(0, [&](JXCGIHANDLE handle) { return JXCGIAddFaceList(handle, dynamic); }), 0);
    auto page = OpenPage();
    // Both flags start with the value the test does not expect. If the dialog never opened, they
    // would stay that way and the checks below would fail.
    bool boxEnabled = true;
    bool boxShown = false;
    AnswerDialog([&](QWidget* dialog) {
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("cbxIsDynamic"));
        boxShown = box->isVisible();
        boxEnabled = box->isEnabled();
        WidgetClicks::ClickCenter(dialog->findChild<QPushButton*>(QStringLiteral("btnCancel")));
    });
    ASSERT_TRUE(ClickRowIcon(page->findChild<QTreeView*>(QStringLiteral("treeView")),
                             page->TreeModel()->index(0, 0), 0));
    EXPECT_TRUE(boxShown);
    EXPECT_FALSE(boxEnabled);
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading(); }));
    // The one database left is Passers; the cancelled dialog added none.
    EXPECT_EQ(page->TreeModel()->rowCount(page->TreeModel()->index(0, 0)), 1);
}

TEST_F(FaceListWidgetTest, AnEditKeepsTheFieldsTheOperatorDidNotTouch)
{
    AddCamera(0, QStringLiteral("Lobby"));
    const int32_t list = MakeList(0, "Staff");
    const QByteArray face = FaceJpeg(12);
    // Forty letters, more than the editor's name field shows. Saving the field's visible text
    // would shorten the stored name.
    const QString longName = QString(40, QLatin1Char('N'));
    OnDevice(0, [&](JXCGIHANDLE handle) {
        // Odd values on purpose: "spring" is no date, so an editor that wrote back whatever its
        // date field holds would replace it, and X and WORK would be lost in the same way if a
        // default choice were saved over them.
        FacePictureInfo odd =
            Person(longName, face, QStringLiteral("X"), QStringLiteral("WORK"), QStringLiteral("spring"));
        return JXCGIAddFacePicture(handle, list, &odd);
    });
    auto page = OpenPage();
    ASSERT_TRUE(Open(*page, "Staff"));
    ASSERT_EQ(page->TableModel()->GetRowCount(), 1);
    AnswerDialog([](QWidget* dialog) {
        // The city is the one field changed before OK, so every other difference in the stored
        // record would come from the editor itself.
        auto* city = dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_city"));
        city->clear();
        QTest::keyClicks(city, QStringLiteral("Uptown"));
        WidgetClicks::ClickCenter(dialog->findChild<QPushButton*>(QStringLiteral("btnOk")));
    });
    // Action 0 in the row's action column opens the editor on that picture.
    ASSERT_TRUE(ClickCellAction(page->findChild<QTableView*>(QStringLiteral("tableView")), 0,
                                FaceListModel::kActions, 0));
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading() && page->TableModel()->GetRowCount() == 1; }));
    const std::vector<FacePictureInfo> stored = Stored(0, list);
    // Still one record: the edit changed the person and did not add a second one.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(Text(stored.front().city), QStringLiteral("Uptown"));
    EXPECT_EQ(Text(stored.front().name), longName) << "longer than the name field shows";
    EXPECT_EQ(Text(stored.front().gender), QStringLiteral("X"));
    EXPECT_EQ(Text(stored.front().idType), QStringLiteral("WORK"));
    EXPECT_EQ(Text(stored.front().birthday), QStringLiteral("spring"));
}

TEST_F(FaceListWidgetTest, PagingKeepsTheFilterAndADeviceSwitchLeavesNothingToActOn)
{
    AddCamera(0, QStringLiteral("Lobby"));
    AddCamera(1, QStringLiteral("Yard"));
    const int32_t list = MakeList(0, "Crowd");
    QStringList names;
    // The names run from "Ann 00" to "Ann 23". With the six Bobs below that makes 30 people, of
    // whom the filter "Ann" leaves 24: a full page of 20 and a second one of 4.
    for (int i = 0; i < 24; ++i)
        names << QStringLiteral("Ann %1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 0; i < 6; ++i)
        names << QStringLiteral("Bob %1").arg(i);
    AddPeople(0, list, names);
    // The second camera has a database of the same name but with one other person, so anything
    // that reached the wrong device would show up in Yara's database.
    const int32_t other = MakeList(1, "Crowd");
    AddPeople(1, other, {QStringLiteral("Yara")});

    auto page = OpenPage();
    ASSERT_TRUE(Open(*page, "Crowd"));
    EXPECT_EQ(page->Total(), 30);
    page->findChild<QLineEdit*>(QStringLiteral("lineEdit_name"))->setText(QStringLiteral("Ann"));
    Click(*page, "btnSearch");
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading(); }));
    EXPECT_EQ(page->Total(), 24);
    Click(*page, "btnNextPage");
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading(); }));
    EXPECT_EQ(page->PageNumber(), 2);
    ASSERT_EQ(page->TableModel()->GetRowCount(), 4);
    // A page change that dropped the filter would bring Bobs onto this page and a different number
    // of rows.
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(page->TableModel()->index(row, FaceListModel::kName).data().toString().startsWith("Ann"));

    // a typed page: 0 goes to the first, a number past the last to the last
    auto* typed = page->findChild<QLineEdit*>(QStringLiteral("lineEdit_PageNum"));
    auto* current = page->findChild<QLabel*>(QStringLiteral("label_currentPage"));
    // What is typed, the page it must lead to and the rows on that page. Ann's 24 matches make two
    // pages, so 0 is raised to 1 and 99 is lowered to 2.
    const struct
    {
        const char* text;
        int page;
        int rows;
    } pages[] = {{"0", 1, 20}, {"99", 2, 4}};
    for (const auto& go : pages) {
        typed->clear();
        QTest::keyClicks(typed, QString::fromLatin1(go.text));
        QTest::keyClick(typed, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return !page->IsLoading(); }));
        EXPECT_EQ(page->PageNumber(), go.page) << go.text;
        // The field does not keep the number typed: it is rewritten to the page really shown, the
        // same one as in the label.
        EXPECT_EQ(typed->text(), QString::number(go.page));
        EXPECT_EQ(current->text(), QString::number(go.page));
        EXPECT_EQ(page->TableModel()->GetRowCount(), go.rows) << go.text;
    }

    // a new search from page 2 shows its own first page
    auto* name = page->findChild<QLineEdit*>(QStringLiteral("lineEdit_name"));
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Bob"));
    Click(*page, "btnSearch");
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading(); }));
    // The last page shown was 2, and six Bobs fit on one page. A search that kept the page number
    // would ask for a page that does not exist and show no rows.
    EXPECT_EQ(page->PageNumber(), 1);
    EXPECT_EQ(page->Total(), 6);
    EXPECT_EQ(page->TableModel()->GetRowCount(), 6);

    // tick everything, then switch: the other device's ids must not travel there
    ClickHeaderBox(*page);
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("btnDelete"))->isEnabled());
    auto* devices = page->findChild<QComboBox*>(QStringLiteral("comboBox_dev"));
    devices->setCurrentIndex(devices->findText(QStringLiteral("Yard")));
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading(); }));
    EXPECT_EQ(page->TableModel()->GetRowCount(), 0);
    // The id -1 stands for no open database.
    EXPECT_EQ(page->TreeModel()->GetCurrentFaceList(), -1);
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("btnDelete"))->isEnabled());
    // both are disabled: a click does nothing
    Click(*page, "btnDelete");
    Click(*page, "btnModeling");
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading(); }));
    // Read from the devices and not from the page: Yara is still there, and so are all 30 of the
    // first camera, including the six that were ticked.
    EXPECT_EQ(Stored(1, other).size(), 1u);
    EXPECT_EQ(Stored(0, list).size(), 30u);

    // with no database open a search still asks the device (for database -1); its refusal shows nothing
    const auto queries = [] { return s_devsim->CgiCommands(1).count(QLatin1String(kCgiFacePictureQuery)); };
    // The starting count is taken after the reads by Stored above, which query the same camera.
    // Taken earlier, it would count them in, and the comparison with one more query would fail.
    const int asked = queries();
    ASSERT_TRUE(page->findChild<QPushButton*>(QStringLiteral("btnSearch"))->isEnabled());
    Click(*page, "btnSearch");
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading(); }));
    EXPECT_EQ(queries(), asked + 1);
    EXPECT_EQ(page->TableModel()->GetRowCount(), 0);
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("btnAdd"))->isEnabled());
}

TEST_F(FaceListWidgetTest, ThumbnailsAreFaceTilesWhoseButtonsActOnTheirPicture)
{
    AddCamera(0, QStringLiteral("Lobby"));
    const int32_t list = MakeList(0, "Staff");
    AddPeople(0, list, {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});
    ZODUD::MessageBox::SetAnswerer([this](QMessageBox::Icon, const QString&, const QString& text, int) {
        m_answers.append(text);
        return int(QMessageBox::Ok);
    });
    auto page = OpenPage();
    // the operator opens the database in the tree and switches to the thumbnails
    auto* tree = page->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(tree);
    WidgetClicks::ClickRow(tree, ListItem(*page, QStringLiteral("Staff")), true);
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading() && page->TableModel()->GetRowCount() == 3; }));
    WidgetClicks::ClickCenter(page->findChild<QToolButton*>(QStringLiteral("toolButton_pic")));
    auto* thumbs = page->findChild<QListWidget*>(QStringLiteral("listWidget"));
    ASSERT_TRUE(thumbs && thumbs->isVisible());
    ASSERT_EQ(thumbs->count(), 3);
    // Looks a tile up by the name painted on it, not by its position. It returns null when no tile
    // has that name, which the test uses later to show that Cy's is gone.
    const auto tile = [&](const QString& name) -> FacePictureWidget* {
        for (int row = 0; row < thumbs->count(); ++row) {
            auto* shown = qobject_cast<FacePictureWidget*>(thumbs->itemWidget(thumbs->item(row)));
            if (shown && shown->findChild<QLabel*>(QStringLiteral("nameLabel"))->text() == name)
                return shown;
        }
        return nullptr;
    };
    FacePictureWidget* cy = tile(QStringLiteral("Cy"));
    ASSERT_TRUE(cy);
    auto* picture = cy->findChild<QLabel*>(QStringLiteral("pictureLabel"));
    // The tile is there before its picture, so the pixmap is waited for.
    EXPECT_TRUE(WaitFor([&] { return !picture->pixmap(Qt::ReturnByValue).isNull(); }));
    EXPECT_EQ(cy->GetInfo()->id, cy->GetPicId());
    EXPECT_EQ(Text(cy->GetInfo()->name), QStringLiteral("Cy"));

    // its delete button asks, then the device and both views lose that picture only
    thumbs->scrollToItem(thumbs->item(2));
    WidgetClicks::ClickCenter(cy->findChild<QToolButton*>(QStringLiteral("toolButton_Delete")));
    // Deleting takes the tile out of the list, so cy and picture must not be used from here on;
    // the checks below look the tile up again.
    ASSERT_TRUE(WaitFor([&] { return thumbs->count() == 2; }));
    // The first message is the question before the delete, which the answerer confirmed with Ok.
    EXPECT_EQ(m_answers.first(), FaceTr("K10191_DeletePicNote"));
    EXPECT_FALSE(tile(QStringLiteral("Cy")));
    EXPECT_EQ(page->TableModel()->GetRowCount(), 2);
    const std::vector<FacePictureInfo> left = Stored(0, list);
    ASSERT_EQ(left.size(), 2u);
    for (const FacePictureInfo& info : left)
        EXPECT_NE(Text(info.name), QStringLiteral("Cy"));
}

// In the thumbnail view the ticked thumbnails set Delete, Export, Copy to and Modeling, and a bulk delete
// takes them; Copy to lists a database by the name it was just given.
TEST_F(FaceListWidgetTest, TickedThumbnailsSetTheBulkButtonsAndCopyToListsARenamedDatabase)
{
    AddCamera(0, QStringLiteral("Lobby"));
    const int32_t list = MakeList(0, "Staff");
    MakeList(0, "Guests");
    AddPeople(0, list, {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});
    auto page = OpenPage();
    ASSERT_TRUE(Open(*page, "Staff"));
    ASSERT_EQ(page->TableModel()->GetRowCount(), 3);
    WidgetClicks::ClickCenter(page->findChild<QToolButton*>(QStringLiteral("toolButton_pic")));
    auto* thumbs = page->findChild<QListWidget*>(QStringLiteral("listWidget"));
    ASSERT_TRUE(thumbs && thumbs->isVisible());
    // Clicks the box of the named tile, so a second call for the same name unticks it. A tile
    // further down is scrolled into view first, and a missing name is reported as a failure
    // instead of passing unnoticed.
    const auto tick = [&](const QString& name) {
        for (int row = 0; row < thumbs->count(); ++row) {
            auto* shown = qobject_cast<FacePictureWidget*>(thumbs->itemWidget(thumbs->item(row)));
            if (shown && Text(shown->GetInfo()->name) == name) {
                thumbs->scrollToItem(thumbs->item(row));
                WidgetClicks::ClickBox(shown->findChild<QCheckBox*>(QStringLiteral("checkBox")));
                return;
            }
        }
        ADD_FAILURE() << "no thumbnail of " << name.toStdString();
    };
    // Counts how many of the four bulk buttons are enabled. The test expects 0 or 4, so one button
    // out of step with the others shows as a number in between.
    const auto enabled = [&] {
        int count = 0;
        for (const char* name : {"btnDelete", "btnExport", "btnCopyTo", "btnModeling"})
            count += Button(*page, name)->isEnabled() ? 1 : 0;
        return count;
    };
    EXPECT_EQ(enabled(), 0);
    tick(QStringLiteral("Ann"));
    EXPECT_EQ(enabled(), 4);
    // The second click unticks Ann, and with nothing ticked all four buttons go off again.
    tick(QStringLiteral("Ann"));
    EXPECT_EQ(enabled(), 0);
    tick(QStringLiteral("Bob"));
    tick(QStringLiteral("Cy"));
    EXPECT_EQ(enabled(), 4);

    // the other database renamed from its tree icon: Copy to offers it by its new name
    auto* tree = page->findChild<QTreeView*>(QStringLiteral("treeView"));
    AnswerDialog([](QWidget* dialog) {
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("lineEditName"));
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Visitors"));
        WidgetClicks::ClickCenter(dialog->findChild<QPushButton*>(QStringLiteral("btnConfirm")));
    });
    // On a database's row icon 1 opens the dialog to rename it; on the device's row icon 0 was the
    // one for a new database.
    ASSERT_TRUE(ClickRowIcon(tree, ListItem(*page, "Guests"), 1));
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading() && ListItem(*page, "Visitors").isValid(); }));
    QStringList offered;
    AnswerDialog([&offered](QWidget* dialog) {
        auto* databases = dialog->findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        // The iterator walks through all levels of the tree, so the list holds device names as
        // well as database names. That is why the checks ask whether a name is contained and do
        // not compare the whole list.
        for (QTreeWidgetItemIterator it(databases); *it; ++it)
            offered << (*it)->text(0);
        WidgetClicks::ClickCenter(dialog->findChild<QPushButton*>(QStringLiteral("btnCancel")));
    });
    Click(*page, "btnCopyTo");
    // The dialog is modal, so it has been answered and closed by the time Click returns, and the
    // names are complete without a wait.
    EXPECT_TRUE(offered.contains(QStringLiteral("Visitors"))) << offered.join(',').toStdString();
    EXPECT_FALSE(offered.contains(QStringLiteral("Guests"))) << offered.join(',').toStdString();

    // the bulk delete takes the ticked thumbnails
    m_answers.clear();
    Click(*page, "btnDelete");
    // Bob and Cy were ticked before the rename and still are, so three rows less two leave Ann.
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading() && page->TableModel()->GetRowCount() == 1; }));
    const std::vector<FacePictureInfo> left = Stored(0, list);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Text(left.front().name), QStringLiteral("Ann"));
}

// The import dialog closed by Escape while it imports: the page is back at once, the rows not yet sent stay
// unsent, and the page shows what arrived once the row on its way has landed.
TEST_F(FaceListWidgetTest, AnImportClosedByEscapeStopsAndThePageDoesNotWaitForIt)
{
    AddCamera(0, QStringLiteral("Lobby"));
    const int32_t list = MakeList(0, "Staff");
    TempDataDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Image")));
    QFile picture(folder.filePath(QStringLiteral("Image/face.jpg")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write(FaceJpeg(14));
    picture.close();
    // Enough rows that the import is still at work when Escape arrives. With only a few it might
    // finish first, and the check that fewer than all were sent would fail.
    constexpr int kRows = 400;
    QByteArray csv = FacePictureRules::ExportTitles().join(QLatin1Char(',')).toUtf8() + '\n';
    // All rows share one picture file; the names and the ID numbers tell the people apart.
    for (int i = 0; i < kRows; ++i)
        csv += QStringLiteral("Person %1,Male,,,,,Other,N%1,./Image/face.jpg\n").arg(i).toUtf8();
    QFile rows(folder.filePath(QStringLiteral("people.csv")));
    ASSERT_TRUE(rows.open(QIODevice::WriteOnly));
    rows.write(csv);
    rows.close();

    auto page = OpenPage();
    ASSERT_TRUE(Open(*page, "Staff"));
    FileChoosers::SetChooser([&folder](FileChoosers::Ask, const QString&, const QString&, const QString&) {
        return folder.path();
    });
    // Runs inside the modal dialog: choose the folder, start the import, then close at once,
    // without waiting for any row.
    AnswerDialog([](QWidget* dialog) {
        WidgetClicks::ClickCenter(dialog->findChild<QPushButton*>(QStringLiteral("btnSelectPath")));
        WidgetClicks::ClickCenter(dialog->findChild<QPushButton*>(QStringLiteral("btnImport")));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Click(*page, "btnImport");
    // Counted as soon as the click returns, which is when the dialog has closed. This number is
    // the base for the check at the end.
    const size_t sent = Stored(0, list).size();
    EXPECT_LT(sent, size_t(kRows)) << "closing the dialog stops the import";
    // The page's total is compared with a fresh count from the device, so the wait ends once the
    // page has caught up with the last row that arrived.
    ASSERT_TRUE(WaitFor([&] { return !page->IsLoading() && page->Total() == int(Stored(0, list).size()); }));
    // One row may have been on its way when the count was taken: with 5 stored at that moment, 5
    // or 6 are accepted and 7 would mean the import went on.
    EXPECT_LE(Stored(0, list).size(), sent + 1) << "no row after the one on its way";
}

// The import template beside the program is saved where the operator says: a zip of the list with the
// export's (and import's) titles and the folder for the pictures.
TEST_F(FaceListWidgetTest, TheTemplateIsSavedWhereTheOperatorSays)
{
    AddCamera(0, QStringLiteral("Lobby"));
    MakeList(0, "Staff");
    auto page = OpenPage();
    ASSERT_TRUE(Open(*page, "Staff"));
    TempDataDir out;
    const QString target = out.filePath(QStringLiteral("mine.zip"));
    FileChoosers::SetChooser(
        [&target](FileChoosers::Ask, const QString&, const QString&, const QString&) { return target; });
    Click(*page, "btnDownTemplate");
    // The message is there as soon as the click returns, so saving is over by then and the file
    // can be opened.
    EXPECT_EQ(m_answers, QStringList{FaceTr("K2355_SaveSuccessfully")});
    // The script prints two lines: the sorted entries of the zip joined by a bar, with the slash
    // that ends a folder's name removed, and the first line of the list inside. Splitting leaves
    // an empty piece after the last newline, so the size is checked as at least two.
    const QStringList lines =
        Python(QStringLiteral("import zipfile,sys\n"
                              "z=zipfile.ZipFile(sys.argv[1])\n"
                              "print('|'.join(sorted(n.rstrip('/') for n in z.namelist())))\n"
                              "print(z.read('FacePicutre.csv').decode('utf-8').splitlines()[0])"),
               target)
            .split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.at(0), QStringLiteral("FacePicutre.csv|Image"));
    EXPECT_EQ(lines.at(1), FacePictureRules::ExportTitles().join(QLatin1Char(',')));
}

TEST_F(FaceListWidgetTest, ExportReadsBackAsTheDatabase)
{
    AddCamera(0, QStringLiteral("Lobby"));
    const int32_t list = MakeList(0, "Staff");
    const QByteArray face = FaceJpeg(13);
    OnDevice(0, [&](JXCGIHANDLE handle) {
        // Names chosen for the file format: a comma and quotes need escaping in CSV, and two
        // people called Eve would get the same picture file if it were named after the person
        // alone.
        const QStringList names{QStringLiteral("Smith, Ann"), QStringLiteral("Bo \"B\""),
                                QStringLiteral("Eve"), QStringLiteral("Eve")};
        for (const QString& name : names) {
            FacePictureInfo info =
                Person(name, face, name == "Eve" ? QStringLiteral("F") : QStringLiteral("M"));
            JXCGIAddFacePicture(handle, list, &info);
        }
        return 0;
    });
    auto page = OpenPage();
    ASSERT_TRUE(Open(*page, "Staff"));
    ASSERT_EQ(page->TableModel()->GetRowCount(), 4);
    // Export works on the ticked rows, so all four are ticked by the header's box.
    ClickHeaderBox(*page);
    TempDataDir out;
    FileChoosers::SetChooser(
        [&out](FileChoosers::Ask, const QString&, const QString&, const QString&) { return out.path(); });
    Click(*page, "btnExport");
    EXPECT_EQ(m_answers, QStringList{FaceTr("K4715_ExportComplete")});

    // The file is opened with newline='' so that the csv module sees the line ends itself, as it
    // needs for fields in quotes. JSON then carries the rows back without a second round of CSV
    // parsing.
    const QString printed =
        Python(QStringLiteral("import csv,json,sys\n"
                              "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
                              "print(json.dumps(rows))"),
               QDir(out.path()).filePath(QStringLiteral("FacePicutre.csv")));
    const QJsonArray rows = QJsonDocument::fromJson(printed.toUtf8()).array();
    // The header and four people.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(0).toArray().at(0).toString(), QStringLiteral("Name"));
    const std::vector<FacePictureInfo> stored = Stored(0, list);
    QSet<QString> paths;
    for (int i = 1; i < rows.size(); ++i) {
        const QJsonArray row = rows.at(i).toArray();
        ASSERT_EQ(row.size(), 9);
        // Row 0 is the header, so row i is compared with stored picture i - 1. This relies on the
        // export keeping the order in which the device lists the pictures.
        const FacePictureInfo& info = stored.at(static_cast<size_t>(i - 1));
        EXPECT_EQ(row.at(0).toString(), Text(info.name));
        EXPECT_EQ(row.at(1).toString(),
                  Text(info.gender) == "F" ? QStringLiteral("Female") : QStringLiteral("Male"));
        // The device holds 1990-02-03 and the file has to say 1990/02/03.
        EXPECT_EQ(row.at(2).toString(), Text(info.birthday).replace('-', '/'));
        EXPECT_EQ(row.at(5).toString(), Text(info.city));
        EXPECT_EQ(row.at(7).toString(), Text(info.idNumber));
        const QString path = row.at(8).toString();
        EXPECT_FALSE(paths.contains(path)) << "two people of one name keep two pictures";
        paths.insert(path);
        // The path in the file is relative to the export folder, so the folder can be moved as a
        // whole.
        QFile picture(QDir(out.path()).filePath(path));
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly)) << qPrintable(path);
        // The exported picture equals the uploaded one byte for byte; it was not encoded again on
        // the way.
        EXPECT_EQ(picture.readAll(), face);
    }
}

TEST_F(FaceListWidgetTest, FromASnapshotTheTickedDatabasesGetThePersonWithTheWiderPicture)
{
    AddCamera(0, QStringLiteral("Lobby"));
    AddCamera(1, QStringLiteral("Yard"));
    const int32_t staff = MakeList(0, "Staff");
    const int32_t guests = MakeList(1, "Guests");
    TempDataDir files;
    // Writes a file and returns its path. It uses EXPECT because ASSERT needs a function that
    // returns nothing.
    const auto write = [&files](const char* name, const QByteArray& bytes) {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString wide = write("wide.jpg", FaceJpeg(21));
    // One byte over the limit, the smallest size that has to be refused.
    const QString big = write("big.jpg", QByteArray(FacePictureRules::kMaxPictureBytes + 1, 'x'));
    FaceSnapRecord snapshot;
    snapshot.name = QStringLiteral("Passer-by");
    // The snapshot gives the gender as a number; the device is expected to hold F for this 1.
    snapshot.gender = 1;
    // The snapshot has two pictures, a face of 64 by 72 and an extended one of 160 by 200. The
    // different sizes show later, in the stored resolution, which of them was sent.
    snapshot.facePicture = RefPtr<CPacket>(MakeJpegPacket(64, 72, Qt::gray));
    snapshot.facePath = write("face.jpg", PlainImage(64, 72, Qt::gray, "JPEG"));
    snapshot.extPicture = RefPtr<CPacket>(new CPacket(CPacket::KindPicture, FaceJpeg(21), false, 160, 200));
    snapshot.extPath = wide;
    // the editor as the face tile runs it: to the databases, tick, OK
    const auto add = [&](const QStringList& answers) {
        AddFaceWidget editor(nullptr, AddFaceWidget::kFromSnapshot);
        editor.resize(670, 640);
        editor.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&editor));
        // The tree has one top item for each of the two cameras, and it is filled after the window
        // shows. Clicking before that would find no databases to tick.
        EXPECT_TRUE(WaitFor([&] { return editor.Tree()->topLevelItemCount() == 2; }));
        editor.FillFromSnapshot(snapshot);
        WidgetClicks::ClickCenter(editor.findChild<QPushButton*>(QStringLiteral("btnNext1")));
        auto* ok = editor.findChild<QPushButton*>(QStringLiteral("btnOk2"));
        WidgetClicks::ClickCenter(ok);
        // Compares the whole list, so m_answers has to be empty when the editor starts; the clear
        // at the end sees to that for the next round.
        EXPECT_EQ(m_answers, QStringList{"Please select a face list"}) << "nothing ticked is no success";
        for (int i = 0; i < 2; ++i)
            WidgetClicks::ClickCheck(editor.Tree(), editor.Tree()->model()->index(i, 0));
        WidgetClicks::ClickCenter(ok);
        // The message about the missing tick is already in the list, so one more than the expected
        // number is waited for, and mid(1) below leaves that first one out.
        EXPECT_TRUE(WaitFor([&] { return m_answers.size() == 1 + answers.size(); }));
        EXPECT_EQ(m_answers.mid(1), answers);
        m_answers.clear();
    };

    // Two databases on two cameras, but a single message for both.
    add({QStringLiteral("Operation succeeded")});
    const std::vector<FacePictureInfo> lobby = Stored(0, staff);
    const std::vector<FacePictureInfo> yard = Stored(1, guests);
    ASSERT_EQ(lobby.size(), 1u);
    ASSERT_EQ(yard.size(), 1u);
    EXPECT_EQ(Text(yard.front().name), QStringLiteral("Passer-by"));
    EXPECT_EQ(Text(yard.front().gender), QStringLiteral("F"));
    EXPECT_EQ(Text(yard.front().resolution), QStringLiteral("160x200")) << "the extended picture goes";

    // a saved picture over 128 KB stays behind: the person goes without it, which these devices refuse
    snapshot.extPath = big;
    add({QStringLiteral("The picture must not be larger than 128 KB."), QStringLiteral("Add failed.")});
    // Both databases still hold the one person from the first round.
    EXPECT_EQ(Stored(0, staff).size(), 1u);
    EXPECT_EQ(Stored(1, guests).size(), 1u);
}

TEST_F(FaceListWidgetTest, DeviceChangesAreAppliedOneByOneAndTheOpenDatabaseStays)
{
    RefPtr<IVMSDataDEV> lobby = AddCamera(0, QStringLiteral("Lobby"));
    const int32_t list = MakeList(0, "Crowd");
    AddPeople(0, list, {QStringLiteral("Ann")});
    auto page = OpenPage();
    ASSERT_TRUE(Open(*page, "Crowd"));
    ASSERT_EQ(page->TableModel()->GetRowCount(), 1);
    auto* devices = page->findChild<QComboBox*>(QStringLiteral("comboBox_dev"));
    // Hands the page a change event and returns the page's result. The steps below use operation 0
    // for added, 1 for deleted and 2 for modified, the last one with the earlier record beside the
    // new one.
    const auto change = [&page](int operation, IVMSDataDEV* record, IVMSDataDEV* old) {
        VMSAppEvent event(VMS_EVT_DATA_CHANGE);
        event.SetCategory(1);
        event.SetOperation(operation);
        event.SetData(record, old, 0, 0);
        return page->OnDataChangeEvent(&event);
    };
    // The changes are made on clones, so the records before and after differ while the original
    // keeps its name and abilities.
    const auto copy = [](const IVMSDataDEV* device) {
        return RefPtr<IVMSDataDEV>(static_cast<IVMSDataDEV*>(device->Clone()));
    };
    const auto items = [devices] {
        QStringList texts;
        for (int i = 0; i < devices->count(); ++i)
            texts << devices->itemText(i);
        return texts.join(QLatin1Char(','));
    };
    RefPtr<IVMSDataDEV> renamed = copy(lobby.get());
    renamed->SetName(QStringLiteral("Lobby east"));
    // Stored after the page was opened, so the page learns of this camera through the events
    // below.
    RefPtr<IVMSDataDEV> yard = AddCamera(1, QStringLiteral("Yard"));
    RefPtr<IVMSDataDEV> plainYard = copy(yard.get());
    // The same camera with one ability switched off; the steps use it as a camera without face
    // databases.
    plainYard->SetSupport(27, false);
    // The steps build on one another: each listed text is the combo box after all steps up to that
    // one, so they cannot be reordered alone. The pointers are borrowed from the references held
    // above, which have to outlive the table.
    const struct
    {
        const char* what;
        int operation;
        IVMSDataDEV* record;
        IVMSDataDEV* old;
        QString listed;
    } steps[] = {
        {"renamed", 2, renamed.get(), lobby.get(), QStringLiteral("Lobby east")},
        {"added without face databases", 0, plainYard.get(), nullptr, QStringLiteral("Lobby east")},
        {"modified without its earlier record", 2, yard.get(), nullptr, QStringLiteral("Lobby east")},
        {"gained face databases", 2, yard.get(), plainYard.get(), QStringLiteral("Lobby east,Yard")},
        {"lost them again: kept", 2, plainYard.get(), yard.get(), QStringLiteral("Lobby east,Yard")},
        {"deleted", 1, yard.get(), nullptr, QStringLiteral("Lobby east")},
    };
    for (const auto& step : steps) {
        // A change that leaves the list as it was also returns 0; the -1 after the loop is for an
        // event without a record.
        EXPECT_EQ(change(step.operation, step.record, step.old), 0) << step.what;
        EXPECT_EQ(items(), step.listed) << step.what;
        // the device shown, its open database and its rows stay as they were
        EXPECT_FALSE(page->IsLoading()) << step.what;
        // Yard comes and goes behind Lobby, so index 0 stays the shown device throughout.
        EXPECT_EQ(devices->currentIndex(), 0) << step.what;
        EXPECT_EQ(page->TreeModel()->GetCurrentFaceList(), list) << step.what;
        EXPECT_EQ(page->TableModel()->GetRowCount(), 1) << step.what;
    }
    EXPECT_EQ(change(2, nullptr, nullptr), -1);
}

// The modelling states of a database read apart in the table at the width the page gives their column,
// with the program's font and look: a picture with a face is modelled, a flat one fails. Resting the mouse
// on a state the column cuts shows it whole.
TEST_F(FaceListWidgetTest, ModellingStatesReadApartAndACutStateShowsItsWholeText)
{
    // Declared before the page, so the page is built with the program's look and is gone before
    // the look is taken back. The cut text checked below depends on that font.
    ProgramLook look;
    AddCamera(0, QStringLiteral("Lobby"));
    const int32_t list = MakeList(0, "Staff");
    const QByteArray face = FaceJpeg(7);
    const QByteArray flat = FlatJpeg();
    OnDevice(0, [&](JXCGIHANDLE handle) {
        FacePictureInfo ann = Person(QStringLiteral("Ann"), face);
        FacePictureInfo grey = Person(QStringLiteral("Grey"), flat);
        EXPECT_EQ(JXCGIAddFacePicture(handle, list, &ann), 0);
        EXPECT_EQ(JXCGIAddFacePicture(handle, list, &grey), 0);
        return 0;
    });
    // the device models both pictures before the page reads them
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<FacePictureInfo> stored = Stored(0, list);
        // The size is checked first, because all_of is true for an empty vector and would end the
        // wait before anything was read.
        return stored.size() == 2u &&
               std::all_of(stored.begin(), stored.end(), [](const FacePictureInfo& info) {
                   return info.modelState == kFaceModelled || info.modelState == kFaceModelFailed;
               });
    }));
    auto page = OpenPage();
    ASSERT_TRUE(Open(*page, "Staff"));
    ASSERT_EQ(page->TableModel()->GetRowCount(), 2);
    auto* table = page->findChild<QTableView*>(QStringLiteral("tableView"));
    QAbstractItemModel* model = table->model();
    QModelIndex modelled;
    QModelIndex failed;
    // The rows are told apart by name, so the order in which the device lists the two pictures
    // does not matter.
    for (int row = 0; row < 2; ++row) {
        const QModelIndex state = model->index(row, FaceListModel::kState);
        (model->index(row, FaceListModel::kName).data().toString() == QStringLiteral("Ann") ? modelled
                                                                                            : failed) = state;
    }
    ASSERT_EQ(modelled.data().toString(), QStringLiteral("Modeling success"));
    ASSERT_EQ(failed.data().toString(), QStringLiteral("Modeling failed"));

    const QStringList success = CellTexts(table, modelled);
    const QStringList failure = CellTexts(table, failed);
    // One text in the cell means the state alone was drawn inside its rectangle, so first() below
    // is the state.
    ASSERT_EQ(success.size(), 1);
    ASSERT_EQ(failure.size(), 1);
    // Both states start with "Modeling ". A column cut inside that word would paint the same text
    // for a success and a failure.
    EXPECT_NE(success, failure) << success.first().toStdString();
    // cut at the fixed width, and still read as the state it is
    EXPECT_NE(success.first(), modelled.data().toString());
    // The s is the tenth character and the first that differs from "Modeling failed", so the cut
    // has to leave at least this much.
    EXPECT_TRUE(success.first().startsWith(QStringLiteral("Modeling s"))) << success.first().toStdString();

    // The cell paints a shortened text, but the tip gives the model's full one.
    EXPECT_EQ(RestOn(table, modelled), QStringLiteral("Modeling success"));
    EXPECT_EQ(RestOn(table, model->index(0, FaceListModel::kName)), QString())
        << "a name that fits has no tip";
}
