/*
 * Drives the client's dialogs, message boxes, toasts, notifications and busy covers through a live
 * event loop. A modal exec blocks its caller, so the user's action is queued on a timer beforehand
 * and runs inside the dialog's own loop, with a second timer ending loops that might stay open.
 * The busy cover tests go the other way: they start work on another thread and then spin the event
 * loop until the answer arrives. Atomics carry the state shared with the worker, and the thread on
 * which work and answer ran is recorded and compared with the GUI thread.
 */
#include "BusyOwner.h"

#include "Plimsa/BusyLoading.h"
#include "Plimsa/FrameLessDialog.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/ToastLabel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {
// A modal loop that the test's action should have ended is ended after this, as a failure, rather than
// running into the test program's time limit.
constexpr int kExecLimitMs = 10000;

// Call it before exec, which does not return until the dialog closes. The dialog is the timer's
// context object, so a dialog destroyed in time takes the pending call with it and the captured
// reference is not used afterwards. The failure is not fatal; reject then lets exec return and the
// remaining cases run.
void FailSafe(ZODUD::FrameLessDialog& dialog)
{
    QTimer::singleShot(kExecLimitMs, &dialog, [&dialog]() {
        ADD_FAILURE() << "the dialog was still open";
        dialog.reject();
    });
}
} // namespace

TEST(DialogTest, ConfirmAnswersOneCancelAndEscapeZero)
{
    struct Case {
        const char* name;
        std::function<void(ZODUD::FrameLessDialog&)> act;
        int expected;
    };
    const Case cases[] = {
        {"confirm", [](ZODUD::FrameLessDialog& d) { QTest::mouseClick(d.GetButton(1), Qt::LeftButton); }, 1},
        {"cancel", [](ZODUD::FrameLessDialog& d) { QTest::mouseClick(d.GetButton(2), Qt::LeftButton); }, 0},
        {"escape", [](ZODUD::FrameLessDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0},
        {"window close", [](ZODUD::FrameLessDialog& d) { d.close(); }, 0},
    };
    for (const Case& c : cases) {
        ZODUD::FrameLessDialog dialog;
        // The value is a set of button bits: 3 is confirm (1) plus cancel (2). GetButton takes one
        // of these bits.
        dialog.SetDefaultButton(3);
        // A zero timer fires once exec has started its loop. Capturing c by reference is fine
        // because exec returns within this iteration.
        QTimer::singleShot(0, &dialog, [&dialog, &c]() { c.act(dialog); });
        FailSafe(dialog);
        EXPECT_EQ(dialog.exec(1), c.expected) << c.name;
        EXPECT_FALSE(dialog.isVisible()) << c.name;
    }
}

TEST(DialogTest, EnterPressesTheDefaultButtonOrTheFocusedOne)
{
    struct Case
    {
        const char* name;
        int buttons;
        // 0: a line edit has the focus, 1 or 2: that frame button has it.
        int focus;
        int key;
        int expected;
        // Whether the key itself closed the dialog. The result alone cannot tell, as a cancel and
        // the test's own reject both give 0.
        bool closed;
    };
    // Enter on a focused frame button presses that one, so cancel gives 0 although confirm exists.
    // From the line edit it presses confirm. With buttons 2 there is no confirm, and the key must
    // leave the dialog open rather than cancel it.
    const Case cases[] = {
        {"return in a field", 3, 0, Qt::Key_Return, 1, true},
        {"keypad enter in a field", 3, 0, Qt::Key_Enter, 1, true},
        {"return on the cancel button", 3, 2, Qt::Key_Return, 0, true},
        {"return on the confirm button", 3, 1, Qt::Key_Return, 1, true},
        {"no confirm button", 2, 0, Qt::Key_Return, 0, false},
    };
    for (const Case& c : cases) {
        ZODUD::FrameLessDialog dialog;
        dialog.SetDefaultButton(c.buttons);
        auto* field = new QLineEdit(dialog.GetMainWidget());
        bool closedByKey = false;
        QTimer::singleShot(0, &dialog, [&dialog, &c, field, &closedByKey]() {
            QWidget* target = c.focus == 0 ? static_cast<QWidget*>(field) : dialog.GetButton(c.focus);
            QTest::keyClick(target, Qt::Key(c.key),
                            c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // keyClick delivers the key before it returns, so visibility already shows its effect.
            // If the dialog is still open it is rejected here, which keeps exec from hanging.
            closedByKey = !dialog.isVisible();
            if (!closedByKey)
                dialog.reject();
        });
        EXPECT_EQ(dialog.exec(1), c.expected) << c.name;
        EXPECT_EQ(closedByKey, c.closed) << c.name;
    }
}

TEST(DialogTest, ModelessShowAndRejectAll)
{
    ZODUD::FrameLessDialog first;
    ZODUD::FrameLessDialog second;
    // Mode 0 shows the dialog and returns 0 at once, whereas exec(2) below blocks. The queued
    // RejectAllDialog therefore runs inside the loop of second and has to close both dialogs.
    EXPECT_EQ(first.exec(0), 0);
    EXPECT_TRUE(first.isVisible());
    QTimer::singleShot(0, []() { ZODUD::FrameLessDialog::RejectAllDialog(); });
    // The fallback reject also makes exec return 0, so this flag is what tells a timeout from a
    // working RejectAllDialog.
    bool timedOut = false;
    QTimer::singleShot(kExecLimitMs, &second, [&second, &timedOut]() {
        timedOut = true;
        second.reject();
    });
    EXPECT_EQ(second.exec(2), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(first.isVisible());
}

TEST(DialogTest, MessageBoxAnswersPressedButton)
{
    QList<int> seenButtons;
    // The answerer stands in for the real box and its return value becomes the call's result. It
    // picks Yes when offered, otherwise Ok, so Warning gives 0x4000 and Question gives 1024.
    ZODUD::MessageBox::SetAnswerer([&seenButtons](QMessageBox::Icon, const QString&, const QString&, int buttons) {
        seenButtons.append(buttons);
        return buttons & QMessageBox::Yes ? int(QMessageBox::Yes) : int(QMessageBox::Ok);
    });
    EXPECT_EQ(ZODUD::MessageBox::Warning(nullptr, QString(), QStringLiteral("K0007_Add"),
                                         QMessageBox::Yes | QMessageBox::No),
              0x4000);
    EXPECT_EQ(ZODUD::MessageBox::Question(nullptr, QString(), QStringLiteral("sure?")), 1024);
    // Question was called without buttons, so this is its default set.
    EXPECT_EQ(seenButtons.last(), int(QMessageBox::Ok | QMessageBox::Cancel));
    // The answerer is shared by later calls and refers to the local seenButtons, so it has to be
    // removed before this test ends.
    ZODUD::MessageBox::SetAnswerer(nullptr);

    // Without an answerer the real box runs; the No button answers 0x10000.
    ZODUD::MessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    QTimer::singleShot(0, &box, [&box]() { box.button(QMessageBox::No)->click(); });
    QTimer::singleShot(kExecLimitMs, &box, [&box]() {
        ADD_FAILURE() << "the message box was still open";
        // -1 matches no button code, so a timeout also fails the comparison below.
        box.done(-1);
    });
    EXPECT_EQ(box.exec(), 0x10000);
}

TEST(DialogTest, ToastShowsThenHides)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.resize(300, 200);
    window.show();
    // A QPointer, because the toast deletes itself when its time is up and the last check waits
    // for the pointer to become null.
    QPointer<ZODUD::ToastLabel> toast = ZODUD::ToastLabel::pop(field, QStringLiteral("K0053_Rule"), 0, 12, 3000);
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->text(), QStringLiteral("Rule"));
    EXPECT_GE(toast->y(), field->y() + field->height());
    ASSERT_EQ(toast->GetTimer()->interval(), 3000);
    EXPECT_TRUE(toast->GetTimer()->isActive());
    // Restarting with 1 ms brings the timeout forward once the real interval of 3000 has been
    // checked.
    toast->GetTimer()->start(1);
    EXPECT_TRUE(QTest::qWaitFor([&toast]() { return toast.isNull(); }, 2000));
}

TEST(DialogTest, NotifierTranslatesAndNeverBlocks)
{
    QSignalSpy spy(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified);
    ZODUD::NotifierManager::instance().notify(QStringLiteral("K2356_Fail"), QStringLiteral("K4755_ErrNoPri"), 1, "#");
    // The signal has arrived although no event loop ran since notify, so the call did not wait for
    // the user.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("Fail"));
    EXPECT_EQ(spy.at(0).at(2).toInt(), 1);
    // At least one rather than exactly one, since the manager is a singleton and may still show
    // others.
    EXPECT_GE(ZODUD::NotifierManager::instance().VisibleCount(), 1);
}


TEST(BusyLoadingTest, RunsOffGuiThreadAndAnswersOnIt)
{
    BusyOwner owner;
    owner.resize(200, 100);
    int input = 21;
    int result = 0;
    QThread* answerThread = nullptr;
    // The work gets the address of input, so input has to live until the answer is in. For 21 the
    // expected answer is 42.
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::animate(&owner, &owner, &BusyOwner::Work, &input);
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(ZODUD::BusyLoading::IsBusy(&owner));
    // One task per covered widget.
    EXPECT_EQ(ZODUD::BusyLoading::animate(&owner, &owner, &BusyOwner::Work, &input), nullptr);
    // Connecting after the start loses nothing, as the answer is delivered by the event loop,
    // which first runs in the wait below. Without a context object the lambda runs on the emitting
    // thread, so answerThread shows where the signal was raised.
    QObject::connect(busy, &ZODUD::BusyLoading::returned, [&](int value) {
        result = value;
        answerThread = QThread::currentThread();
    });
    ASSERT_TRUE(QTest::qWaitFor([&result]() { return result != 0; }, 5000));
    EXPECT_EQ(result, 42);
    EXPECT_NE(owner.workerThread.load(), QThread::currentThread());
    EXPECT_EQ(answerThread, QThread::currentThread());
    EXPECT_TRUE(QTest::qWaitFor([&owner]() { return !ZODUD::BusyLoading::IsBusy(&owner); }, 2000));
}

TEST(BusyLoadingTest, AnswersThroughReturnSlotWhenUnconnected)
{
    BusyOwner owner;
    int input = 5;
    // The work is named by string here and nobody connects to returned, so the answer has to reach
    // the owner itself: 5 goes in and 11 comes back.
    ASSERT_NE(ZODUD::BusyLoading::animate(&owner, &owner, "Fetch", &input), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&owner]() { return owner.answer != 0; }, 5000));
    EXPECT_EQ(owner.answer, 11);
    EXPECT_EQ(owner.answerThread, QThread::currentThread());
}


TEST(BusyLoadingTest, TypedRunHandsItsValueToTheGuiThreadWhileTheCoverIsShown)
{
    QWidget cover;
    cover.resize(200, 100);
    cover.show();
    // Holds the worker in its loop so that the checks on the busy state run while the work is
    // certainly unfinished.
    std::atomic<bool> release{false};
    std::atomic<QThread*> workThread{nullptr};
    QThread* answerThread = nullptr;
    std::unique_ptr<QString> answered;
    // a value that only moves: the runner never copies it
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Run(
        &cover,
        [&release, &workThread]() {
            workThread = QThread::currentThread();
            while (!release)
                QThread::msleep(5);
            return std::make_unique<QString>(QStringLiteral("from the worker"));
        },
        [&answered, &answerThread](std::unique_ptr<QString> value) {
            answerThread = QThread::currentThread();
            answered = std::move(value);
        });
    ASSERT_NE(busy, nullptr);
    EXPECT_TRUE(ZODUD::BusyLoading::IsBusy(&cover));
    EXPECT_EQ(ZODUD::BusyLoading::Run<int>(&cover, [] { return 1; }, [](int) {}), nullptr);

    // the GUI thread keeps running its timers while the work waits, and the spinner covers the widget
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(10);
    ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 5; }, 5000));
    EXPECT_TRUE(busy->isVisible());
    EXPECT_EQ(busy->geometry(), cover.rect());
    EXPECT_EQ(answered, nullptr);

    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered != nullptr; }, 5000));
    EXPECT_EQ(*answered, QStringLiteral("from the worker"));
    EXPECT_NE(workThread.load(), QThread::currentThread());
    EXPECT_EQ(answerThread, QThread::currentThread());
    // Already false when the answer has run, while the cover widget itself may take a little
    // longer to go.
    EXPECT_FALSE(ZODUD::BusyLoading::IsBusy(&cover));
    EXPECT_TRUE(QTest::qWaitFor([&cover] { return cover.findChildren<ZODUD::BusyLoading*>().isEmpty(); }, 2000));

    // the answer may cover the widget again at once
    int second = 0;
    // The answer 7 starts another run on the same widget from inside its callback. That run would
    // be refused if the widget still counted as busy, and second would stay at 7 instead of
    // reaching 8.
    ASSERT_NE(ZODUD::BusyLoading::Run<int>(
                  &cover, [] { return 7; },
                  [&cover, &second](int value) {
                      second = value;
                      ZODUD::BusyLoading::Run<int>(&cover, [] { return 8; }, [&second](int v) { second = v; });
                  }),
              nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&second] { return second == 8; }, 5000));
}

TEST(BusyLoadingTest, TypedRunDropsTheAnswerWhenTheCoverIsGone)
{
    auto* cover = new QWidget;
    std::atomic<bool> release{false};
    std::atomic<bool> workEnded{false};
    bool answered = false;
    ASSERT_NE(ZODUD::BusyLoading::Run<int>(
                  cover,
                  [&release, &workEnded]() {
                      while (!release)
                          QThread::msleep(5);
                      workEnded = true;
                      return 3;
                  },
                  [&answered](int) { answered = true; }),
              nullptr);
    // The cover goes while the worker is still held, and release comes after, so the result is
    // certain to find no widget.
    delete cover;
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&workEnded] { return workEnded.load(); }, 5000));
    // what the worker's end posts has had its time
    QTest::qWait(100);
    EXPECT_FALSE(answered);
}
