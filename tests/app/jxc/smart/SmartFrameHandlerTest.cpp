// The frame handling against the simulator's smart stream: a detection raised on demand becomes a result with
// its pictures, saved where the naming rule says; frames of filtered kinds, unknown channels or other codes
// make nothing; hostile picture texts make safe file names.
#include "SmartFixture.h"

#include "smart/frames/SmartChannelTable.h"
#include "smart/frames/SmartFrameHandler.h"
#include "smart/frames/SmartSnapshotRules.h"
#include "smart/records/ISmartShapeInfo.h"
#include "smart/records/IWMKSmartFace.h"
#include "smart/workers/IPictureSave.h"
#include "smart/workers/IShowBlend.h"
#include "smart/workers/ISmartPanelBase.h"

#include "JXBase/CJXMsg.h"
#include "JXBase/IJXCallback.h"
#include "VAZavu/IJXSmartFrame.h"
#include "VAZavu/VAZavuSmart.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <mutex>

namespace {
// Keeps a clone of every result it is shown once (by serial), in the order made: a pass hands the newest
// first.
class KeepingPanel : public ISmartPanelBase
{
public:
    int GetItemCount() override { return 50; }
    void ShowResult(int, ISmartInfo* record) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_last stays put during a pass. Moving it here would make the newest record, which comes
        // first, hide the older new ones: with m_last at 4, a pass of 7, 6, 5, 4 keeps 7, 6 and 5.
        if (record->GetSerial() > m_last)
            m_pass.push_back(RefPtr<ISmartInfo>(record->Clone()));
    }
    // Ends a pass: the kept records are put in rising serial order, so m_last finishes at the
    // highest one and the next pass skips them all.
    void OnResultAdded() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::sort(m_pass.begin(), m_pass.end(), [](const RefPtr<ISmartInfo>& a, const RefPtr<ISmartInfo>& b) {
            return a->GetSerial() < b->GetSerial();
        });
        for (const RefPtr<ISmartInfo>& record : m_pass) {
            m_last = record->GetSerial();
            m_results.push_back(record);
        }
        m_pass.clear();
    }
    // Returns a copy made under the lock, so a test can walk it while results still come in.
    // m_results only grows and holds its own references, so a raw pointer taken from the temporary
    // list stays valid as long as the panel lives.
    std::vector<RefPtr<ISmartInfo>> Results()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results;
    }

private:
    // Guards the two lists and m_last together.
    std::mutex m_mutex;
    uint64_t m_last = 0;
    std::vector<RefPtr<ISmartInfo>> m_pass;
    std::vector<RefPtr<ISmartInfo>> m_results;
};

// One channel's smart stream feeding a handler, as a page's cells do.
class HandledStream
{
public:
    // The lambda keeps the bare handler pointer, so the handler must outlive this stream. Tests
    // get that by holding the stream in a local, which goes before the fixture's members.
    HandledStream(SmartFrameHandler* handler, const QString& address, const QString& user,
                  const QString& password)
        : m_callback(IJXCallback::Create([handler](uint32_t code, intptr_t, IJXRef* data, IJXRef*) {
              auto* message = dynamic_cast<CJXMsg*>(data);
              // A signal with other data leaves message and frame null and is still passed on; the
              // handler itself has to turn it away.
              auto* frame = message ? dynamic_cast<IJXSmartFrame*>(message->GetObject()) : nullptr;
              handler->HandleSmartFrame(code, frame, message);
              return 0L;
          }))
    {
        m_stream = VAZavuSmartCreate(address.toUtf8().constData(), user.toUtf8().constData(),
                                     password.toUtf8().constData(), 1);
        // Attached before the start, so that the first frames already find the callback.
        VAZavuSmartAttach(m_stream, m_callback.get(), &IJXCallback::OnSignal);
        VAZavuSmartStart(m_stream);
    }
    ~HandledStream()
    {
        // Stopped and deleted in the destructor's body, while m_callback still holds its
        // reference; members are released only afterwards.
        VAZavuSmartStop(m_stream, 0, 0, 0);
        VAZavuSmartDelete(m_stream);
    }

private:
    RefPtr<IJXCallback> m_callback;
    VAZAVUSMART m_stream = nullptr;
};

// Sorted because QDirIterator promises no order. A folder that does not exist yet gives an empty
// list, so waits can poll this before the first picture is saved.
QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

const QFile::Permissions kGroupOrOther = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

class SmartFrameHandlerTest : public SmartFixture
{
protected:
    void SetUp() override
    {
        // Goes first: it sets m_pictures, which the handler needs below, and checks the simulator
        // whose port SmartAddress reads.
        SmartFixture::SetUp();
        m_blend.SetPanel(&m_panel);
        m_blend.ThreadStart();
        m_saver.ThreadStart();
        m_handler.SetPictureFolder(m_pictures);
        m_handler.SetKindFilter(1u | 4u | 8u);
        SmartChannelInfo info;
        info.label = QStringLiteral("Door 2_Gate NVR");
        info.devId = 7;
        info.chnIndex = 2;
        // Only channel 2 is entered, under the same address its stream is opened with. That makes
        // channel 3 the unknown one in the tests.
        m_channels.Upsert(SmartAddress(2), info);
    }
    void TearDown() override
    {
        // The blend lets go of the panel before the server closes and before any member is
        // destroyed.
        m_blend.SetPanel(nullptr);
        SmartFixture::TearDown();
    }
    std::unique_ptr<HandledStream> Open(int channel)
    {
        auto stream = std::make_unique<HandledStream>(&m_handler, SmartAddress(channel), s_devsim->user(),
                                                      s_devsim->password());
        // Waits for the simulator to count a reader, so a detection raised right after Open has
        // someone to receive it. EXPECT is used because ASSERT cannot return from a function that
        // gives back a value.
        EXPECT_TRUE(WaitFor([channel] { return Readers(channel) >= 1; }));
        return stream;
    }
    QString Folder(int kind, int channel) const
    {
        return SmartSnapshotRules::SnapshotFolder(SmartSnapshotRules::BaseFolder(m_pictures),
                                                  QStringLiteral("127.0.0.1"), kind, QDate::currentDate(),
                                                  channel);
    }

    // Order matters: members are destroyed from the last up, so the handler goes before the blend,
    // saver and table it points to, and the panel goes last.
    KeepingPanel m_panel;
    IShowBlend m_blend;
    IPictureSave m_saver;
    SmartChannelTable m_channels;
    SmartFrameHandler m_handler{&m_blend, &m_saver, &m_channels};
};
} // namespace

TEST_F(SmartFrameHandlerTest, ADetectionBecomesAResultWithItsPicturesWhereTheNamingRuleSays)
{
    const auto stream = Open(2);
    ASSERT_FALSE(RaiseDetection(2, SMART_KIND_FACE, 1, QStringLiteral("&face=3")).isEmpty());
    // The result is shown independently of the saving, so this wait says nothing about the files;
    // they get their own wait further down.
    ASSERT_TRUE(WaitFor([this] { return m_panel.Results().size() == 1; }));
    const auto* face = dynamic_cast<IWMKSmartFace*>(m_panel.Results().front().get());
    ASSERT_NE(face, nullptr);
    // Name, device id and index are those of the table entry made in SetUp, which shows the
    // handler looked the channel up by its address.
    EXPECT_EQ(face->GetChnName(), QStringLiteral("Door 2_Gate NVR"));
    EXPECT_EQ(face->GetDevID(), 7);
    EXPECT_EQ(face->GetChnIndex(), 2);
    EXPECT_EQ(face->GetTextA(), QStringLiteral("CH02"));
    EXPECT_EQ(face->GetTextB(), QStringLiteral("Face"));
    EXPECT_TRUE(face->GetAttr()->valid & kSmartFaceAttrAge);
    // * and % bind equally from the left: 3 * 7 is 21, 21 % 50 is 21, so the age expected for face
    // 3 is 39.
    EXPECT_EQ(face->GetAttr()->age, 18 + 3 * 7 % 50);
    ASSERT_NE(face->GetScenePicture(), nullptr);
    EXPECT_FALSE(QImage::fromData(face->GetScenePicture()->FrameGetBuffer()).isNull());
    // the detection's time is the picture's: within seconds of now
    EXPECT_LT(qAbs(face->GetTime().ToQDateTime().secsTo(QDateTime::currentDateTime())), 10);

    const QString folder = Folder(SMART_KIND_FACE, 2);
    EXPECT_EQ(face->GetScenePicturePath().left(folder.size()), folder);
    EXPECT_TRUE(face->GetScenePicturePath().endsWith(QStringLiteral("_YT.jpg")));
    EXPECT_TRUE(face->GetObjectPicturePath().endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(face->GetExtPicturePath().endsWith(QStringLiteral("_gj.jpg")));
    // Built from the record's own time, so the name check does not depend on when the test reads
    // the clock.
    const QString stamp = SmartSnapshotRules::TimeStamp(face->GetTime());
    EXPECT_TRUE(
        QFileInfo(face->GetScenePicturePath()).fileName().startsWith(QStringLiteral("DS-SIM_CH02_") + stamp))
        << face->GetScenePicturePath().toStdString();
    ASSERT_TRUE(WaitFor([face] {
        return QFile::exists(face->GetScenePicturePath()) && QFile::exists(face->GetObjectPicturePath()) &&
               QFile::exists(face->GetExtPicturePath());
    }));
    // pictures of people: every folder from the snapshots' own down is 0700, every picture 0600
    const QString base = SmartSnapshotRules::BaseFolder(m_pictures);
    // Climbs one parent at a time until the path no longer begins with base. The base is checked
    // once more after the loop, which covers a base written with a closing slash that absolutePath
    // would not match.
    for (QString path = QFileInfo(face->GetScenePicturePath()).absolutePath(); path.startsWith(base);
         path = QFileInfo(path).absolutePath())
        EXPECT_EQ(QFileInfo(path).permissions() & kGroupOrOther, QFile::Permissions()) << path.toStdString();
    EXPECT_EQ(QFileInfo(base).permissions() & kGroupOrOther, QFile::Permissions());
    for (const QString& file : FilesUnder(base))
        EXPECT_EQ(QFileInfo(file).permissions() & kGroupOrOther, QFile::Permissions()) << file.toStdString();
    QFile scene(face->GetScenePicturePath());
    ASSERT_TRUE(scene.open(QIODevice::ReadOnly));
    EXPECT_EQ(scene.readAll(), face->GetScenePicture()->FrameGetBuffer()) << "the device's JPEG as it came";

    // bodies and vehicles go to their own folders; a body's record carries its attributes
    RaiseDetection(2, SMART_KIND_HUMAN);
    RaiseDetection(2, SMART_KIND_VEHICLE);
    // Results accumulate in serial order, so the face stays at index 0, the body is at 1 and the
    // vehicle at 2.
    ASSERT_TRUE(WaitFor([this] { return m_panel.Results().size() == 3; }));
    const auto* body = dynamic_cast<IHumanShapeInfo*>(m_panel.Results()[1].get());
    ASSERT_NE(body, nullptr);
    // Compared with the whole mask, since a plain truth test would pass with just one of the three
    // bits set.
    EXPECT_EQ(body->GetAttrBlock()->valid & 0x07, 0x07);
    EXPECT_EQ(body->GetObjectBlock()->valid & kSmartHumanGenderBit, kSmartHumanGenderBit);
    EXPECT_TRUE(body->GetObjectPicturePath().startsWith(Folder(SMART_KIND_HUMAN, 2)));
    EXPECT_NE(dynamic_cast<IVehicleShapeInfo*>(m_panel.Results()[2].get()), nullptr);
    EXPECT_TRUE(WaitFor([this] { return FilesUnder(Folder(SMART_KIND_VEHICLE, 2)).size() == 2; }));
}

TEST_F(SmartFrameHandlerTest, FilteredKindsUnknownChannelsAndOtherCodesMakeNothing)
{
    // cleared before the streams run: even their tracking frames make no folder
    m_handler.SetKindBit(SMART_KIND_VEHICLE, false);
    const auto known = Open(2);
    const auto unknown = Open(3);
    RaiseDetection(2, SMART_KIND_VEHICLE);
    RaiseDetection(3, SMART_KIND_FACE);
    // a plate: the detection page leaves plates out, and no plate folder is made
    RaiseDetection(2, SMART_KIND_PLATE);
    // a last face on the known channel: once it is in, the others had their chance
    RaiseDetection(2, SMART_KIND_FACE);
    // At least one, not exactly one: a surplus result should fail the count below at once rather
    // than run this wait to its timeout.
    ASSERT_TRUE(WaitFor([this] { return m_panel.Results().size() >= 1; }));
    // Gives late results time to arrive, and the event pass delivers what is queued, before the
    // count is taken as final.
    QThread::msleep(300);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_panel.Results().size(), 1u);
    EXPECT_EQ(m_panel.Results().front()->GetKind(), SMART_KIND_FACE);
    EXPECT_EQ(m_panel.Results().front()->GetChnIndex(), 2);
    // No folder at all means the frames were dropped before anything was prepared for saving.
    EXPECT_FALSE(QDir(Folder(SMART_KIND_VEHICLE, 2)).exists());
    EXPECT_FALSE(QDir(Folder(SMART_KIND_FACE, 3)).exists());

    // another code, no frame, no message
    RefPtr<IJXSmartFrame> frame(new IJXSmartFrame(2, 0, 0, {}));
    // Code, frame and message are all acceptable here, so each of the three refused calls below
    // has just one thing wrong, and the fourth call, with nothing wrong, returns 0.
    RefPtr<CJXMsg> message(CJXMsg::Create(kSmartFrameMessage));
    message->SetParam0(SmartAddress(2));
    message->SetParam1(SMART_KIND_FACE);
    EXPECT_EQ(m_handler.HandleSmartFrame(2106, frame.get(), message.get()), -1);
    EXPECT_EQ(m_handler.HandleSmartFrame(kSmartFrameMessage, nullptr, message.get()), -1);
    EXPECT_EQ(m_handler.HandleSmartFrame(kSmartFrameMessage, frame.get(), nullptr), -1);
    // a face frame without faces is handled (its hook runs once)
    int hooked = 0;
    // Set only now, so the face received earlier in this test is not counted.
    m_handler.SetFaceFrameHook([&hooked](IJXSmartFrame*, const QString&) { ++hooked; });
    EXPECT_EQ(m_handler.HandleSmartFrame(kSmartFrameMessage, frame.get(), message.get()), 0);
    EXPECT_EQ(hooked, 1);
}

TEST_F(SmartFrameHandlerTest, HostilePictureTextsMakeSafeFileNames)
{
    const auto stream = Open(2);
    // Percent-encoded so that slashes, backslashes and the line break travel inside the query as
    // part of the value.
    const QByteArray text0 = QUrl::toPercentEncoding(QStringLiteral("../../../../tmp/evil"));
    const QByteArray text32 = QUrl::toPercentEncoding(QStringLiteral("..\\..\\x:y\n/z"));
    RaiseDetection(
        2, SMART_KIND_HUMAN, 1,
        QStringLiteral("&text0=%1&text32=%2").arg(QString::fromLatin1(text0), QString::fromLatin1(text32)));
    ASSERT_TRUE(WaitFor([this] { return m_panel.Results().size() == 1; }));
    const QString folder = Folder(SMART_KIND_HUMAN, 2);
    // One body detection leaves two pictures; both must be there before their names are checked.
    ASSERT_TRUE(WaitFor([folder] { return FilesUnder(folder).size() == 2; }));
    // Searches the whole picture folder, not just the expected one, so a picture that strayed
    // elsewhere below it is caught too. The last check looks at the one target outside.
    for (const QString& file : FilesUnder(m_pictures)) {
        // absolutePath has no closing slash while folder ends in one. Equality also rules out a
        // subfolder made from a separator in the text.
        EXPECT_EQ(QFileInfo(file).absolutePath() + QLatin1Char('/'), folder) << file.toStdString();
        EXPECT_FALSE(QFileInfo(file).fileName().startsWith(QLatin1Char('.'))) << file.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/evil")));
}

TEST_F(SmartFrameHandlerTest, APictureFolderThatCannotBeMadeStillShowsTheDetections)
{
    // the picture setting names a file: no snapshot folder can be made under it
    const QString blocked = m_pictures + QStringLiteral("/not-a-folder");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Replaces the folder from SetUp before the stream opens, so no frame of this test is handled
    // with the usable one.
    m_handler.SetPictureFolder(blocked);
    const auto stream = Open(2);
    RaiseDetection(2, SMART_KIND_FACE);
    RaiseDetection(2, SMART_KIND_HUMAN);
    ASSERT_TRUE(WaitFor([this] { return m_panel.Results().size() == 2; }))
        << "results reach the page although their pictures cannot be kept";
    EXPECT_EQ(m_panel.Results()[0]->GetKind(), SMART_KIND_FACE);
    EXPECT_EQ(m_panel.Results()[1]->GetKind(), SMART_KIND_HUMAN);
    // The blocking file must survive: the handler may not replace it with a folder to get its way.
    EXPECT_TRUE(QFileInfo(blocked).isFile());
}
