// The wall file as tables: what the writer writes reads back wall for wall and window for window, with LF
// or CR LF line ends; blank lines between walls and text in numeric fields are taken as the format says;
// a file the writer cannot have made is refused whole; a failed write leaves the old file.
#include "videowall/WallFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
std::unique_ptr<WallWindow> Window(uint32_t channel, const QString& name, uint32_t device,
                                   const QString& display, int32_t mode, int32_t output, int32_t cell,
                                   int32_t wallWindow)
{
    auto window = std::make_unique<WallWindow>();
    window->channelIndex = channel;
    // The setters cut the two texts to the length their fields take; the other members are
    // assigned as given.
    window->SetName(name);
    window->deviceId = device;
    window->SetDisplayText(display);
    window->previewMode = mode;
    window->outputId = output;
    window->cellNumber = cell;
    window->wallWindowId = wallWindow;
    return window;
}

// Each call builds new walls with the same content. They include an empty display text, letters
// outside ASCII, and a 3 x 3 wall whose one window sits in cell 9.
WallFile::Walls TwoWalls()
{
    WallFile::Walls walls;
    auto first = std::make_unique<VideoWall>();
    first->id = 1;
    first->name = QStringLiteral("Video Wall 1");
    first->rows = 1;
    first->columns = 2;
    first->windows.push_back(
        Window(1, QStringLiteral("Output 01"), 7, QStringLiteral("HDMI 1920x1080"), 0, 101, 1, 1001));
    first->windows.push_back(Window(2, QStringLiteral("Sortie 02 é"), 7, QString(), 4, 102, 2, 1002));
    walls.push_back(std::move(first));
    auto second = std::make_unique<VideoWall>();
    second->id = 4;
    second->name = QStringLiteral("Lobby \u5899");
    second->rows = 3;
    second->columns = 3;
    second->windows.push_back(
        Window(3, QStringLiteral("Output 03"), 9, QStringLiteral("VGA"), 3, 103, 9, 1009));
    walls.push_back(std::move(second));
    return walls;
}

// Sizes are asserted before one counter indexes both lists. A failed ASSERT returns from this
// helper only, so the calling test goes on with its failure recorded. Windows are dereferenced
// unchecked: pass walls without empty slots.
void ExpectSame(const WallFile::Walls& read, const WallFile::Walls& written)
{
    ASSERT_EQ(read.size(), written.size());
    for (size_t w = 0; w < read.size(); ++w) {
        const VideoWall& a = *read[w];
        const VideoWall& b = *written[w];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.rows, b.rows);
        EXPECT_EQ(a.columns, b.columns);
        ASSERT_EQ(a.WindowCount(), b.WindowCount());
        for (size_t i = 0; i < a.windows.size(); ++i) {
            const WallWindow& x = *a.windows[i];
            const WallWindow& y = *b.windows[i];
            EXPECT_EQ(x.channelIndex, y.channelIndex);
            EXPECT_EQ(x.name, y.name);
            EXPECT_EQ(x.deviceId, y.deviceId);
            EXPECT_EQ(x.displayText, y.displayText);
            EXPECT_EQ(x.previewMode, y.previewMode);
            EXPECT_EQ(x.outputId, y.outputId);
            EXPECT_EQ(x.cellNumber, y.cellNumber);
            EXPECT_EQ(x.wallWindowId, y.wallWindowId);
        }
    }
}
} // namespace

TEST(WallFileTest, WrittenWallsReadBackWithEitherLineEnd)
{
    const WallFile::Walls written = TwoWalls();
    const QByteArray lf = WallFile::Format(written);
    // Pins the text itself, since a round trip would also pass if writer and reader swapped the
    // same two fields. After the name come id 1, 1 row, 2 columns and the count of 2 windows.
    EXPECT_TRUE(lf.startsWith("Video Wall 1,1,1,2,2\n1,Output 01,7,HDMI 1920x1080,0,101,1,1001\n"));
    EXPECT_FALSE(lf.contains('\r'));
    QByteArray crlf = lf;
    crlf.replace("\n", "\r\n");
    const struct
    {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"LF", lf},
        {"CR LF", crlf},
        {"blank lines between walls", QByteArray("\n\n") + QByteArray(lf).replace("\n\n", "\n\n\n\r\n")},
        {"no line break after the last empty line", crlf.left(crlf.size() - 1)}};
    // In the third text two blank lines come first, and two more, one ended by LF and one by CR
    // LF, follow the empty line that closes a wall. The fourth loses just its final LF, so its
    // closing line is a lone CR.
    for (const auto& c : cases) {
        WallFile::Walls read;
        QString why;
        ASSERT_EQ(WallFile::Parse(c.text, read, &why), WallFile::Result::Read)
            << c.name << ": " << why.toStdString();
        ExpectSame(read, written);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DUVIdoror/videowall.cfg"));
    ASSERT_TRUE(WallFile::Write(path, written));
    WallFile::Walls read;
    ASSERT_EQ(WallFile::Read(path, read), WallFile::Result::Read);
    ExpectSame(read, written);
    // no walls: an empty file
    ASSERT_TRUE(WallFile::Write(path, {}));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // The list still holds the two walls read above; finding it empty afterwards shows that Read
    // replaces the content instead of adding to it.
    EXPECT_EQ(WallFile::Read(path, read), WallFile::Result::Read);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(WallFile::Read(dir.filePath(QStringLiteral("none.cfg")), read), WallFile::Result::Missing);
}

TEST(WallFileTest, TextsThatWouldBreakALineAreKeptWithinTheirFields)
{
    WallFile::Walls walls;
    auto wall = std::make_unique<VideoWall>();
    wall->id = 2;
    // Set as a plain member, the name keeps its comma and line break until Format turns them into
    // spaces. Written unchanged, the comma would give the wall line a sixth field.
    wall->name = QStringLiteral("A,B\nC");
    wall->rows = 1;
    wall->columns = 1;
    // a decoder's output name with the separator, longer than the field; a display text beyond 15 bytes
    wall->windows.push_back(Window(
        1,
        QStringLiteral(
            "Out,put \u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"),
        3, QStringLiteral("HDMI,1920x1080p60"), 0, 101, 1, 1001));
    walls.push_back(std::move(wall));
    // at most 31 bytes, cut before a character that would not fit whole
    EXPECT_EQ(walls[0]->windows[0]->name.toUtf8().size(), 30);
    // HDMI with its comma is 5 bytes and 1920x1080p is 10, together 15. The comma is still there
    // because separators are replaced at writing, not in the setter.
    EXPECT_EQ(walls[0]->windows[0]->displayText, QStringLiteral("HDMI,1920x1080p"));
    WallFile::Walls read;
    ASSERT_EQ(WallFile::Parse(WallFile::Format(walls), read), WallFile::Result::Read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->name, QStringLiteral("A B C"));
    EXPECT_EQ(read[0]->windows[0]->outputId, 101);
    // The text up to its second space takes 8 bytes and each é takes 2, so eleven of them reach
    // 30; a twelfth would need 32 and pass the limit of 31.
    EXPECT_EQ(read[0]->windows[0]->name,
              QStringLiteral("Out put \u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"));
    EXPECT_FALSE(VideoWall::IsStorableName(QStringLiteral("A,B")));
    EXPECT_TRUE(VideoWall::IsStorableName(QStringLiteral("Lobby")));
}

TEST(WallFileTest, FieldsAndSlotsReadAsTheFormatSays)
{
    WallFile::Walls read;
    // text in numeric fields reads as 0; fewer window lines than the count leave empty slots
    ASSERT_EQ(WallFile::Parse("W,x,2,2,3\r\n1,Out,abc,Disp,-1,101,1,y\r\n\r\n", read),
              WallFile::Result::Read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->id, 0u);
    // The count on the wall line sets the number of slots, not the window lines that follow: 3
    // said, one given, and 3 still fits the 4 cells of 2 x 2.
    ASSERT_EQ(read[0]->WindowCount(), 3u);
    EXPECT_EQ(read[0]->windows[0]->deviceId, 0u);
    EXPECT_EQ(read[0]->windows[0]->previewMode, 0);
    EXPECT_EQ(read[0]->windows[0]->wallWindowId, 0);
    EXPECT_EQ(read[0]->windows[0]->outputId, 101);
    // An empty slot is a null pointer, so code that walks the windows has to test it first. Format
    // counts filled slots, hence 1 below instead of 3.
    EXPECT_FALSE(read[0]->windows[1]);
    EXPECT_FALSE(read[0]->windows[2]);
    // an empty slot is not written
    EXPECT_EQ(WallFile::Format(read), QByteArray("W,0,2,2,1\n1,Out,0,Disp,0,101,1,0\n\n"));
}

TEST(WallFileTest, AFileTheWriterCannotHaveMadeIsRefusedWhole)
{
    // Each bad text starts with this whole wall, so an empty result proves that walls already read
    // are dropped along with the damaged one.
    const QByteArray good = "Good,1,1,1,1\n1,Out,7,D,0,101,1,1001\n\n";
    const struct
    {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"a wall line of four fields", good + "Bad,2,1,1\n\n"},
        {"a window line of seven fields", good + "Bad,2,1,1,1\n1,Out,7,D,0,101,1\n\n"},
        {"no rows", good + "Bad,2,0,1,0\n\n"},
        {"ten columns", good + "Bad,2,1,10,0\n\n"},
        {"more windows said than cells", good + "Bad,2,1,2,3\n\n"},
        {"more window lines than said",
         good + "Bad,2,1,2,1\n1,Out,7,D,0,101,1,1001\n2,Out,7,D,0,102,2,1002\n\n"},
        {"the last wall not closed", good + "Cut,2,1,1,1\n1,Out,7,D,0,101,1,1001\n"},
    };
    // A wall line needs five fields and a window line eight. A 1 x 2 wall has 2 cells, so a count
    // of 3 is refused. In the last text the lines are complete and just the closing empty line is
    // missing.
    for (const auto& c : cases) {
        WallFile::Walls read;
        QString why;
        EXPECT_EQ(WallFile::Parse(c.text, read, &why), WallFile::Result::Damaged) << c.name;
        EXPECT_TRUE(read.empty()) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
    }
}

TEST(WallFileTest, AFailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    // a folder that cannot be made: the write fails
    QFile blocker(dir.filePath(QStringLiteral("DUVIdoror")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(WallFile::Write(dir.filePath(QStringLiteral("DUVIdoror/videowall.cfg")), TwoWalls()));

    const QString path = dir.filePath(QStringLiteral("videowall.cfg"));
    ASSERT_TRUE(WallFile::Write(path, TwoWalls()));
    const QByteArray before = WallFile::Format(TwoWalls());
    // the folder takes no new file: the new text cannot be written aside
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    // The result is kept, not asserted, so that the permissions are given back before an assertion
    // can leave the test; the temporary directory needs them to remove its files. An empty list
    // would leave no bytes, so losing the old text would show.
    const bool written = WallFile::Write(path, {});
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (written)
        GTEST_SKIP() << "this account writes into read-only folders (super-user)";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}
