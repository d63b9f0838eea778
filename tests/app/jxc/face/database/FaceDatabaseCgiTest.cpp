// The face database calls against the simulated camera, checked by reading back what the device keeps:
// databases and pictures added, changed and deleted, modelling that ends modelled or failed, filtered pages,
// copies, and everything still there after the simulator restarts on its state folder.
#include "FaceDbFixture.h"

#include "face/database/FacePictureRules.h"

#include "ZOZizIRI/ZOZizIRIError.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {
using FacePictureRules::Text;

// Pairs the first failing return code with whatever was read, so a caller can check either; on
// failure the result keeps its default contents.
struct Page
{
    int code = 0;
    FacePicQueryResult result;
};

// Reads in two steps, as the interface requires: the condition goes in first and comes back
// holding a query handle, then one page is fetched through that handle. Every call makes a fresh
// query, so the answer reflects the device at that moment. The default name and state leave both
// filters off, and first is a record offset, not a page number.
Page Query(JXCGIHANDLE handle, int32_t list, int first = 0, const std::string& name = std::string(),
           int state = -1)
{
    Page page;
    FacePicQueryCond cond;
    cond.faceListId = list;
    cond.name = name;
    cond.modelState = state;
    page.code = JXCGIGetHandleForPictureQuery(handle, cond);
    if (page.code != 0)
        return page;
    FacePicPageRequest request;
    request.queryHandle = cond.queryHandle;
    request.first = first;
    page.code = JXCGIQueryPictureByHandle(handle, request, page.result);
    return page;
}

// The add call writes the new id into the same struct, so the returned copy can address the
// database later. EXPECT is used because a gtest ASSERT cannot compile in a function that returns
// a value; the same holds for the lambdas given to OnDevice.
FaceListInfo NewList(JXCGIHANDLE handle, const std::string& name, bool dynamic = false)
{
    FaceListInfo info;
    info.name = name;
    info.dynamic = dynamic;
    EXPECT_EQ(JXCGIAddFaceList(handle, info), 0) << name;
    return info;
}
} // namespace

class FaceDatabaseCgiTest : public FaceDbFixture
{
};

TEST_F(FaceDatabaseCgiTest, DatabasesAreAddedChangedAndDeletedWithOneDynamicAtMost)
{
    OnDevice(0, [](JXCGIHANDLE handle) {
        const FaceListInfo staff = NewList(handle, "Staff", true);
        const FaceListInfo visitors = NewList(handle, "Visitors");
        EXPECT_NE(staff.id, visitors.id);
        FaceListInfo second;
        second.name = "Second dynamic";
        second.dynamic = true;
        // Staff already took the dynamic place, so only the flag separates this request from the
        // Visitors one that succeeded.
        EXPECT_NE(JXCGIAddFaceList(handle, second), 0) << "a device has one dynamic library";
        FaceListInfo empty;
        // A database with no name set is refused.
        EXPECT_NE(JXCGIAddFaceList(handle, empty), 0);

        // Copying the stored record keeps its id, which is what ties the modification to Visitors
        // once the name differs.
        FaceListInfo changed = visitors;
        changed.name = "Guests";
        changed.maxCount = 500;
        changed.fullPolicy = 1;
        EXPECT_EQ(JXCGIModifyFaceList(handle, changed), 0);
        std::vector<FaceListInfo> lists;
        EXPECT_EQ(JXCGIGetFaceList(handle, lists), 0);
        // Two entries also prove that neither refused add left anything behind.
        EXPECT_EQ(lists.size(), 2u);
        // Looked up by id because the name has just changed and no list order is assumed.
        const auto guests = std::find_if(lists.begin(), lists.end(),
                                         [&](const FaceListInfo& l) { return l.id == visitors.id; });
        EXPECT_TRUE(guests != lists.end());
        EXPECT_EQ(guests->name, "Guests");
        EXPECT_EQ(guests->maxCount, 500);
        EXPECT_EQ(guests->fullPolicy, 1);
        EXPECT_TRUE(std::any_of(lists.begin(), lists.end(), [](const FaceListInfo& l) { return l.dynamic; }));

        EXPECT_EQ(JXCGIDelFaceList(handle, {staff.id}), 0);
        EXPECT_NE(JXCGIDelFaceList(handle, {staff.id}), 0) << "gone already";
        // The vector still holds the two entries of the earlier read, so a size of 1 also shows
        // that the call replaces the contents instead of appending.
        EXPECT_EQ(JXCGIGetFaceList(handle, lists), 0);
        EXPECT_EQ(lists.size(), 1u);
        return 0;
    });
}

TEST_F(FaceDatabaseCgiTest, PicturesModelAsTheirContentAllowsAndKeepTheirDataAcrossEdits)
{
    OnDevice(0, [](JXCGIHANDLE handle) {
        const FaceListInfo list = NewList(handle, "Staff");
        // Person stores a bare pointer to these bytes, so both arrays must stay alive and
        // unmodified while the records are in use.
        const QByteArray face = FaceJpeg(1);
        const QByteArray flat = FlatJpeg();
        FacePictureInfo ann = Person(QStringLiteral("Ann"), face);
        FacePictureInfo grey = Person(QStringLiteral("Grey"), flat);
        // The record is passed by address because the device's id is written back into it; the
        // modelling and delete calls below need those ids.
        EXPECT_EQ(JXCGIAddFacePicture(handle, list.id, &ann), 0);
        EXPECT_EQ(JXCGIAddFacePicture(handle, list.id, &grey), 0);
        EXPECT_GT(ann.id, 0);

        Page page = Query(handle, list.id);
        EXPECT_EQ(page.code, 0);
        EXPECT_EQ(page.result.total, 2);
        // Holds only while less than kModelMs has passed since the adds, so nothing slow belongs
        // between them and this query.
        for (const FacePictureInfo& info : page.result.pictures)
            EXPECT_EQ(info.modelState, kFaceUnmodelled) << "modelling takes a moment";
        // Waits out the modelling delay with 200 ms to spare, enough for both pictures to reach a
        // final state.
        QThread::msleep(kModelMs + 200);
        page = Query(handle, list.id);
        EXPECT_EQ(page.result.pictures.size(), 2u);
        for (const FacePictureInfo& info : page.result.pictures) {
            // Matched by name, so the check does not depend on the order in which the device
            // returns records.
            if (Text(info.name) == QLatin1String("Ann")) {
                EXPECT_EQ(info.modelState, kFaceModelled);
                EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(info.picture), info.pictureSize), face);
            } else {
                EXPECT_EQ(info.modelState, kFaceModelFailed) << "a flat picture holds no face";
            }
        }
        EXPECT_EQ(Query(handle, list.id, 0, std::string(), kFaceModelFailed).result.total, 1);

        // Starts from the record as the device returned it, so the edit carries the id and every
        // other field. Only the city differs, and the unchanged idNumber afterwards shows the rest
        // survived.
        FacePictureInfo edited = page.result.pictures.front();
        FacePictureRules::SetText(edited.city, QStringLiteral("Uptown"));
        EXPECT_EQ(ModifyFacePictureInfo(handle, list.id, &edited), 0);
        page = Query(handle, list.id, 0, Text(edited.name).toStdString());
        EXPECT_EQ(page.result.pictures.size(), 1u);
        EXPECT_EQ(Text(page.result.pictures.front().city), QStringLiteral("Uptown"));
        EXPECT_EQ(Text(page.result.pictures.front().idNumber), Text(edited.idNumber));

        // Modelling by hand puts Grey back to unmodelled. The next query must run before kModelMs
        // passes again; Ann stays modelled, hence a total of 1.
        EXPECT_EQ(JXCGIManualModel(handle, {grey.id}), 0);
        EXPECT_EQ(Query(handle, list.id, 0, std::string(), kFaceUnmodelled).result.total, 1);
        EXPECT_EQ(JXCGIDelFacePicture(handle, {ann.id, grey.id}), 0);
        EXPECT_EQ(Query(handle, list.id).result.total, 0);
        return 0;
    });
}

TEST_F(FaceDatabaseCgiTest, RefusedPicturesAndPagesOfAFilteredQuery)
{
    OnDevice(0, [](JXCGIHANDLE handle) {
        const FaceListInfo list = NewList(handle, "Crowd");
        // Exactly one byte over the limit.
        const QByteArray big(FacePictureRules::kMaxPictureBytes + 1, 'x');
        FacePictureInfo tooBig = Person(QStringLiteral("Big"), big);
        EXPECT_NE(JXCGIAddFacePicture(handle, list.id, &tooBig), 0);
        // A record whose picture size is 0 is refused too.
        FacePictureInfo none = Person(QStringLiteral("None"), QByteArray());
        EXPECT_NE(JXCGIAddFacePicture(handle, list.id, &none), 0);

        const QByteArray face = FaceJpeg(2);
        for (int i = 0; i < 25; ++i) {
            // Numbers are padded to two digits, giving Ann 00 to Ann 24.
            FacePictureInfo info = Person(QStringLiteral("Ann %1").arg(i, 2, 10, QLatin1Char('0')), face);
            EXPECT_EQ(JXCGIAddFacePicture(handle, list.id, &info), 0);
        }
        for (int i = 0; i < 5; ++i) {
            FacePictureInfo info = Person(QStringLiteral("Bob %1").arg(i), face);
            EXPECT_EQ(JXCGIAddFacePicture(handle, list.id, &info), 0);
        }
        // The total counts every match while the vector holds one page: 25 matches give a first
        // page of 20, and starting at record 20 leaves 5.
        Page first = Query(handle, list.id, 0, "Ann");
        EXPECT_EQ(first.result.total, 25);
        EXPECT_EQ(first.result.pictures.size(), 20u);
        Page second = Query(handle, list.id, 20, "Ann");
        EXPECT_EQ(second.result.pictures.size(), 5u);
        for (const FacePictureInfo& info : second.result.pictures)
            EXPECT_TRUE(Text(info.name).startsWith(QLatin1String("Ann")));
        // Without the name filter the 25 Anns and 5 Bobs add up to 30, so neither refused picture
        // was stored.
        EXPECT_EQ(Query(handle, list.id).result.total, 30);
        return 0;
    });
}

TEST_F(FaceDatabaseCgiTest, CopiesGoToOtherDatabasesOfTheDevice)
{
    OnDevice(0, [](JXCGIHANDLE handle) {
        const FaceListInfo source = NewList(handle, "Source");
        const FaceListInfo target = NewList(handle, "Target");
        const QByteArray face = FaceJpeg(3);
        FacePictureInfo ann = Person(QStringLiteral("Ann"), face);
        FacePictureInfo bob = Person(QStringLiteral("Bob"), face);
        JXCGIAddFacePicture(handle, source.id, &ann);
        JXCGIAddFacePicture(handle, source.id, &bob);
        // The condition is built here instead of through Query, because the copy call needs the
        // query handle that Query keeps to itself.
        FacePicQueryCond cond;
        cond.faceListId = source.id;
        EXPECT_EQ(JXCGIGetHandleForPictureQuery(handle, cond), 0);
        // Only Bob is picked, and the source is deliberately named among the destinations. The
        // target must gain one picture, while the source stays at 2 rather than growing to 3.
        EXPECT_EQ(
            JXCGICopytToForPicture(handle, cond.queryHandle, source.id, {target.id, source.id}, {bob.id}), 0);
        const Page copied = Query(handle, target.id);
        EXPECT_EQ(copied.result.total, 1);
        EXPECT_EQ(Text(copied.result.pictures.front().name), QStringLiteral("Bob"));
        EXPECT_EQ(Query(handle, source.id).result.total, 2) << "the source keeps its pictures once";
        std::vector<FaceListInfo> lists;
        JXCGIGetFaceList(handle, lists);
        // The stored counts must agree with the queries: 2 in the source, 1 in the target.
        for (const FaceListInfo& list : lists)
            EXPECT_EQ(list.pictureCount, list.id == source.id ? 2 : 1);
        return 0;
    });
}

// Runs its own simulator instead of the suite's shared one, since it has to stop and start it.
// With no OnDevice lambda around the calls, ASSERT can be used here.
TEST_F(FaceDatabaseCgiTest, DatabasesPicturesAndTasksOutliveARestart)
{
    // Declared outside the block so the folder outlives the first simulator and can be handed to
    // the second.
    TempDataDir state;
    const QByteArray face = FaceJpeg(4);
    int32_t listId = -1;
    {
        DevsimLauncher sim({QStringLiteral("--faces"), QStringLiteral("--state-dir"), state.path(),
                            QStringLiteral("--face-model-ms"), QStringLiteral("100")});
        ASSERT_TRUE(sim.Start()) << qPrintable(sim.Error());
        JXCGIHANDLE handle = nullptr;
        ASSERT_EQ(JXCGIConfigCreate(&handle, sim.CgiUrl().toUtf8().constData()), 0);
        const FaceListInfo list = NewList(handle, "Kept");
        listId = list.id;
        FacePictureInfo ann = Person(QStringLiteral("Ann"), face);
        EXPECT_EQ(JXCGIAddFacePicture(handle, list.id, &ann), 0);
        // The state written at stop must hold the picture modelled, not still due.
        QDeadlineTimer deadline(10000);
        // Polls every 20 ms for at most 10 seconds. A timeout is not reported here; it shows up in
        // the model state check after the restart.
        while (Query(handle, list.id, 0, std::string(), kFaceModelled).result.total < 1 && !deadline.hasExpired())
            QThread::msleep(20);
        FaceTaskInfo task;
        task.name = "Door";
        task.threshold = 70;
        // The mask has one bit per database id, so id 3 would give 8.
        task.faceListMask = 1U << list.id;
        EXPECT_EQ(JXCGIAddFaceTask(handle, 1, task), 0);
        // The handle goes before the block ends, because leaving the block destroys the simulator
        // it talks to.
        JXCGIConfigDelete(handle);
    }
    // Same state folder, but no modelling delay is given, as the picture was already modelled
    // before the stop.
    DevsimLauncher again({QStringLiteral("--faces"), QStringLiteral("--state-dir"), state.path()});
    ASSERT_TRUE(again.Start()) << qPrintable(again.Error());
    JXCGIHANDLE handle = nullptr;
    // The address is asked of the new launcher, not reused from the first run.
    ASSERT_EQ(JXCGIConfigCreate(&handle, again.CgiUrl().toUtf8().constData()), 0);
    std::vector<FaceListInfo> lists;
    EXPECT_EQ(JXCGIGetFaceList(handle, lists), 0);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists.front().name, "Kept");
    // Uses the id from the first run, so finding the picture also proves that database ids survive
    // the restart.
    const Page page = Query(handle, listId);
    ASSERT_EQ(page.result.pictures.size(), 1u);
    EXPECT_EQ(Text(page.result.pictures.front().name), QStringLiteral("Ann"));
    EXPECT_EQ(page.result.pictures.front().modelState, kFaceModelled);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(page.result.pictures.front().picture),
                         page.result.pictures.front().pictureSize),
              face);
    FaceTaskListInfo tasks;
    EXPECT_EQ(JXCGIGetFaceTask(handle, 1, tasks), 0);
    ASSERT_EQ(tasks.tasks.size(), 1u);
    EXPECT_EQ(tasks.tasks.front().name, "Door");
    JXCGIConfigDelete(handle);
}
