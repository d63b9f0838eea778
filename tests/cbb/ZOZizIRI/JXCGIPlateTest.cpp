// The plate calls against a simulated plate camera: libraries listed, added, renamed (refused names give
// their codes), switched off and deleted; plates added with the device's refusals per entry, read back in
// pages, changed and deleted; plates read in the smart stream become pass records with their pictures and
// the list their library gives; monitor tasks listed and set. Also the fixed fields' cutting rules.
#include "CgiHandle.h"

#include "ZOZizIRI/JXCGIFacePicture.h"
#include "ZOZizIRI/JXCGIFields.h"
#include "ZOZizIRI/JXCGIPlate.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include "support/DevsimLauncher.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {
// The records are large: zeroed on the heap as the pages make them.
template <class T> std::unique_ptr<T> Zeroed()
{
    // The memset runs over the whole object, so T has to be plain data: a member with a
    // constructor of its own would be overwritten. Zeroed counts and pointers are what the calls
    // and the free function start from.
    std::unique_ptr<T> record(new T);
    std::memset(record.get(), 0, sizeof(T));
    return record;
}

// The size is needed because a completely filled field has no terminator; reading up to a zero
// byte would run on into the next field.
QString Text(const char* field, size_t size)
{
    return QString::fromUtf8(JXCGIFieldText(field, size));
}
// Takes the size from the array itself, so the tests cannot pass one that does not belong to the
// field.
template <size_t N> QString Text(const char (&field)[N])
{
    return Text(field, N);
}

// The time limit is a text, true or false, and follows from begin alone: an entry without a begin
// time has no limit, even if an end is given.
PlateEntry Entry(int sequence, const QString& number, const QString& begin = QString(),
                 const QString& end = QString())
{
    PlateEntry entry;
    std::memset(&entry, 0, sizeof(entry));
    entry.sequence = sequence;
    JXCGISetField(entry.timeLimit, begin.isEmpty() ? "false" : "true");
    JXCGISetField(entry.begin, begin.toUtf8());
    JXCGISetField(entry.end, end.toUtf8());
    JXCGISetField(entry.number, number.toUtf8());
    JXCGISetField(entry.owner, "Owner");
    return entry;
}
} // namespace

// One simulated camera with two channels serves the whole suite. The helpers open a session for
// each call, so what carries over from one call to the next is the camera's state and nothing in
// the client. That state also outlasts a test, which is why tests that add a library delete it
// again.
class JXCGIPlateTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_camera = std::make_unique<DevsimLauncher>(
            QStringList{QStringLiteral("--plates"), QStringLiteral("--channels"), QStringLiteral("2")});
        ASSERT_TRUE(s_camera->Start()) << s_camera->Error().toStdString();
    }
    static void TearDownTestSuite() { s_camera.reset(); }

    static QString Url() { return s_camera->CgiUrl(); }

    // The record is cleared before the call, so a caller can use the same one again without
    // entries from an earlier listing.
    static int Libraries(PlateLibResult& result)
    {
        CgiHandle session(Url());
        PlateLibRequest request{};
        request.operation = kPlateLibList;
        std::memset(&result, 0, sizeof(result));
        return JXCGIOptPlateLib(session.handle, &request, &result);
    }
    // Returns -1 both when the listing fails and when no library has the name, so callers check
    // for an id above zero before they use it.
    static int LibraryId(const QString& name)
    {
        PlateLibResult result;
        if (Libraries(result) != 0)
            return -1;
        for (int i = 0; i < result.count; ++i)
            if (Text(result.entries[i].name) == name)
                return result.entries[i].id;
        return -1;
    }
    // Serves adding, changing and deleting alike; what an operation does not need is passed as 0
    // or as an empty text. In a change an empty text leaves that property as it is.
    static int Library(int operation, int id, const QString& name, const char* enabled = "")
    {
        CgiHandle session(Url());
        PlateLibRequest request{};
        request.operation = operation;
        request.id = id;
        JXCGISetField(request.enabled, enabled);
        JXCGISetField(request.name, name.toUtf8());
        auto result = Zeroed<PlateLibResult>();
        return JXCGIOptPlateLib(session.handle, &request, result.get());
    }
    // Asks for a library with the other search fields at zero and returns the code; the caller
    // owns the large record and supplies it zeroed.
    static int Query(int library, PlateQueryResult* result)
    {
        CgiHandle session(Url());
        PlateQueryRequest request{};
        request.library = library;
        return JXCGIGetPlate(session.handle, &request, result);
    }

    static std::unique_ptr<DevsimLauncher> s_camera;
};

std::unique_ptr<DevsimLauncher> JXCGIPlateTest::s_camera;

TEST(JXCGIFieldsTest, TextsFillTheirFieldAndAreCutAtACharacterBoundary)
{
    PlateEntry entry;
    // Filled with a byte other than zero, so that a missing terminator or an unwritten rest shows
    // up instead of looking like an empty field.
    std::memset(&entry, 0xAB, sizeof(entry));
    // exactly 24 bytes: no terminator, the owner follows at once
    EXPECT_TRUE(JXCGISetField(entry.number, QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX")));
    JXCGISetField(entry.owner, "Kim");
    EXPECT_EQ(Text(entry.number), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"));
    EXPECT_EQ(Text(entry.owner), QStringLiteral("Kim"));
    // Compares four bytes, the three letters and the terminator, at the owner's own offset.
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&entry) + offsetof(PlateEntry, owner), "Kim", 4), 0);

    struct Case
    {
        QByteArray text;
        // Bytes at the end of the field that the text may not use: with 1, a text of 24 bytes is
        // cut to 23.
        size_t keep;
        QString kept;
        // The expected return value: true if the whole text went in, false if it was cut.
        bool fits;
    };
    const QChar wide(0x4EAC); // three bytes of UTF-8
    // The cuts follow from 24 bytes and three bytes for each wide character. Seven of them and AB
    // make 23 bytes and fit. Nine make 27, so eight stay, exactly 24. With an A in front, the
    // eighth would end at byte 25, so seven stay and two bytes are left unused instead of holding
    // half a character.
    const Case cases[] = {
        {QByteArray(30, 'Z'), 0, QString(24, QLatin1Char('Z')), false},
        {QByteArray(24, 'Z'), 1, QString(23, QLatin1Char('Z')), false},
        {(QString(7, wide) + QStringLiteral("AB")).toUtf8(), 0, QString(7, wide) + QStringLiteral("AB"),
         true},
        {QString(9, wide).toUtf8(), 0, QString(8, wide), false}, // 27 bytes: the ninth is left out
        {(QStringLiteral("A") + QString(8, wide)).toUtf8(), 0, QStringLiteral("A") + QString(7, wide), false},
    };
    for (const Case& c : cases) {
        char field[24];
        EXPECT_EQ(JXCGISetField(field, c.text, c.keep), c.fits) << c.text.constData();
        EXPECT_EQ(Text(field), c.kept) << c.text.constData();
    }
}

TEST_F(JXCGIPlateTest, LibrariesAreAddedRenamedSwitchedAndDeleted)
{
    PlateLibResult listed;
    ASSERT_EQ(Libraries(listed), 0);
    // The camera comes with these two libraries; the count is a lower bound, as only their places
    // at the front matter here.
    ASSERT_GE(listed.count, 2);
    EXPECT_EQ(Text(listed.entries[0].name), QStringLiteral("Allowlist"));
    EXPECT_EQ(Text(listed.entries[1].name), QStringLiteral("Blocklist"));
    EXPECT_EQ(Text(listed.entries[0].enabled), QStringLiteral("true"));

    ASSERT_EQ(Library(kPlateLibAdd, 0, QStringLiteral("Gate")), 0);
    const int gate = LibraryId(QStringLiteral("Gate"));
    ASSERT_GT(gate, 0);
    // Each refused name has its own code: one belongs to another library, the other has 32
    // characters. Neither refusal may harm the library, as the change to a good name right after
    // shows.
    EXPECT_EQ(Library(kPlateLibModify, gate, QStringLiteral("Blocklist")), kPlateLibNameUsed);
    EXPECT_EQ(Library(kPlateLibModify, gate, QString(32, QLatin1Char('n'))), kPlateLibNameTooLong);
    ASSERT_EQ(Library(kPlateLibModify, gate, QStringLiteral("Yard")), 0);
    // Changes the switch alone: the empty name must not wipe the one just given, so the loop below
    // expects Yard together with false.
    ASSERT_EQ(Library(kPlateLibModify, gate, QString(), "false"), 0);
    ASSERT_EQ(Libraries(listed), 0);
    // Without this flag the loop would pass without a single check if the library were missing
    // from the list.
    bool seen = false;
    for (int i = 0; i < listed.count; ++i) {
        if (listed.entries[i].id != gate)
            continue;
        seen = true;
        EXPECT_EQ(Text(listed.entries[i].name), QStringLiteral("Yard"));
        EXPECT_EQ(Text(listed.entries[i].enabled), QStringLiteral("false"));
    }
    EXPECT_TRUE(seen);
    ASSERT_EQ(Library(kPlateLibDelete, gate, QString()), 0);
    EXPECT_EQ(LibraryId(QStringLiteral("Yard")), -1);
}

TEST_F(JXCGIPlateTest, PlatesAreAddedWithRefusalsPerEntryChangedAndDeleted)
{
    ASSERT_EQ(Library(kPlateLibAdd, 0, QStringLiteral("Staff cars")), 0);
    const int library = LibraryId(QStringLiteral("Staff cars"));
    ASSERT_GT(library, 0);

    auto request = Zeroed<PlateAddRequest>();
    request->library = library;
    const QString past =
        QDateTime::currentDateTime().addDays(-3).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Used with the time three days ago in both orders: from yesterday to three days ago is a
    // period that ends before it begins, the other way round it is valid but already over.
    const QString yesterday =
        QDateTime::currentDateTime().addDays(-1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The order matters: entry 4 collides with entry 1 of the same request, so entry 1 has to be
    // taken first. The sequence numbers are what the refusals refer to.
    const PlateEntry entries[] = {
        Entry(1, QStringLiteral("SC1001")),
        Entry(2, QString()),                                 // -1 no number
        Entry(3, QStringLiteral("SC/../1")),                 // -11 special characters
        Entry(4, QStringLiteral("sc1001")),                  // -10 already there (case aside)
        Entry(5, QStringLiteral("SC1002"), yesterday, past), // -13 ends before it begins
        Entry(6, QStringLiteral("SC1003"), past, yesterday), // kept, expired
    };
    request->count = static_cast<int>(sizeof(entries) / sizeof(entries[0]));
    std::memcpy(request->entries, entries, sizeof(entries));
    auto added = Zeroed<PlateAddResult>();
    {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIAddPlate(session.handle, request.get(), added.get(), 5000), 0);
    }
    // The call returned 0 although four of the six entries were refused, so its code does not say
    // that each plate was stored; a caller has to look at the failures too.
    ASSERT_EQ(added->failed, 4);
    const int expected[][2] = {
        {2, kPlateNoNumber}, {3, kPlateSpecialCharacters}, {4, kPlateExists}, {5, kPlateBadPeriod2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(added->failures[i].sequence, expected[i][0]);
        EXPECT_EQ(added->failures[i].code, expected[i][1]);
    }

    auto plates = Zeroed<PlateQueryResult>();
    ASSERT_EQ(Query(library, plates.get()), 0);
    // Six entries less four refusals leave two, and the expired one is stored like any other.
    ASSERT_EQ(plates->count, 2);
    EXPECT_EQ(Text(plates->entries[0].number), QStringLiteral("SC1001"));
    EXPECT_EQ(Text(plates->entries[0].status), QStringLiteral("active"));
    EXPECT_EQ(Text(plates->entries[0].owner), QStringLiteral("Owner"));
    EXPECT_EQ(Text(plates->entries[1].status), QStringLiteral("expired"));
    EXPECT_EQ(Text(plates->entries[1].begin), past);

    PlateUpdateRequest update{};
    // The key names the plate to change, since the number itself is being replaced; the new entry
    // has to carry the same key.
    update.key = plates->entries[0].key;
    update.library = library;
    JXCGISetField(update.oldNumber, "SC1001");
    update.entry = Entry(1, QStringLiteral("SC2001"));
    update.entry.key = update.key;
    JXCGISetField(update.entry.owner, "Lee");
    {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIUptPlate(session.handle, &update), 0);
    }
    // Deletes by condition instead of by key: no key is set, and the expired mark restricts the
    // call to plates whose period is over. The changed plate has no time limit and therefore
    // stays.
    auto expiredOnly = Zeroed<PlateDeleteRequest>();
    expiredOnly->library = library;
    JXCGISetField(expiredOnly->expired, "true");
    {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIDelPlate(session.handle, expiredOnly.get()), 0);
    }
    ASSERT_EQ(Query(library, plates.get()), 0);
    ASSERT_EQ(plates->count, 1);
    EXPECT_EQ(Text(plates->entries[0].number), QStringLiteral("SC2001"));
    EXPECT_EQ(Text(plates->entries[0].owner), QStringLiteral("Lee"));

    // This time the key selects one plate. It is taken from the latest query, not remembered from
    // before the change.
    auto single = Zeroed<PlateDeleteRequest>();
    single->library = library;
    single->key = plates->entries[0].key;
    {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIDelPlate(session.handle, single.get()), 0);
    }
    ASSERT_EQ(Query(library, plates.get()), 0);
    EXPECT_EQ(plates->count, 0);
    EXPECT_EQ(Library(kPlateLibDelete, library, QString()), 0);
}

TEST_F(JXCGIPlateTest, ALargeLibraryTravelsInPagesAndAFailedQueryLeavesCountZero)
{
    ASSERT_EQ(Library(kPlateLibAdd, 0, QStringLiteral("Fleet")), 0);
    const int library = LibraryId(QStringLiteral("Fleet"));
    constexpr int kPlates = 1234;
    auto request = Zeroed<PlateAddRequest>();
    request->library = library;
    request->count = kPlates;
    // Numbers count from 0 and sequences from 1: the last pass has i = 1233 and makes FL01233 with
    // sequence 1234. The checks on the last entry below thus show that the order and the numbering
    // hold to the end.
    for (int i = 0; i < kPlates; ++i)
        request->entries[i] = Entry(i + 1, QStringLiteral("FL%1").arg(i, 5, 10, QLatin1Char('0')));
    auto added = Zeroed<PlateAddResult>();
    {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIAddPlate(session.handle, request.get(), added.get()), 0);
    }
    EXPECT_EQ(added->failed, 0);
    auto plates = Zeroed<PlateQueryResult>();
    ASSERT_EQ(Query(library, plates.get()), 0);
    ASSERT_EQ(plates->count, kPlates);
    EXPECT_EQ(Text(plates->entries[kPlates - 1].number), QStringLiteral("FL01233"));
    EXPECT_EQ(plates->entries[kPlates - 1].sequence, kPlates);

    auto untouched = Zeroed<PlateQueryResult>();
    // An id far from the one just made stands for a library that is not there; the query must fail
    // and leave the count at zero.
    EXPECT_NE(Query(library + 1000, untouched.get()), 0);
    EXPECT_EQ(untouched->count, 0);
    // a session that could not be made is refused without a call
    PlateQueryRequest query{};
    EXPECT_EQ(JXCGIGetPlate(nullptr, &query, untouched.get()), ZOZ_ERR_ARGUMENT);
    EXPECT_EQ(Library(kPlateLibDelete, library, QString()), 0);
}

TEST_F(JXCGIPlateTest, PlatesReadBecomePassRecordsWithPicturesAndTheirList)
{
    // Uses a library that the camera brings along, because its name is what the pass record has to
    // show as the plate's list.
    const int block = LibraryId(QStringLiteral("Blocklist"));
    ASSERT_GT(block, 0);
    auto request = Zeroed<PlateAddRequest>();
    request->library = block;
    request->count = 1;
    request->entries[0] = Entry(1, QStringLiteral("BL777AA"));
    auto added = Zeroed<PlateAddResult>();
    {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIAddPlate(session.handle, request.get(), added.get()), 0);
    }
    // The search takes whole seconds, so beginning two seconds early keeps rounding from shutting
    // out a plate read at once.
    const QDateTime begin = QDateTime::currentDateTime().addSecs(-2);
    // Two plates on channel 2, one listed in the Blocklist and one in no library; the second must
    // give a record too, with an empty list name.
    ASSERT_FALSE(s_camera->Smart(QStringLiteral("idc=2&kind=1&plate=BL777AA")).isEmpty());
    ASSERT_FALSE(s_camera->Smart(QStringLiteral("idc=2&kind=1&plate=FREE01")).isEmpty());

    PlateInfoRequest search{};
    search.wanted = 10;
    search.channel = 2;
    // T and Z are quoted in the format and so are plain letters: the text holds the local time,
    // with no conversion to UTC.
    JXCGISetField(search.begin, begin.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toUtf8());
    JXCGISetField(search.end, begin.addSecs(60).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toUtf8());
    JXCGISetField(search.listType, "All");
    auto found = Zeroed<PlateInfoResult>();
    QDeadlineTimer deadline(10000);
    // A plate that was read may take a while to become a record, so the search is repeated every
    // 100 ms for up to ten seconds. Running out of time is no failure by itself; the count check
    // after the loop decides.
    do {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIGetPlateInfo(session.handle, &search, found.get()), 0);
        if (found->count >= 2)
            break;
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    ASSERT_EQ(found->count, 2);
    EXPECT_EQ(Text(found->items[0].number), QStringLiteral("BL777AA"));
    EXPECT_EQ(Text(found->items[0].text), QStringLiteral("Blocklist"));
    EXPECT_EQ(Text(found->items[1].text), QString());
    EXPECT_TRUE(
        QDateTime::fromString(Text(found->items[0].time), QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).isValid());

    auto pictures = Zeroed<PlatePictureSet>();
    // count and first pick the records to fetch pictures for: two, beginning with the first of the
    // search result.
    pictures->count = 2;
    pictures->first = 0;
    {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIGetPlatePic(session.handle, found.get(), pictures.get()), 0);
    }
    for (char* const* slot : {pictures->scene, pictures->vehicle, pictures->plate}) {
        ASSERT_NE(slot[1], nullptr);
        // Each slot holds the picture as base64 text, so it is decoded first; loading it as a JPEG
        // then proves that the whole picture arrived and not just some bytes.
        const QImage image = QImage::fromData(QByteArray::fromBase64(QByteArray(slot[1])), "JPG");
        EXPECT_FALSE(image.isNull());
    }
    // Slot 2 lies beyond the two records asked for and has to stay null.
    EXPECT_EQ(pictures->scene[2], nullptr);
    // The pictures belong to the caller after the call. Freeing also nulls the slots, which lets
    // the same set be filled again below.
    JXCGIFreePlatePictures(pictures.get());
    EXPECT_EQ(pictures->scene[0], nullptr);
    // the tables are indexed by the record's place in the result: the second record alone fills slot 1
    pictures->count = 1;
    pictures->first = 1;
    {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIGetPlatePic(session.handle, found.get(), pictures.get()), 0);
    }
    EXPECT_EQ(pictures->scene[0], nullptr);
    EXPECT_NE(pictures->scene[1], nullptr);
    EXPECT_NE(pictures->plate[1], nullptr);
    JXCGIFreePlatePictures(pictures.get());

    // The same period, now narrowed to one list: the plate in no library drops out and one of the
    // two records is left.
    JXCGISetField(search.listType, "Blocklist");
    {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIGetPlateInfo(session.handle, &search, found.get()), 0);
    }
    EXPECT_EQ(found->count, 1);
    // One more than the largest number allowed is refused as a device error, not as an argument
    // error.
    search.wanted = kPlateInfoWantedMax + 1;
    CgiHandle session(Url());
    EXPECT_EQ(JXCGIGetPlateInfo(session.handle, &search, found.get()), ZOZ_ERR_DEVICE);
}

TEST_F(JXCGIPlateTest, MonitorTasksAreListedAndSet)
{
    MonitorTaskRequest request{};
    request.channel = 1;
    request.operation = kMonitorTaskList;
    MonitorTaskResult result{};
    {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIOptMonitorTask(session.handle, &request, &result), 0);
    }
    ASSERT_EQ(result.count, 1);
    request.operation = kMonitorTaskSet;
    // The task number comes from the listing just made, so the change is aimed at a task that the
    // camera really has.
    request.task = result.items[0].task;
    JXCGISetField(request.enabled, "false");
    // Several libraries travel in one field as names joined by commas, and they have to read back
    // in the same form.
    JXCGISetField(request.libraries, "Allowlist,Blocklist");
    {
        CgiHandle session(Url());
        ASSERT_EQ(JXCGIOptMonitorTask(session.handle, &request, &result), 0);
    }
    // Asks again in a new session, so the values compared below come from the camera and not from
    // what was sent.
    request.operation = kMonitorTaskList;
    CgiHandle session(Url());
    ASSERT_EQ(JXCGIOptMonitorTask(session.handle, &request, &result), 0);
    EXPECT_EQ(Text(result.items[0].enabled), QStringLiteral("false"));
    EXPECT_EQ(Text(result.items[0].libraries), QStringLiteral("Allowlist,Blocklist"));
}

TEST_F(JXCGIPlateTest, AFacePictureWithoutBytesIsRefusedBeforeAnyCall)
{
    FacePictureRecord record{};
    // A working session, so that the refusal can be due to nothing but the empty record.
    CgiHandle session(Url());
    EXPECT_EQ(JXCGIAddFacePicture(session.handle, 1, &record), ZOZ_ERR_ARGUMENT);
}
