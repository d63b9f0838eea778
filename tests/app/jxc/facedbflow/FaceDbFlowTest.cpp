// The operator's face databases in the real client, by mouse and keys, from the first start (administrator
// made in the dialog) on a simulated camera with face databases: a database made and opened, 20 people
// imported from a CSV file and its pictures, one edited, modelling seen finished, the database exported (read
// back by Python's csv reader) and a comparison task added that links it; all checked on the simulator.
#include "support/DevsimLauncher.h"
#include "support/FacePicture.h"
#include "support/FlowRun.h"
#include "support/SimulatedDevice.h"
#include "support/TempDataDir.h"
#include "support/XvfbDisplay.h"

#include "ZOZizIRI/JXCGIFace.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

namespace {
constexpr int kRunLimitMs = 300000;
// The row counts in the log strings below (20, 19 and 17) are written out from this number, so
// change them with it.
constexpr int kPeople = 20;

// Reads a fixed-size char field from the device structs. The search for the zero byte stops at
// size, so a field filled to its last byte is still read within bounds: "Uptown" plus a zero gives
// length 6, and a field with no zero gives all size bytes.
QString Text(const char* field, size_t size)
{
    const void* zero = std::memchr(field, 0, size);
    return QString::fromUtf8(field, zero ? static_cast<int>(static_cast<const char*>(zero) - field)
                                         : static_cast<int>(size));
}
} // namespace

// Input files are written first, then the client runs once to its end and leaves a log whose
// "facedbflow" lines the first checks read. Names taken from those lines (copied, deleted,
// remodelled) are then compared with what the simulator reports over CGI, and the exported folder
// is read last.
TEST(FaceDbFlowTest, ADatabaseImportedEditedModelledExportedAndLinkedByMouse)
{
    if (!XvfbDisplay::Available())
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbDisplay screen;
    ASSERT_TRUE(screen.Start()) << screen.Error().toStdString();
    // modelling takes 5 s: a picture modelled again is still unmodelled in the list read right after
    DevsimLauncher sim({QStringLiteral("--faces"), QStringLiteral("--channels"), QStringLiteral("2"),
                        QStringLiteral("--face-model-ms"), QStringLiteral("5000")});
    ASSERT_TRUE(sim.Start()) << sim.Error().toStdString();
    TempDataDir data;
    StoreSimulatedDevice(data.path(), sim, QStringLiteral("Front door"), 2, true);
    const QString password = TempDataDir::MakePassword();
    ASSERT_TRUE(data.WriteSecret(QStringLiteral("admin-secret"), password));

    const QString import = data.filePath(QStringLiteral("people"));
    // mkpath also creates the parent folder, which must exist before the pictures and the CSV file
    // are opened for writing.
    QDir().mkpath(import + QStringLiteral("/Image"));
    QByteArray csv = "Name,Gender (Unidentified  Male  Female),Date of Birth,Nationality,Province,City,"
                     "ID Type (ID Card  Passport  Driver's License  Other),ID No.,Image Path\r\n";
    for (int i = 0; i < kPeople; ++i) {
        // The file object ends with each pass of the loop, which closes it and flushes the picture
        // before the client starts.
        QFile picture(import + QStringLiteral("/Image/p%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(FacePicture(i));
        // For i = 0 the row is "Person 00,Female,1990/01/01,...,N00,./Image/p00.jpg"; the first
        // arg fills each %1. The day is i % 28 + 1, so 19 gives 20 and a larger kPeople would
        // still give valid dates. Everyone starts in Harbour, so a later "Uptown" can come only
        // from the edit.
        csv += QStringLiteral("Person %1,%2,1990/01/%3,Nowhere,North,Harbour,ID Card,N%1,./Image/p%1.jpg\r\n")
                   .arg(i, 2, 10, QLatin1Char('0'))
                   .arg(i % 2 ? QStringLiteral("Male") : QStringLiteral("Female"))
                   .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                   .toUtf8();
    }
    QFile list(import + QStringLiteral("/people.csv"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(csv);
    // Unlike the pictures, this object lives to the end of the test, so without the close the
    // client could read an incomplete list.
    list.close();
    const QString exported = data.filePath(QStringLiteral("export"));
    QDir().mkpath(exported);

    // Both paths go into one arg call, which replaces them together: a percent sign in the first
    // path is not taken for a placeholder.
    FlowRun client(data.path(),
                   QStringLiteral("auto=0,facedbflow=1,facedir=%1,facedbexport=%2").arg(import, exported),
                   QStringLiteral("facedbshots"));
    client.Client().SetEnv(QStringLiteral("DISPLAY"), screen.Name());
    client.Client().SetEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A failed run does not end the test here, so the checks below still show which steps were
    // logged.
    EXPECT_TRUE(client.Run(kRunLimitMs)) << client.All();
    const std::string& all = client.All();
    EXPECT_TRUE(client.Line(QStringLiteral("facedbflow stuck")).isEmpty()) << all;
    // the database page's heading and the module's tabs are painted whole
    const QString headings = client.Line(QStringLiteral("facedbflow headings"));
    EXPECT_EQ(FieldBracketed(headings, QStringLiteral("title")), QStringLiteral("Face database")) << all;
    EXPECT_TRUE(headings.contains(QStringLiteral(" title-whole=1 "))) << headings.toStdString();
    EXPECT_EQ(FieldBracketed(headings, QStringLiteral("tabs-cut")), QString()) << headings.toStdString();
    EXPECT_FALSE(client.Line(QStringLiteral("facedbflow imported")).isEmpty()) << all;
    // the modelling state is painted in its column, cut at its end where the column is too narrow
    const QString modelled = client.Line(QStringLiteral("facedbflow modelled 20 city=[Uptown]"));
    const QString painted = FieldBracketed(modelled, QStringLiteral("painted-state"));
    // Dropping the last character removes the mark of a cut text: "Modeling su…" becomes "Modeling
    // su", a prefix of the full text. The uncut text passes too. The length check is needed
    // because an empty string is a prefix of everything.
    EXPECT_TRUE(painted.size() > 3 && QStringLiteral("Modeling success").startsWith(painted.chopped(1)))
        << modelled.toStdString();
    // the picture operations by mouse: two copied, one deleted by its row, two by the delete button, one
    // modelled again
    const QStringList copied =
        FieldBracketed(client.Line(QStringLiteral("facedbflow copied")), QStringLiteral("names")).split(',');
    const QString bulk = client.Line(QStringLiteral("facedbflow bulk-deleted"));
    EXPECT_TRUE(client.Line(QStringLiteral("facedbflow row-deleted")).contains(QStringLiteral("rows=19")))
        << all;
    EXPECT_TRUE(bulk.contains(QStringLiteral("rows=17"))) << all;
    // This line is expected to name all three deleted people, the one deleted by its row included;
    // the size check further down holds it to that.
    const QStringList deleted = FieldBracketed(bulk, QStringLiteral("names")).split(',');
    const QString remodelled = client.Line(QStringLiteral("facedbflow remodelled"));
    EXPECT_EQ(FieldBracketed(remodelled, QStringLiteral("state")), QStringLiteral("Not modeled")) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("facedbflow task [Entrance] [Visitors]")).isEmpty()) << all;
    EXPECT_FALSE(client.Line(QStringLiteral("text=[Export complete]")).isEmpty()) << all;

    // the simulator's own view
    JXCGIHANDLE handle = nullptr;
    // The handle serves all the queries below and is captured by picturesOf, which must not be
    // called once JXCGIConfigDelete has run.
    ASSERT_EQ(JXCGIConfigCreate(&handle, sim.CgiUrl().toUtf8().constData()), 0);
    std::vector<FaceListInfo> lists;
    ASSERT_EQ(JXCGIGetFaceList(handle, lists), 0);
    ASSERT_EQ(lists.size(), 2u);
    // Returns a copy, or a default entry when no list has the name.
    const auto named = [&lists](const std::string& name) {
        for (const FaceListInfo& list : lists) {
            if (list.name == name)
                return list;
        }
        return FaceListInfo();
    };
    const FaceListInfo visitors = named("Visitors");
    const FaceListInfo staff = named("Staff");
    // Copying leaves the originals in place: Visitors loses only the three deleted, 20 - 3 = 17,
    // while Staff gains two.
    EXPECT_EQ(visitors.pictureCount, kPeople - 3);
    EXPECT_EQ(staff.pictureCount, 2);
    // The query takes two steps: the first call fills cond.queryHandle, the second fetches a page
    // by it. One page of 100 is enough for 20 people; more than 100 would need further pages. If
    // the first step fails the result stays empty, which the size checks or the name comparison
    // then catch.
    const auto picturesOf = [handle](int32_t list) {
        FacePicQueryCond cond;
        cond.faceListId = list;
        FacePicQueryResult pictures;
        if (JXCGIGetHandleForPictureQuery(handle, cond) != 0)
            return pictures;
        FacePicPageRequest request;
        request.queryHandle = cond.queryHandle;
        request.count = 100;
        JXCGIQueryPictureByHandle(handle, request, pictures);
        return pictures;
    };
    const FacePicQueryResult pictures = picturesOf(visitors.id);
    ASSERT_EQ(pictures.pictures.size(), static_cast<size_t>(kPeople - 3));
    int uptown = 0;
    for (const FacePictureInfo& info : pictures.pictures) {
        const QString name = Text(info.name, sizeof(info.name));
        // The picture sent to modelling again may still be in work, so its state is left out; the
        // others must be finished.
        if (name != FieldBracketed(remodelled, QStringLiteral("name")))
            EXPECT_EQ(info.modelState, kFaceModelled) << name.toStdString();
        EXPECT_FALSE(deleted.contains(name)) << name.toStdString();
        uptown += Text(info.city, sizeof(info.city)) == QLatin1String("Uptown") ? 1 : 0;
    }
    // Exactly one means the edit changed a single person, who was not among those deleted.
    EXPECT_EQ(uptown, 1);
    QStringList inStaff;
    for (const FacePictureInfo& info : picturesOf(staff.id).pictures)
        inStaff << Text(info.name, sizeof(info.name));
    // Both name lists are sorted because the order of copying does not matter here.
    inStaff.sort();
    QStringList expected = copied;
    expected.sort();
    EXPECT_EQ(inStaff, expected);
    EXPECT_EQ(deleted.size(), 3);
    FaceTaskListInfo tasks;
    ASSERT_EQ(JXCGIGetFaceTask(handle, 1, tasks), 0);
    ASSERT_EQ(tasks.tasks.size(), 1u);
    EXPECT_EQ(tasks.tasks.front().name, "Entrance");
    // A list is linked by the bit at its id: id 3 would give 1 << 3 = 8. Comparing the whole mask
    // also proves that Staff is not linked.
    EXPECT_EQ(tasks.tasks.front().faceListMask, 1U << visitors.id);
    JXCGIConfigDelete(handle);

    // the export, read by a real CSV reader: the titles and one line per person with a picture each
    QProcess python;
    // The folder is passed as an argument, so its path needs no quoting inside the script. Columns
    // count from 0: 5 is the city and 8 the picture path, relative to the export folder.
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import csv,os,sys\n"
                        "rows=list(csv.reader(open(os.path.join(sys.argv[1],'FacePicutre.csv'),newline='',"
                        "encoding='utf-8')))\n"
                        "print(len(rows))\n"
                        "print(sum(1 for r in rows[1:] if os.path.isfile(os.path.join(sys.argv[1],r[8]))))\n"
                        "print(sum(1 for r in rows[1:] if r[5]=='Uptown'))"),
         exported});
    ASSERT_TRUE(python.waitForFinished(20000));
    const QStringList answer = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Three printed lines split into four parts, the last one empty. A script that fails early
    // prints fewer, and its error output is shown instead.
    ASSERT_GE(answer.size(), 3) << qPrintable(python.readAllStandardError());
    // The title row plus all 20 people: the export has to come before the three deletions and
    // after the edit, or these counts would differ.
    EXPECT_EQ(answer.at(0).toInt(), kPeople + 1);
    EXPECT_EQ(answer.at(1).toInt(), kPeople);
    EXPECT_EQ(answer.at(2).toInt(), 1);
    EXPECT_FALSE(QString::fromStdString(all).contains(sim.password()));
}
