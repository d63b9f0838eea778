// The coaxial panel on a simulated recorder whose first channels are analog cameras: a held direction
// button sends its press option and then its release option to the chosen channel, "select all" takes the
// centre's click to every listed channel, the lens buttons follow ability 4, and a device that cannot be
// opened sends nothing.
#include "support/DevsimLauncher.h"

#include "cell/live/CoaxialRules.h"
#include "ptz/CoaxialCtrl.h"
#include "ui_CoaxialCtrl.h"

#include "Dovrel/IVMSDataDEV.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {
// Two of the three are analog, as the --coax argument and Bind both say, so a list of all channels
// and a list of analog ones differ in length.
constexpr int kChannels = 3;
// Queued calls end at the latest on their time-outs.
constexpr int kSettleMs = 20000;

// One simulator serves the whole suite while each test gets its own panel. The simulator's
// counters can therefore hold calls from earlier tests, which is why the tests compare with a
// count taken beforehand and not with fixed numbers.
class CoaxialCtrlTest : public ::testing::Test
{
protected:
    // A fatal failure here leaves the simulator object in place, and TearDownTestSuite releases it
    // after the last test.
    static void SetUpTestSuite()
    {
        s_sim = std::make_unique<DevsimLauncher>(QStringList{
            QStringLiteral("--type"), QStringLiteral("NVR"), QStringLiteral("--channels"),
            QString::number(kChannels), QStringLiteral("--coax"), QStringLiteral("2")});
        ASSERT_TRUE(s_sim->Start()) << s_sim->Error().toStdString();
    }
    static void TearDownTestSuite() { s_sim.reset(); }

    // The recorder as the live view copies it into the panel: abilities 4 and 6 unless told otherwise.
    void Bind(int requested, bool lens = true, bool masked = true, uint16_t port = 0)
    {
        // The panel hands out its own device object, so the fields are filled in place and take
        // effect with BindCoaxDevice. Port 0 stands for the simulator's port.
        IVMSDataDEV* device = m_panel.GetCoaxDevice();
        device->SetType(VMS_DEV_NVR);
        device->SetProtocal(QStringLiteral("tovi"));
        device->SetAddress(QStringLiteral("127.0.0.1"));
        device->SetIPPort(port != 0 ? port : static_cast<uint16_t>(s_sim->httpPort()));
        device->SetUser(s_sim->user());
        device->SetPwd(s_sim->password());
        device->SetChanNumber(kChannels);
        device->SetAnalogChanNumber(2);
        device->SetSupport(CoaxialRules::kAbilityCoaxLens, lens);
        device->SetSupport(CoaxialRules::kAbilityCoaxMasked, masked);
        // Comes after the address, port, user and password are set and before the panel binds the
        // device.
        device->UpdateDeviceURL();
        // Counted from 0, so 1 selects the item with the text "2". It is set before the binding
        // that fills the list.
        m_panel.SetRequestedChannel(requested);
        m_panel.BindCoaxDevice();
        m_panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel));
        // The assertions in Bind return from Bind only, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(Settled());
    }
    // Every queued device call answered.
    bool Settled() { return QTest::qWaitFor([this] { return m_panel.PendingCalls() == 0; }, kSettleMs); }
    // Channels count from 1 here, one more than the number given to SetRequestedChannel. Count is
    // how many options the channel has received and Option is the latest of them.
    static int Count(int channel) { return s_sim->PtzField(channel, QStringLiteral("coax")).toInt(); }
    static int Option(int channel) { return s_sim->PtzField(channel, QStringLiteral("coaxoption")).toInt(); }
    QComboBox* Channels() const { return m_panel.GetForm()->m_comboChannel; }

    static std::unique_ptr<DevsimLauncher> s_sim;
    CoaxialCtrl m_panel;
};
std::unique_ptr<DevsimLauncher> CoaxialCtrlTest::s_sim;

// Counts a widget's paint events.
class PaintCounter : public QObject
{
public:
    // Installs itself on the widget but does not own it. Destroying the counter removes the
    // filter, since QObject takes care of that.
    PaintCounter(QWidget* widget, int* paints) : m_paints(paints) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_paints;
        // False passes the event on, so the widget still paints.
        return false;
    }

private:
    int* m_paints;
};
} // namespace

TEST_F(CoaxialCtrlTest, HoldingADirectionButtonSendsItsPressThenItsReleaseToTheChosenChannel)
{
    ASSERT_NO_FATAL_FAILURE(Bind(1));
    ASSERT_TRUE(m_panel.IsDeviceOpen());
    EXPECT_EQ(Channels()->count(), kChannels + 1) << "every channel, then select all";
    EXPECT_EQ(Channels()->currentText(), QStringLiteral("2")) << "the window's channel";
    // Requested channel 1 is the simulator's channel 2. Channel 1 is watched too, to show that the
    // option went to one channel only.
    const int before = Count(2);
    const int other = Count(1);

    QToolButton* left = m_panel.GetForm()->m_btnLeft;
    QTest::mousePress(left, Qt::LeftButton, Qt::NoModifier, left->rect().center());
    // The press is answered before the release is made, so that the press option can be read
    // before the release option replaces it.
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Count(2), before + 1);
    EXPECT_EQ(Option(2), CoaxialRules::COAX_LEFT);
    QTest::mouseRelease(left, Qt::LeftButton, Qt::NoModifier, left->rect().center());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Count(2), before + 2);
    EXPECT_EQ(Option(2), CoaxialRules::COAX_LEFT_STOP);
    EXPECT_EQ(Count(1), other) << "the other channels hear nothing";

    QToolButton* zoom = m_panel.GetForm()->m_btnZoomPlus;
    QTest::mouseClick(zoom, Qt::LeftButton, Qt::NoModifier, zoom->rect().center());
    ASSERT_TRUE(Settled());
    // Left gave two options, its press and its release, and the zoom click gives two more.
    EXPECT_EQ(Count(2), before + 4);
    EXPECT_EQ(Option(2), CoaxialRules::COAX_ZOOM_IN_STOP);
}

TEST_F(CoaxialCtrlTest, SelectAllTakesTheCentreClickAndAHeldButtonToEveryListedChannel)
{
    ASSERT_NO_FATAL_FAILURE(Bind(0));
    // Select all is the last item, index 3 of the four.
    Channels()->setCurrentIndex(Channels()->count() - 1);
    // One element more than there are channels, so that the simulator's numbers from 1 index it
    // directly.
    int before[kChannels + 1] = {};
    for (int channel = 1; channel <= kChannels; ++channel)
        before[channel] = Count(channel);

    QTest::mouseClick(m_panel.GetForm()->m_btnCenter, Qt::LeftButton, Qt::NoModifier,
                      m_panel.GetForm()->m_btnCenter->rect().center());

    ASSERT_TRUE(Settled());
    for (int channel = 1; channel <= kChannels; ++channel) {
        EXPECT_EQ(Count(channel), before[channel] + 1) << channel;
        EXPECT_EQ(Option(channel), CoaxialRules::COAX_CENTER) << channel;
    }
    QToolButton* up = m_panel.GetForm()->m_btnTop;
    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    ASSERT_TRUE(Settled());
    for (int channel = 1; channel <= kChannels; ++channel)
        EXPECT_EQ(Option(channel), CoaxialRules::COAX_UP) << channel;
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, up->rect().center());
    ASSERT_TRUE(Settled());
    for (int channel = 1; channel <= kChannels; ++channel) {
        // One option from the centre's click, one from pressing up and one from releasing it.
        EXPECT_EQ(Count(channel), before[channel] + 3) << channel;
        EXPECT_EQ(Option(channel), CoaxialRules::COAX_UP_STOP) << channel;
    }
}

TEST_F(CoaxialCtrlTest, WithoutAbility4TheLensButtonsStayDisabledAndTheDirectionsWork)
{
    // Both abilities are off: lens controls the lens buttons, masked the choice of channels for
    // the list.
    ASSERT_NO_FATAL_FAILURE(Bind(0, false, false));
    Ui::CoaxialCtrl* form = m_panel.GetForm();
    for (QToolButton* lens : {form->m_btnZoomMinus, form->m_btnZoomPlus, form->m_btnFocusMinus,
                              form->m_btnFocusPlus, form->m_btnIrisMinus, form->m_btnIrisPlus})
        EXPECT_FALSE(lens->isEnabled()) << lens->objectName().toStdString();
    for (QToolButton* pad :
         {form->m_btnTop, form->m_btnBottom, form->m_btnLeft, form->m_btnRight, form->m_btnCenter})
        EXPECT_TRUE(pad->isEnabled()) << pad->objectName().toStdString();
    // without ability 6 the list is the two analog channels
    EXPECT_EQ(Channels()->count(), 3);
    const int before = Count(1);
    QTest::mouseClick(form->m_btnZoomPlus, Qt::LeftButton, Qt::NoModifier, form->m_btnZoomPlus->rect().center());
    ASSERT_TRUE(Settled());
    // The wait beforehand matters, because a call still in the queue would not show in the count
    // yet.
    EXPECT_EQ(Count(1), before) << "a disabled button sends nothing";
    QTest::mouseClick(form->m_btnBottom, Qt::LeftButton, Qt::NoModifier, form->m_btnBottom->rect().center());
    ASSERT_TRUE(Settled());
    // One click is a press and a release, so two options arrive and the stop is the later one.
    EXPECT_EQ(Count(1), before + 2);
    EXPECT_EQ(Option(1), CoaxialRules::COAX_DOWN_STOP);

    // binding a device with ability 4 enables them
    ASSERT_NO_FATAL_FAILURE(Bind(0, true, false));
    EXPECT_TRUE(form->m_btnIrisPlus->isEnabled());
}

TEST_F(CoaxialCtrlTest, TheSelectAllItemFollowsTheLanguageAndAnEmptyListHasNone)
{
    // Without ability 6 the length of the list follows the analog channel count, which the test
    // can then change between bindings.
    ASSERT_NO_FATAL_FAILURE(Bind(0, true, false));
    m_panel.GetCoaxDevice()->SetAnalogChanNumber(1);
    m_panel.BindCoaxDevice();
    ASSERT_TRUE(Settled());
    ASSERT_EQ(Channels()->count(), 2) << "one channel and select all";
    // A wrong text is planted so that the check passes only if the language change really rewrites
    // the item.
    Channels()->setItemText(1, QStringLiteral("stale"));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&m_panel, &change);
    EXPECT_EQ(Channels()->itemText(1), QCoreApplication::translate("QObject", "K0872_SelectAll"));

    m_panel.GetCoaxDevice()->SetAnalogChanNumber(0);
    m_panel.BindCoaxDevice();
    EXPECT_EQ(Channels()->count(), 0);
    // With no items there is no select all to rename, and the language change must not add one.
    QCoreApplication::sendEvent(&m_panel, &change);
    EXPECT_EQ(Channels()->count(), 0);
}

TEST_F(CoaxialCtrlTest, ADeviceThatCannotBeOpenedSendsNothingAndClosingForgetsTheHandle)
{
    ASSERT_NO_FATAL_FAILURE(Bind(0));
    ASSERT_TRUE(m_panel.IsDeviceOpen());
    m_panel.OnClose();
    // Checked without waiting for the queue: the panel must count as closed as soon as OnClose
    // returns.
    EXPECT_FALSE(m_panel.IsDeviceOpen());

    // a wrong password: the list is filled, the buttons do nothing
    m_panel.GetCoaxDevice()->SetPwd(QStringLiteral("not-the-password"));
    // The changed password needs the same update and new binding that Bind does.
    m_panel.GetCoaxDevice()->UpdateDeviceURL();
    m_panel.BindCoaxDevice();
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(m_panel.IsDeviceOpen());
    // The list is filled from the device's fields, so it is complete although the login failed.
    EXPECT_EQ(Channels()->count(), kChannels + 1);
    const int before = Count(1);
    QToolButton* right = m_panel.GetForm()->m_btnRight;
    QTest::mouseClick(right, Qt::LeftButton, Qt::NoModifier, right->rect().center());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Count(1), before);
}

TEST_F(CoaxialCtrlTest, ASilentRecorderHoldsUpNeitherThePanelNorTheOrderOfThePresses)
{
    ASSERT_NO_FATAL_FAILURE(Bind(1));
    // Goes offline only after Bind has settled, so that the silence meets the second opening and
    // not the first.
    ASSERT_TRUE(s_sim->SetOffline(true));
    // opened again while the recorder says nothing: the opening and the presses wait on the queue
    QSignalSpy opened(&m_panel, &CoaxialCtrl::deviceOpened);
    m_panel.BindCoaxDevice();
    QToolButton* left = m_panel.GetForm()->m_btnLeft;
    QTest::mousePress(left, Qt::LeftButton, Qt::NoModifier, left->rect().center());
    QTest::mouseRelease(left, Qt::LeftButton, Qt::NoModifier, left->rect().center());
    // The mouse events have returned while the calls are still unanswered, which shows that the
    // GUI thread did not wait for them.
    EXPECT_GE(m_panel.PendingCalls(), 1);
    // the GUI thread keeps serving its timers and repaints the panel meanwhile
    int ticks = 0;
    int paints = 0;
    // Declared after the counters its lambda refers to, so it is destroyed before them.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        m_panel.update();
    });
    PaintCounter counter(&m_panel, &paints);
    ticker.start(10);
    // Qt merges update requests that are pending together, so fewer paints than ticks are asked
    // for. Twenty ticks of 10 ms keep the event loop running for about 200 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 20 && paints >= 5; }, kSettleMs));
    // Still pending after the ticks, so the timer and the painting ran during the silence and not
    // after it.
    EXPECT_GE(m_panel.PendingCalls(), 1);
    ASSERT_TRUE(s_sim->SetOffline(false));
    ASSERT_TRUE(QTest::qWaitFor([&opened] { return opened.count() > 0; }, kSettleMs));
    ASSERT_TRUE(Settled());
    // whether the opening outlived the silence or not, the panel shows its answer and works once bound
    EXPECT_EQ(m_panel.IsDeviceOpen(), opened.last().at(0).toInt() == 0);
    // The opening may have failed on its time-out while the recorder was silent, so the panel is
    // bound once more before the buttons are tried.
    m_panel.BindCoaxDevice();
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(m_panel.IsDeviceOpen());
    const int before = Count(2);
    QTest::mousePress(left, Qt::LeftButton, Qt::NoModifier, left->rect().center());
    QTest::mouseRelease(left, Qt::LeftButton, Qt::NoModifier, left->rect().center());
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Count(2), before + 2);
    // The simulator keeps the latest option, so finding the stop here means the queue kept the
    // order.
    EXPECT_EQ(Option(2), CoaxialRules::COAX_LEFT_STOP) << "the release came after the press";
}
