/*
 * Runs whole searches of VMSFaceSearch against the simulated recorder and compares them with the
 * faces the simulator says it kept. A test fills the session's condition, partly through Choose
 * and Yesterday, and Run starts the search and waits for SearchEnd. Only then does it read
 * GetResults. The kind set in the condition decides whether its picture or its attr part is used,
 * and the results are read from the same part.
 */
#include "FaceSearchFixture.h"

#include "support/EnglishTexts.h"

#include "face/search/FaceSearchRules.h"
#include "face/search/VMSFaceSearch.h"

#include <QSignalSpy>

#include <cstdlib>
#include <cstring>

using namespace FaceSearchRules;

namespace {
// Age, gender and glasses of the simulator's persons 1-8 (its documented table).
struct Person
{
    int age;
    int gender;
    int glasses;
};
// Person n stands at index n - 1, as the persons count from 1.
const Person kPersons[] = {{34, 1, 2}, {27, 2, 1}, {56, 1, 1}, {55, 2, 2},
                           {6, 1, 2},  {13, 2, 2}, {96, 1, 1}, {12, 2, 2}};

class FaceSearchSessionTest : public FaceSearchFixture
{
protected:
    // Clears the old choice first, so a session used for several searches asks only for the
    // channels named last.
    void Choose(VMSFaceSearch& session, std::initializer_list<int> channels)
    {
        FaceSearchCondition& condition = session.GetCondition();
        condition.channels.clear();
        for (int channel : channels)
            condition.channels[1].append(FaceSearchChannel{m_device->GetID(), channel});
    }

    // Yesterday is over, so the simulator's faces of that day do not grow between the search and
    // the check.
    void Yesterday(FaceSearchTime* begin, FaceSearchTime* end)
    {
        const QDate day = QDate::currentDate().addDays(-1);
        *begin = ToSearchTime(QDateTime(day, QTime(0, 0, 0)));
        *end = ToSearchTime(QDateTime(day, QTime(23, 59, 59)));
    }

    // Runs the session's search and waits for its end.
    bool Run(VMSFaceSearch& session)
    {
        // The spy has to listen before the search starts, or a quick end could be missed.
        QSignalSpy ended(session.GetNotifier(), &SignalObj::SearchEnd);
        // Only 1 means that a search is running. For 0 or -1 no end would come, so waiting would
        // merely use up the timeout.
        if (session.StartSearch() != 1)
            return false;
        return WaitFor([&] { return ended.count() > 0; });
    }
};

// A recorder that claims two billion faces for every search, fills every page it is asked for and sends
// pictures whose header claims 22000 x 22000 pixels.
class FaceSearchHostileTest : public FaceSearchSessionTest
{
public:
    // Hides the fixture's own set-up, so this suite starts a recorder with two more switches; the
    // inherited tear-down still removes it.
    static void SetUpTestSuite()
    {
        InstallEnglishTexts();
        s_devsim = DevsimLauncher::Launch(
            {QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
             QString::number(kChannels), QStringLiteral("--password"), QStringLiteral("Face@sim:1"),
             QStringLiteral("--face-search"), QStringLiteral("300"), QStringLiteral("--record-gapless"),
             QStringLiteral("--claim-face-total"), QStringLiteral("2000000000"),
             QStringLiteral("--lying-pictures")});
    }
};
} // namespace

TEST_F(FaceSearchSessionTest, SampleFindsExactlyThatPersonsFacesBySimilarity)
{
    VMSFaceSearch session;
    Choose(session, {2});
    FaceSearchCondition& condition = session.GetCondition();
    condition.kind = kSearchKindSample;
    Yesterday(&condition.picture.begin, &condition.picture.end);
    condition.picture.bySample = 1;
    // The threshold is a whole percent, while the results carry hundredths, which is why they are
    // compared with 9000 below.
    condition.picture.similarity = 80;
    condition.picture.source = kSourceDatabase;
    // A face every 300 seconds makes 288 a day, so 1024 leaves room for the whole day and the
    // limit cuts nothing off.
    condition.picture.maxCount = condition.picture.maxCount2 = 1024;
    // picture 5 of the library shows person 2
    const QByteArray sample = LibraryPicture(5);
    ASSERT_FALSE(sample.isEmpty());
    // The slot gets a malloc'd copy of its own, separate from the QByteArray. The session disposes
    // of it, so the test must not free it.
    condition.picture.samples[0].data =
        static_cast<uint8_t*>(std::malloc(static_cast<size_t>(sample.size())));
    std::memcpy(condition.picture.samples[0].data, sample.constData(), static_cast<size_t>(sample.size()));
    condition.picture.samples[0].size = static_cast<uint32_t>(sample.size());
    ASSERT_TRUE(Run(session));
    // The search leaves every slot empty, so another search by sample would need its pictures set
    // again.
    for (const FaceSampleSlot& slot : condition.picture.samples)
        EXPECT_EQ(slot.data, nullptr);

    const auto expected = KeptFaces(2, QDate::currentDate().addDays(-1), 2);
    // Guards the comparison that follows: with no faces expected, an empty result would pass as
    // correct.
    ASSERT_GT(expected.size(), 10);
    QList<FaceSearchResult*>* results = session.GetResults();
    ASSERT_EQ(results->size(), expected.size());
    QStringList found;
    // One more than 100% in hundredths, so the first result passes; from then on the similarity
    // may only fall or stay.
    int previous = 10001;
    for (const FaceSearchResult* result : *results) {
        // Results count channels from 0, so channel 2 comes back as 1.
        EXPECT_EQ(result->picture.channel, 1);
        EXPECT_EQ(ResultName(*result, kSearchKindSample), QStringLiteral("Person 2"));
        EXPECT_GE(result->picture.similarity, 9000);
        EXPECT_LE(result->picture.similarity, previous);
        previous = result->picture.similarity;
        EXPECT_EQ(result->picture.sampleIndex, 0);
        EXPECT_FALSE(ResultPicture(*result).isEmpty());
        found.append(TimeText(result->picture.time));
    }
    QStringList times;
    for (const auto& face : expected)
        times.append(face.first);
    // The results are ordered by similarity and the simulator's list by time. Sorting the texts is
    // enough to align them, since year, month, day and time have fixed widths.
    found.sort();
    EXPECT_EQ(found, times);
    EXPECT_EQ(session.GetDeviceName(), QStringLiteral("Lobby NVR"));
    // Comes last because the checks above still read through these pointers.
    VMSFaceSearch::FreeResults(results);
}

TEST_F(FaceSearchSessionTest, AttributeFiltersFindTheirPersons)
{
    struct Case
    {
        int gender;
        int age;
        int glasses;
    };
    // Zero in a field means no filter. {2, 0, 1} asks for gender 2 with glasses 1, which only
    // person 2 meets; {0, 8, 0} asks for the range that holds age 56, which is person 3.
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {0, 8, 0}, {0, 12, 1}, {2, 7, 2}};
    const QDate day = QDate::currentDate().addDays(-1);
    const auto kept = KeptFaces(3, day);
    // A full day at one face every 300 seconds gives 288. Far fewer would leave some filters with
    // nothing to find, and the counts would prove little.
    ASSERT_GT(kept.size(), 100);
    VMSFaceSearch session;
    for (const Case& c : cases) {
        Choose(session, {3});
        FaceSearchCondition& condition = session.GetCondition();
        // The session is used again for each case, so filters left over from the previous one have
        // to go.
        std::memset(&condition.attr, 0, sizeof(condition.attr));
        condition.kind = kSearchKindAttr;
        Yesterday(&condition.attr.begin, &condition.attr.end);
        condition.attr.gender = c.gender;
        condition.attr.ageRange = c.age;
        condition.attr.glasses = c.glasses;
        condition.attr.maxCount = condition.attr.maxCount2 = condition.attr.maxCount3 = 1024;
        ASSERT_TRUE(Run(session));
        int expected = 0;
        // Works out the answer independently: each kept face is looked up by its person and
        // counted if it passes all three filters.
        for (const auto& face : kept) {
            const Person& p = kPersons[face.second - 1];
            expected += (c.gender == 0 || c.gender == p.gender) &&
                        (c.age == 0 || c.age == AgeRangeIndex(p.age)) &&
                        (c.glasses == 0 || c.glasses == p.glasses);
        }
        EXPECT_EQ(session.GetResults()->size(), expected) << c.gender << " " << c.age << " " << c.glasses;
        for (const FaceSearchResult* result : *session.GetResults()) {
            // Stops here if the attributes are not marked valid, as the fields read next would
            // mean nothing.
            ASSERT_TRUE(result->attr.valid);
            EXPECT_TRUE(c.gender == 0 || result->attr.gender == c.gender);
            EXPECT_TRUE(c.age == 0 || AgeRangeIndex(result->attr.age) == c.age);
            EXPECT_TRUE(c.glasses == 0 || result->attr.glasses == c.glasses);
        }
    }
    VMSFaceSearch::FreeResults(session.GetResults());
}

TEST_F(FaceSearchSessionTest, RefusedChannelsTellWhyAndStartNothing)
{
    VMSFaceSearch session;
    QSignalSpy notices(session.GetNotifier(), &SignalObj::SignalNotify);
    session.GetCondition().channels.clear();
    // A refused choice returns -1 and sends one notice; the three refusals here have three
    // different reasons.
    EXPECT_EQ(session.StartSearch(), -1);
    session.GetCondition().channels[1] = {FaceSearchChannel{m_device->GetID(), 1},
                                          FaceSearchChannel{m_device->GetID() + 1, 1}};
    EXPECT_EQ(session.StartSearch(), -1);
    session.GetCondition().channels[1] = {FaceSearchChannel{m_device->GetID(), 65}};
    EXPECT_EQ(session.StartSearch(), -1);
    // Has to be an assertion that ends the test, because the lines below index into the notices.
    ASSERT_EQ(notices.count(), 3);
    EXPECT_EQ(notices[0][0].toString(), QStringLiteral("Select a channel first."));
    EXPECT_EQ(notices[1][0].toString(), QStringLiteral("The chosen channels belong to different devices"));
    EXPECT_EQ(notices[2][0].toString(), QStringLiteral("Only channels 1 to 64 can be searched"));
    // a device the data model lacks starts no session and says nothing
    session.GetCondition().channels[1] = {FaceSearchChannel{m_device->GetID() + 7, 1}};
    // The result 0 sets this case apart from a refusal: no search starts, and the count of notices
    // stays at three.
    EXPECT_EQ(session.StartSearch(), 0);
    EXPECT_EQ(notices.count(), 3);
}

TEST_F(FaceSearchSessionTest, SearchByTimeFindsEveryKeptFaceInTimeOrder)
{
    VMSFaceSearch session;
    Choose(session, {1, 4});
    FaceSearchCondition& condition = session.GetCondition();
    std::memset(&condition.picture, 0, sizeof(condition.picture));
    condition.kind = kSearchKindNone;
    const QDate day = QDate::currentDate().addDays(-1);
    condition.picture.begin = ToSearchTime(QDateTime(day, QTime(6, 0, 0)));
    condition.picture.end = ToSearchTime(QDateTime(day, QTime(8, 0, 0)));
    condition.picture.maxCount = condition.picture.maxCount2 = 1024;
    ASSERT_TRUE(Run(session));
    int expected = 0;
    // The expected count compares times as text, which works because of their fixed width. Both
    // ends belong to the range, so a face at exactly 06:00:00 or 08:00:00 counts.
    for (int channel : {1, 4})
        for (const auto& face : KeptFaces(channel, day))
            expected += face.first >= day.toString(QStringLiteral("yyyy-MM-dd 06:00:00")) &&
                        face.first <= day.toString(QStringLiteral("yyyy-MM-dd 08:00:00"));
    ASSERT_EQ(session.GetResults()->size(), expected);
    // the tiles' pictures were decoded as the results came, no larger than a tile shows them
    const QImage thumbnail = session.Thumbnail(session.GetResults()->first());
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_LE(thumbnail.width(), VMSFaceSearch::kThumbnailWidth);
    EXPECT_LE(thumbnail.height(), VMSFaceSearch::kThumbnailHeight);
    QString previous;
    for (const FaceSearchResult* result : *session.GetResults()) {
        const QString time = TimeText(result->picture.time);
        // Equal times are allowed, as two channels can have kept a face in the same second. The
        // order must hold across both channels, not only within one.
        EXPECT_GE(time, previous);
        previous = time;
        EXPECT_TRUE(result->picture.channel == 0 || result->picture.channel == 3);
    }
    VMSFaceSearch::FreeResults(session.GetResults());
}

TEST_F(FaceSearchHostileTest, ASearchTakesTheAskedMaximumAndNoPictureThatLies)
{
    VMSFaceSearch session;
    Choose(session, {1});
    FaceSearchCondition& condition = session.GetCondition();
    std::memset(&condition.picture, 0, sizeof(condition.picture));
    condition.kind = kSearchKindNone;
    Yesterday(&condition.picture.begin, &condition.picture.end);
    // The recorder claims 2,000,000,000 faces and fills every page, so it never runs out by
    // itself; the search has to stop at the 100 asked for.
    condition.picture.maxCount = condition.picture.maxCount2 = 100;
    ASSERT_TRUE(Run(session));
    ASSERT_EQ(session.GetResults()->size(), 100);
    for (const FaceSearchResult* result : *session.GetResults()) {
        // Checked first, because a missing thumbnail would prove nothing if no picture had been
        // sent at all.
        EXPECT_GT(result->picture.pictureSize, 0u) << "the device sent a picture";
        EXPECT_TRUE(session.Thumbnail(result).isNull()) << "refused from its header";
    }
}
