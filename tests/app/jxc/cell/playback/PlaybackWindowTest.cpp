// The playback window on the simulated NVR, driven with the mouse and the keyboard at the painted places:
// a recorded day plays from a typed second, pauses, steps and changes speed; a clip and a record download
// chosen through the cell's menu and dialogs land as files that ffprobe reads.
#include "CellFixture.h"
#include "PlaybackWindow.h"
#include "SamplePlaybackCell.h"

#include "TableChecks.h"
#include "cell/panel/CellPanelMenu.h"
#include "cell/playback/PlaybackActionCtrl.h"
#include "cell/playback/PlaybackMenuCtrl.h"
#include "cell/playback/RecordSegments.h"
#include "cell/playback/VideoClippingDlg.h"
#include "cell/playback/VideoDownloadDlg.h"
#include "cell/playback/VideoDownloadModel.h"

#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/RenderView.h"
#include "Plimsa/TableHeaderView.h"
#include "Plimsa/VMSDelegate.h"
#include "support/WidgetClicks.h"

#include "support/MediaProbe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <functional>
#include <memory>

using namespace WidgetClicks;

namespace {
constexpr int kWindowChannels = 4;
constexpr int kDialogWaitMs = 5000;

class PlaybackWindowTest : public CellFixture
{
protected:
    void SetUp() override
    {
        CellFixture::SetUp();
        device = AddDevsimNvr();
        ASSERT_TRUE(device);
        JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder =
            m_dir->filePath(QStringLiteral("rec"));
        PlaybackWindow::Sources sources;
        sources.deviceId = device->GetID();
        sources.channels = kWindowChannels;
        sources.day = QDate::currentDate().addDays(-1);
        m_day = sources.day;
        m_window = std::make_unique<PlaybackWindow>(sources);
        m_window->resize(1200, 760);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override
    {
        m_window.reset();
        CellFixture::TearDown();
    }

    SamplePlaybackCell* Cell() const { return m_window->SelectedCell(); }
    PlaybackActionCtrl* Ctrl() const { return Cell()->Ctrl(); }
    int64_t PlayMs() const
    {
        int64_t ms = 0;
        Ctrl()->GetPlayerState(nullptr, &ms);
        return ms;
    }
    void ClickButton(const QString& name) { ClickCenter(m_window->Button(name)); }
    // The entry chosen with the arrow keys on the focused combo, as an operator does it.
    static void Choose(QComboBox* combo, const QString& text)
    {
        const int row = combo->findText(text);
        ASSERT_GE(row, 0) << text.toStdString();
        combo->setFocus(Qt::MouseFocusReason);
        while (combo->currentIndex() < row)
            QTest::keyClick(combo, Qt::Key_Down);
        while (combo->currentIndex() > row)
            QTest::keyClick(combo, Qt::Key_Up);
    }
    // Right press on the cell pops its menu up; the entry is clicked where the menu paints it. What the
    // entry opens modally is handled by inDialog, run once the dialog of that class shows.
    template <class Dialog>
    bool ClickMenuEntry(QAction* entry, const std::function<void(Dialog*)>& inDialog = {})
    {
        QTest::mousePress(Cell(), Qt::RightButton, Qt::NoModifier, Cell()->rect().center());
        QTest::mouseRelease(Cell(), Qt::RightButton, Qt::NoModifier, Cell()->rect().center());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !QTest::qWaitForWindowExposed(menu))
            return false;
        const QRect place = menu->actionGeometry(entry);
        if (place.isEmpty() || !entry->isVisible())
            return false;
        bool handled = !inDialog;
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        if (inDialog) {
            poll.setInterval(50);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                Dialog* dialog = Visible<Dialog>();
                if (!dialog && waited.elapsed() < kDialogWaitMs)
                    return;
                poll.stop();
                handled = dialog != nullptr;
                if (dialog)
                    inDialog(dialog);
            });
            poll.start();
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, place.center());
        return handled;
    }

    RefPtr<IVMSDataDEV> device;
    QDate m_day;
    std::unique_ptr<PlaybackWindow> m_window;
};

} // namespace

TEST_F(PlaybackWindowTest, ADayPlaysFromATypedSecondPausesStepsAndChangesSpeed)
{
    Choose(m_window->ChannelBox(), QStringLiteral("Cam 2"));
    ClickButton(QStringLiteral("play"));
    ASSERT_TRUE(WaitFor([&] { return Cell() && Cell()->TestState(CELL_STATE_WORKING); }))
        << m_window->StatusText().toStdString();
    ASSERT_TRUE(WaitFor([&] { return Cell()->GetRenderView(0)->HasPicture(); }));
    PlaybackSource source(true);
    ASSERT_EQ(Ctrl()->GetPlayFileDesc(&source), 0);
    ASSERT_GE(source.files->GetCount(), 2);
    EXPECT_EQ(source.channelName, QStringLiteral("Cam 2"));

    // a second inside the day's second recording, typed into the bar's time field
    CJXTime at = source.files->GetAt(1)->GetTimeS();
    at.AddMS(20000);
    TypeTime(m_window->TimeEdit(), at.ToQDateTime().time().toString(QStringLiteral("HHmmss")));
    ClickButton(QStringLiteral("seek"));
    ASSERT_TRUE(WaitFor([&] { return PlayMs() >= at.GetTicks() && PlayMs() - at.GetTicks() < 3000; }))
        << m_window->StatusText().toStdString();
    // the player moved to the second file and the cell follows it
    ASSERT_TRUE(WaitFor([&] {
        return Ctrl()->CurrentFile().GetFileName() == source.files->GetAt(1)->GetFileName();
    })) << m_window->StatusText().toStdString();

    ClickButton(QStringLiteral("pause"));
    EXPECT_EQ(Ctrl()->GetPlaybackState()->playState, PLAY_STATE_PAUSED);
    QTest::qWait(300);
    const int64_t paused = PlayMs();
    QTest::qWait(600);
    EXPECT_EQ(PlayMs(), paused) << "paused: the time stands";
    ClickButton(QStringLiteral("step"));
    EXPECT_EQ(Ctrl()->GetPlaybackState()->playState, PLAY_STATE_STEPPING);
    ASSERT_TRUE(WaitFor([&] { return PlayMs() > paused; }));
    EXPECT_LE(PlayMs() - paused, 200) << "one frame on";

    ClickButton(QStringLiteral("resume"));
    Choose(m_window->SpeedBox(), QStringLiteral("4x"));
    EXPECT_EQ(Ctrl()->GetPlaybackState()->speed, 4);
    QTest::qWait(300);
    const int64_t from = PlayMs();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(1500);
    const double rate = double(PlayMs() - from) / double(wall.elapsed());
    EXPECT_GT(rate, 2.5) << rate;
    EXPECT_LT(rate, 5.5) << rate;
    EXPECT_TRUE(m_window->StatusText().contains(QStringLiteral("speed 4")))
        << m_window->StatusText().toStdString();

    // the day's recordings marked where the smart search saw activity: a search in the cell's task
    Choose(m_window->MarksBox(), QStringLiteral("Records"));
    ClickButton(QStringLiteral("search"));
    ASSERT_TRUE(WaitFor([&] { return !Cell()->IsSearching() && !Cell()->Marks().isEmpty(); }));
    const RecordTimePeriods records = Cell()->Marks();
    EXPECT_EQ(records.size(), source.files->GetCount());
    Choose(m_window->MarksBox(), QStringLiteral("Smart search"));
    ClickButton(QStringLiteral("search"));
    ASSERT_TRUE(WaitFor([&] { return !Cell()->IsSearching(); }));
    const RecordTimePeriods smart = Cell()->Marks();
    ASSERT_FALSE(smart.isEmpty()) << m_window->StatusText().toStdString();
    for (const RecordTimePeriod& mark : smart) {
        EXPECT_EQ(mark.kind, 2);
        EXPECT_FALSE(RecordSegments::IntersectSegments(records, {mark}).isEmpty()) << "within a recording";
    }
}

TEST_F(PlaybackWindowTest, AClipAndARecordDownloadLandAsFiles)
{
    // the sub stream: the whole file downloaded below is written in a few seconds
    Choose(m_window->ChannelBox(), QStringLiteral("Cam 3"));
    Choose(m_window->StreamBox(), QStringLiteral("Sub stream"));
    ClickButton(QStringLiteral("play"));
    ASSERT_TRUE(WaitFor([&] { return Cell() && Cell()->TestState(CELL_STATE_WORKING); }))
        << m_window->StatusText().toStdString();
    ASSERT_TRUE(WaitFor([&] { return PlayMs() > 0; }));
    PlaybackMenuCtrl* menu = nullptr;
    // the first press marks the start; the entry then ends the clip
    QTest::mousePress(Cell(), Qt::RightButton, Qt::NoModifier, Cell()->rect().center());
    QTest::mouseRelease(Cell(), Qt::RightButton, Qt::NoModifier, Cell()->rect().center());
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(popup);
    for (QAction* action : popup->actions())
        if (action->text() == QStringLiteral("Start clip"))
            menu = qobject_cast<PlaybackMenuCtrl*>(action->parent());
    ASSERT_TRUE(menu) << "the playing cell offers a clip";
    popup->hide();
    ASSERT_TRUE(ClickMenuEntry<VideoClippingDlg>(menu->ClipAction()));
    EXPECT_EQ(Ctrl()->GetPlaybackState()->clipToggle, 1);
    const CJXTime start = Ctrl()->GetPlaybackState()->clipStart;
    QTest::qWait(500);

    // the second press opens the dialog: ten seconds from the start, in avi
    QSignalSpy downloaded(Cell(), &SamplePlaybackCell::sigDownloaded);
    CJXTime end = start;
    end.AddMS(10000);
    ASSERT_TRUE(ClickMenuEntry<VideoClippingDlg>(menu->ClipAction(), [&](VideoClippingDlg* dialog) {
        auto* endEdit = dialog->findChild<QTimeEdit*>(QStringLiteral("tEditE"));
        auto* format = dialog->findChild<QComboBox*>(QStringLiteral("comboBox"));
        TypeTime(endEdit, end.ToQDateTime().time().toString(QStringLiteral("HHmmss")));
        Choose(format, QStringLiteral("avi"));
        ClickCenter(dialog->GetButton(1));
    }));
    EXPECT_EQ(Ctrl()->GetPlaybackState()->clipToggle, 0);
    ASSERT_TRUE(WaitFor([&] { return !downloaded.isEmpty(); }, 60000))
        << m_window->StatusText().toStdString();
    ASSERT_EQ(downloaded.first().at(0).toInt(), 0);
    const QStringList clip = downloaded.first().at(1).toStringList();
    ASSERT_EQ(clip.size(), 1);
    EXPECT_TRUE(clip.first().endsWith(QStringLiteral(".avi"))) << clip.first().toStdString();
    EXPECT_TRUE(clip.first().startsWith(m_dir->filePath(QStringLiteral("rec/Cut/"))))
        << clip.first().toStdString();
    EXPECT_NEAR(ProbeSeconds(clip.first()), 10.0, 2.5) << clip.first().toStdString();

    // the record download: the shortest file of the day ticked in the dialog, in mp4
    downloaded.clear();
    PlaybackSource source(true);
    ASSERT_EQ(Ctrl()->GetPlayFileDesc(&source), 0);
    int shortest = 0;
    for (int i = 1; i < source.files->GetCount(); ++i) {
        const auto length = [&](int n) {
            return CJXTime::GetTimeSpan(source.files->GetAt(n)->GetTimeE(),
                                        source.files->GetAt(n)->GetTimeS());
        };
        if (length(i) < length(shortest))
            shortest = i;
    }
    const CJXFileDesc* chosen = source.files->GetAt(shortest);
    const double seconds = double(CJXTime::GetTimeSpan(chosen->GetTimeE(), chosen->GetTimeS())) / 1000.0;
    ASSERT_TRUE(ClickMenuEntry<VideoDownloadDlg>(menu->DownloadAction(), [&](VideoDownloadDlg* dialog) {
        auto* view = dialog->findChild<QTableView*>(QStringLiteral("tableView"));
        ASSERT_EQ(view->model()->rowCount(), source.files->GetCount());
        const QString shownStart =
            view->model()->index(shortest, VideoDownloadModel::ColStart).data().toString();
        EXPECT_EQ(shownStart, chosen->GetTimeS().ToString(true));
        ClickRowCheck(view, shortest);
        ClickBox(dialog->findChild<QRadioButton*>(QStringLiteral("rbtnMp4")));
        ClickCenter(dialog->GetButton(1));
    }));
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(WaitFor([&] { return !downloaded.isEmpty(); }, 120000))
        << m_window->StatusText().toStdString();
    ASSERT_EQ(downloaded.first().at(0).toInt(), 0);
    qInfo("download of %.0f s took %lld ms", seconds, took.elapsed());
    const QStringList files = downloaded.first().at(1).toStringList();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(m_dir->filePath(QStringLiteral("rec/Download/Hall NVR/Cam 3/"))))
        << files.first().toStdString();
    EXPECT_NEAR(ProbeSeconds(files.first()), seconds, 2.5) << files.first().toStdString();
}
