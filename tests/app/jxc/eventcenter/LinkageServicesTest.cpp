/*
 * Checks how events turn into sounds and mails, from the parts up to the whole: the queue, the
 * sound service, the mail text, and then the manager that hands lists of events to the services it
 * makes. Sound clips and mail senders come from process-wide factories, which the tests replace
 * with fakes that write into logs owned by the test. A replaced factory must therefore be cleared
 * before its log goes away. Time for the sound service comes from a fake clock that the tests move
 * by hand, and the last test sends through the real SMTP sender instead of a fake.
 */
#include "EventPageSteps.h"

#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/linkage/VMSEmailSVC.h"
#include "eventcenter/linkage/VMSLinkAgeSVCImpl.h"
#include "eventcenter/linkage/VMSSoundSVC.h"

#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/JXCSmtp.h"
#include "Plimsa/MailSender.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/SoundPlayer.h"
#include "support/SmtpServer.h"
#include "support/TempDataDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <gtest/gtest.h>

namespace {
// Shared by the tests of this program run and never reset, so a test moves it forward by an amount
// and doesn't count on an absolute value.
std::atomic<int64_t> g_now{1000};
int64_t FakeClock()
{
    return g_now.load();
}

// A sound clip that records what it was asked.
struct ClipLog
{
    QStringList played; // "path xloops"
    // One log serves all clips of a test, so this counts the stops of every clip together.
    int stops = 0;
    // Each clip reports this same flag; a test sets it to pretend that the sound has run out.
    bool finished = false;
};

// The log is only borrowed and has to outlive the clip. It sits in the fixture, while the services
// that play the clips are locals of the test body and go first.
class FakeClip : public SoundClip
{
public:
    FakeClip(const QString& path, ClipLog* log) : m_path(path), m_log(log) {}
    void Play(int loops) override { m_log->played << QStringLiteral("%1 x%2").arg(m_path).arg(loops); }
    void Stop() override { ++m_log->stops; }
    bool IsFinished() const override { return m_log->finished; }

private:
    QString m_path;
    ClipLog* m_log;
};

// Code 1 stands for the start of an alarm and 0 for its end. Neither an ID nor a device is set, so
// such an event is numbered 0-0 in a mail unless the test gives it an ID.
RefPtr<IVMSEvent> Event(uint32_t type, int code, uint8_t priority, uint8_t sound = 1, bool email = false)
{
    RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
    event->SetEvent(type);
    event->SetCode(code);
    event->SetPriority(priority);
    tag_EVTACT act;
    act.sound = sound;
    act.email = email;
    event->SetEventACT(act);
    return event;
}

// AddRef answers the count including the new reference, so one is taken off: an answer of 3 means
// there were 2 before. The Release puts the count back.
long Refs(IJXRef* object)
{
    const long count = object->AddRef();
    object->Release();
    return count - 1;
}

// A queue service without work of its own.
class QueueOnly : public VMSLinkAgeSVCImpl
{
public:
    int GetKind() override { return 99; }
};

class LinkageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        SoundPlayer::SetClipFactory([this](const QString& path) { return new FakeClip(path, &m_clips); });
    }
    void TearDown() override { SoundPlayer::SetClipFactory(nullptr); }
    ClipLog m_clips;
};
} // namespace

TEST(LinkageQueueTest, UrgentGoesFirstDuplicatesAreRefusedAndTheBackIsDroppedAt64)
{
    QueueOnly queue;
    RefPtr<IVMSEvent> normal = Event(1, 1, VMS_EVENT_NORMAL);
    RefPtr<IVMSEvent> urgent = Event(2, 1, VMS_EVENT_NORMAL);
    EXPECT_FALSE(queue.Enqueue(nullptr, false));
    EXPECT_TRUE(queue.Enqueue(normal.get(), false));
    // Taken while the queue holds the event. The refused duplicate must leave the count as it is,
    // or each refusal would leak a reference.
    const long held = Refs(normal.get());
    EXPECT_FALSE(queue.Enqueue(normal.get(), false));
    EXPECT_EQ(Refs(normal.get()), held);
    EXPECT_TRUE(queue.Enqueue(urgent.get(), true));
    EXPECT_EQ(queue.QueueLength(), 2);
    // Two events are queued, so the valid places are 0 and 1; one past the end and a negative
    // place both answer null.
    EXPECT_EQ(queue.TakeAt(2), nullptr);
    EXPECT_EQ(queue.TakeAt(-1), nullptr);
    RefPtr<IVMSEvent> first(queue.TakeAt(0));
    EXPECT_EQ(first.get(), urgent.get());

    // An important event goes before the normal ones already queued.
    RefPtr<IVMSEvent> important = Event(3, 1, VMS_EVENT_IMPORTANT);
    // The urgent flag is false here, so it is the event's own priority that puts it in front.
    queue.Enqueue(important.get(), false);
    RefPtr<IVMSEvent> front(queue.TakeAt(0));
    EXPECT_EQ(front.get(), important.get());

    // One normal event is still queued from above. The 70 more would overflow the queue, but
    // without the urgent flag they never take the last place.
    std::vector<RefPtr<IVMSEvent>> many;
    for (int i = 0; i < 70; ++i) {
        many.push_back(Event(100 + i, 1, VMS_EVENT_NORMAL));
        queue.Enqueue(many.back().get(), false);
        EXPECT_LE(queue.QueueLength(), VMSLinkAgeSVCImpl::kQueueLimit - 1);
    }
    // The flagged event takes the place the others left free, which brings the length from one
    // below the limit to exactly the limit.
    queue.Enqueue(urgent.get(), true);
    EXPECT_EQ(queue.QueueLength(), VMSLinkAgeSVCImpl::kQueueLimit);
    // taken from the front one at a time, as the mail worker takes them: the urgent one first
    int taken = 0;
    // An empty queue answers null, and that ends the loop.
    while (RefPtr<IVMSEvent> next{queue.TakeAt(0)}) {
        if (taken == 0)
            EXPECT_EQ(next.get(), urgent.get());
        ++taken;
    }
    EXPECT_EQ(taken, VMSLinkAgeSVCImpl::kQueueLimit);
    EXPECT_EQ(queue.QueueLength(), 0);
    queue.Stop();
}

TEST_F(LinkageTest, SoundLoopsStopsOnTheEndOfItsTypeAndYieldsOnlyToMoreUrgentAlarms)
{
    VMSSoundSVC sound(
        [](int number) { return number == 0 ? QString() : QStringLiteral("/s/%1.wav").arg(number); },
        FakeClock);
    RefPtr<IVMSEvent> motion = Event(0x03010002, 1, VMS_EVENT_NORMAL, 1);
    sound.OnLinkageEvent(motion.get(), 0, false);
    EXPECT_EQ(m_clips.played, QStringList{QStringLiteral("/s/1.wav x100")});
    EXPECT_TRUE(sound.IsPlaying());

    // An alarm of the same urgency leaves the sound alone; the end of another type too.
    sound.OnLinkageEvent(Event(0x03010001, 1, VMS_EVENT_NORMAL, 2).get(), 0, false);
    sound.OnLinkageEvent(Event(0x03010001, 0, VMS_EVENT_NORMAL, 2).get(), 0, false);
    EXPECT_EQ(m_clips.played.size(), 1);
    EXPECT_EQ(sound.CurrentEvent(), motion.get());
    // The end of the same type, from any channel, stops it.
    sound.OnLinkageEvent(Event(0x03010002, 0, VMS_EVENT_NORMAL, 1).get(), 0, false);
    EXPECT_EQ(m_clips.stops, 1);
    EXPECT_FALSE(sound.IsPlaying());

    sound.OnLinkageEvent(motion.get(), 0, false);
    // Urgent against normal: the current sound yields, and the clip played last is now number 3.
    RefPtr<IVMSEvent> input = Event(0x02000001, 1, VMS_EVENT_URGENT, 3);
    sound.OnLinkageEvent(input.get(), 0, false);
    EXPECT_EQ(m_clips.played.last(), QStringLiteral("/s/3.wav x100"));
    EXPECT_EQ(sound.CurrentEvent(), input.get());

    // No file: nothing plays, the event is current all the same.
    m_clips.finished = true;
    RefPtr<IVMSEvent> silent = Event(0x03010003, 1, VMS_EVENT_NORMAL, 0);
    sound.OnLinkageEvent(silent.get(), 0, false);
    EXPECT_EQ(sound.CurrentEvent(), silent.get());
    sound.Stop();
}

TEST_F(LinkageTest, SoundIsCutOffFiveSecondsAfterItsStart)
{
    VMSSoundSVC sound([](int) { return QStringLiteral("/s/a.wav"); }, FakeClock);
    // The temporary reference ends with this statement, so the service has to hold the event
    // itself while the sound plays.
    sound.OnLinkageEvent(Event(0x03010002, 1, VMS_EVENT_NORMAL).get(), 0, false);
    // The clock stops 100 ms short of the limit. The real wait only gives the service time to look
    // at the clock, and it must not stop yet.
    g_now += VMSSoundSVC::kPlayMs - 100;
    QTest::qWait(400);
    EXPECT_EQ(m_clips.stops, 0);
    // Now 100 ms past the limit, so the next look at the clock stops the clip.
    g_now += 200;
    QTRY_COMPARE_WITH_TIMEOUT(m_clips.stops, 1, 2000);
    EXPECT_FALSE(sound.IsPlaying());
    sound.Stop();
}

TEST(LinkageMailTest, TheMailTextHasItsEightLines)
{
    RefPtr<IVMSEvent> event(IVMSEvent::CreateObject());
    event->SetEVTDeviceID(0);
    event->SetID(42);
    event->SetEvent(0x03010002);
    event->SetPriority(VMS_EVENT_URGENT);
    // The blanks and the tab around the names check that the text is trimmed.
    event->SetDeviceName(QStringLiteral("  Gate camera "));
    event->SetChannelName(QStringLiteral("\tCH01 "));
    event->GetTimeS() = CJXTime::FromQDateTime(QDateTime(QDate(2024, 2, 3), QTime(7, 5, 9)));
    const QStringList lines = VMSEmailSVC::ComposeMailText(event.get()).split(QLatin1Char('\n'));
    // Eight lines, each ended by a line break, split into nine parts, the last of them empty.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines.at(0),
              QStringLiteral("This is an alert message from VMS, you do not need to reply to this message."));
    EXPECT_EQ(lines.at(1), QStringLiteral("Alarm NO. : 0-42"));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("Alarm event : ")));
    EXPECT_EQ(lines.at(5), QStringLiteral("Alarm device name : Gate camera"));
    EXPECT_EQ(lines.at(6), QStringLiteral("Alarm channel name : CH01"));
    EXPECT_EQ(lines.at(7), QStringLiteral("Alarm time(Y-M-D  H:M:S) : 2024-02-03 07:05:09"));
    EXPECT_TRUE(lines.at(8).isEmpty());
    EXPECT_TRUE(VMSEmailSVC::ComposeMailText(nullptr).isEmpty());
}

namespace {
// Records the mails the manager hands to the mail service.
class FakeSender : public MailSender
{
public:
    FakeSender(QStringList* sent, int code) : m_sent(sent), m_code(code) {}
    void SendMail(const QByteArray&, const QByteArray&, const QByteArray&, const QByteArray& body) override
    {
        // Part 1 of the body is the line with the alarm number. The attachments follow the bar, so
        // an entry that ends in the bar had none.
        m_sent->append(QString::fromUtf8(body.split('\n').value(1)) + QLatin1Char('|') +
                       GetAttachments().join(QLatin1Char(',')));
        // The status is queued and so arrives after SendMail has returned. With the sender as
        // context, Qt drops the call if the sender is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { emit SignalStatus(m_code, GetNotify(), GetWriteLog(), this); },
            Qt::QueuedConnection);
    }

private:
    QStringList* m_sent;
    int m_code;
};
} // namespace

TEST_F(LinkageTest, ManagerHandsEventsToTheServicesTheirRulesAskForAndFollowsTheSoundSwitch)
{
    QStringList sent;
    MailService::SetFactory([&sent](const MailAccount&) { return new FakeSender(&sent, 0); });
    IVMSLinkAgeManager manager;
    IVMSLinkAgeManager::Hooks hooks;
    hooks.soundFile = [](int) { return QStringLiteral("/s/x.wav"); };
    // The pause between mails is cut to 10 ms so that two mails don't take long. The hooks are set
    // before the first Dispatch, because that is when the services are made.
    hooks.mailSpacingMs = 10;
    manager.SetHooks(hooks);
    QSignalSpy results(&manager, &IVMSLinkAgeManager::SignalEmailResult);

    RefPtr<IVMSList> list(IVMSList::CreateObject());
    RefPtr<IVMSEvent> mailOnly = Event(0x03010002, 1, VMS_EVENT_NORMAL, 0, true);
    mailOnly->SetID(1);
    RefPtr<IVMSEvent> soundOnly = Event(0x03010002, 1, VMS_EVENT_NORMAL, 1, false);
    RefPtr<IVMSEvent> both = Event(0x03010001, 1, VMS_EVENT_URGENT, 1, true);
    both->SetID(3);
    list->Add(mailOnly.get());
    list->Add(soundOnly.get());
    list->Add(both.get());
    // Clears the sound bit alone and leaves the other switches as they are.
    manager.SetFunc(manager.GetFunc() & ~IVMSLinkAgeManager::kSoundFlag);
    manager.Dispatch(list.get());
    // With the sound switched off no sound service is made: the e-mail service only.
    EXPECT_EQ(manager.ServiceCount(), 1);
    EXPECT_TRUE(m_clips.played.isEmpty());
    manager.SetFunc(IVMSLinkAgeManager::kInitialFlags);
    RefPtr<IVMSList> sounds(IVMSList::CreateObject());
    sounds->Add(soundOnly.get());
    manager.Dispatch(sounds.get());
    EXPECT_EQ(m_clips.played, QStringList{QStringLiteral("/s/x.wav x100")});
    EXPECT_EQ(manager.GetService(3), nullptr);
    EXPECT_EQ(manager.ServiceCount(), 2);

    // Both mails leave, with nothing attached.
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 10000);
    // Sorted because the events differ in urgency and the order of leaving is not what is checked
    // here.
    sent.sort();
    EXPECT_EQ(sent, (QStringList{QStringLiteral("Alarm NO. : 0-1|"), QStringLiteral("Alarm NO. : 0-3|")}));

    // The end of an alarm is mailed only on the operator's request.
    RefPtr<IVMSEvent> ended = Event(0x03010002, 0, VMS_EVENT_NORMAL, 0, true);
    RefPtr<IVMSList> endList(IVMSList::CreateObject());
    endList->Add(ended.get());
    manager.Dispatch(endList.get());
    EXPECT_EQ(manager.SendEmail(nullptr, true), -1);
    EXPECT_EQ(manager.SendEmail(ended.get(), true), 0);
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 3, 5000);
    // Two mails from before and the requested one make three. The extra wait would reveal a
    // fourth, sent by the Dispatch of the ended alarm.
    QTest::qWait(300);
    EXPECT_EQ(results.size(), 3);

    manager.Teardown();
    EXPECT_EQ(manager.ServiceCount(), 0);
    // A repeated teardown finds no service left and has to be accepted.
    manager.Teardown();
    // The factory refers to the local list of sent mails, so it must not stay behind.
    MailService::SetFactory(nullptr);
}

// Closing the program stops the mail worker on the GUI thread: it does not wait out the worker's spacing
// after a mail.
TEST_F(LinkageTest, ClosingDoesNotWaitOutTheMailWorkersSpacing)
{
    QStringList sent;
    MailService::SetFactory([&sent](const MailAccount&) { return new FakeSender(&sent, 0); });
    // No hooks are set, so the worker keeps its full default spacing, the very wait this test is
    // about.
    IVMSLinkAgeManager manager;
    QSignalSpy results(&manager, &IVMSLinkAgeManager::SignalEmailResult);
    RefPtr<IVMSEvent> alarm = Event(0x03010002, 1, VMS_EVENT_NORMAL, 0, true);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    list->Add(alarm.get());
    manager.Dispatch(list.get());
    // the mail is out: the worker now sleeps its spacing
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000);
    EXPECT_EQ(sent, QStringList{QStringLiteral("Alarm NO. : 0-0|")});
    QElapsedTimer closing;
    closing.start();
    manager.Teardown();
    // the stop wakes the worker out of its spacing: closing does not wait it out
    EXPECT_LT(closing.elapsed(), VMSEmailSVC::kMailSpacingMs / 2);
    EXPECT_EQ(manager.ServiceCount(), 0);
    MailService::SetFactory(nullptr);
}

TEST_F(LinkageTest, AMailGoesToThePortOfItsEncryptionElse25AndAFailedSendingIsTold)
{
    // STARTTLS without a port of its own: port 25, not the unencrypted one's
    JXC::EmailOption& mail = JXCConfiguration::GetJXCConfig()->GetEmailOption();
    // The reference above changes the live configuration, so a copy is kept to put back at the
    // end.
    const JXC::EmailOption kept = mail;
    mail.encryption = 2;
    // Only encryption 0 has a port. The mail uses encryption 2, finds no entry and must fall back
    // to 25 and not to 2525.
    mail.ports = {{0, 2525}};
    QList<int> ports;
    QStringList sent;
    MailService::SetFactory([&](const MailAccount& account) {
        // The factory is called for each mail, so the list shows which port was chosen for which
        // one.
        ports << account.port;
        return new FakeSender(&sent, -3);
    });
    QStringList notices;
    // The connection is kept so that it can be cut at the end; the slot writes into a local list
    // and the notifier outlives the test.
    const QMetaObject::Connection told =
        QObject::connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified,
                         [&notices](const QString& title, const QString& text, int level) {
                             notices << QStringLiteral("%1|%2|%3").arg(title, text).arg(level);
                         });
    IVMSLinkAgeManager manager;
    IVMSLinkAgeManager::Hooks hooks;
    hooks.mailSpacingMs = 10;
    manager.SetHooks(hooks);
    QSignalSpy results(&manager, &IVMSLinkAgeManager::SignalEmailResult);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    RefPtr<IVMSEvent> alarm = Event(0x03010002, 1, VMS_EVENT_NORMAL, 0, true);
    list->Add(alarm.get());
    manager.Dispatch(list.get());
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 10000);
    // the operator's own request from the event centre, once STARTTLS has its port: the failure is told
    // with its code
    mail.ports[2] = 587;
    // The sender passes these two marks back with its status, which is how the result of a
    // requested mail is known to need a notice.
    alarm->SetNotify(true);
    alarm->SetWriteLog(true);
    ASSERT_EQ(manager.SendEmail(alarm.get(), true), 0);
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 10000);
    // The second mail picks up the port added in between, so the settings are read anew for each
    // sending.
    EXPECT_EQ(ports, (QList<int>{25, 587}));
    EXPECT_EQ(results.at(1).at(0).toInt(), -3);
    EXPECT_TRUE(notices.contains(QStringLiteral("%1|%2(-3)|1")
                                     .arg(QCoreApplication::translate("QObject", "K2356_Fail"),
                                          QCoreApplication::translate("QObject", "K2359_SendErr"))))
        << notices.join(QLatin1Char('\n')).toStdString();
    QObject::disconnect(told);
    manager.Teardown();
    MailService::SetFactory(nullptr);
    mail = kept;
}

// The program's own path: the manager makes the client's SMTP sender, which delivers the operator's mail
// to the server of the e-mail settings.
TEST_F(LinkageTest, AMailLeavesThroughTheClientsSmtpSender)
{
    LoopbackMail mail;
    ASSERT_TRUE(mail.Started());
    // No mail factory is set here, so the manager falls back on its own sender. That depends on
    // the earlier tests having cleared theirs.
    IVMSLinkAgeManager& manager = *mail.Manager();
    QSignalSpy results(&manager, &IVMSLinkAgeManager::SignalEmailResult);
    RefPtr<IVMSEvent> alarm = Event(0x03010002, 1, VMS_EVENT_NORMAL, 0, true);
    alarm->SetID(7);
    ASSERT_EQ(manager.SendEmail(alarm.get(), true), 0);
    QTRY_COMPARE_WITH_TIMEOUT(results.size(), 1, 20000);
    // Code 0 is success, where the failing sender above reported -3.
    EXPECT_EQ(results.first().first().toInt(), 0);
    const QByteArray message = mail.FirstMessage(10000);
    EXPECT_TRUE(mail.FirstText(0).contains("Alarm NO. : 0-7")) << message.constData();
    // The search covers the whole message and not just its text, because an attachment would show
    // in the headers of a part.
    EXPECT_FALSE(message.contains("Content-Disposition: attachment")) << message.constData();
}
