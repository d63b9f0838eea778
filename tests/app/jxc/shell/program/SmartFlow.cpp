/*
 * Drives two pages of the running program with made-up mouse and key input and logs what they
 * show, one flow class for smart detection and one for people counting. Each flow hands RunSteps a
 * list of named steps, and a step pairs a condition with an action. The order of the list matters:
 * an action brings about what the next condition waits for, and it uses pages, dialogs and rows
 * without testing them because its condition has already seen them. What one step learns and a
 * later one needs is kept in the flow's fields. The last action of each list calls m_done.
 */
#include "SmartFlow.h"

#include "ProgramFlow.h"
#include "TreeRowDrop.h"

#include "FileDialogAnswerer.h"
#include "FlowNotices.h"

#include "support/WidgetClicks.h"

#include "group/JXCGroupTreeView.h"
#include "preview/tree/GroupChanWidget.h"
#include "shell/VMSMainWindow.h"
#include "shell/controlpanel/PageControlPanel.h"
#include "Plimsa/NavigationButton.h"
#include "smart/PagePeopleCounting.h"
#include "smart/SmartDetectTabWidget.h"
#include "smart/detect/PageSmartDetect.h"
#include "smart/detect/RealtimeResult.h"
#include "smart/detect/RealtimeResultDetails.h"
#include "smart/detect/RealtimeResultListPanel.h"
#include "smart/people/PeopleCountingModel.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "smart/records/ISmartShapeInfo.h"
#include "smart/records/IWMKSmartFace.h"
#include "smart/records/SmartResultAccess.h"
#include "ui_PagePeopleCounting.h"
#include "ui_RealtimeResult.h"
#include "ui_RealtimeResultDetails.h"
#include "ui_SmartPreviewWidget.h"

#include "cell/live/PreviewCellPanel.h"
#include "cell/panel/Cell.h"
#include "smart/frames/SmartChannelTable.h"
#include "Plimsa/VideoDisplayPanel.h"

#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Plimsa/VideoGrid.h"
#include "cell/live/bars/InstantPlaybackBar.h"
#include "smart/detect/SmartClipRules.h"
#include "Plimsa/CustomChart.h"
#include "Plimsa/DateEdit2.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/VMSTreeModel.h"
#include "VAZavu/JXPlayerRecord.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QCursor>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace WidgetClicks;

namespace {
// Both flows pass this and the step limit to RunSteps; both are in milliseconds, so a step may
// take 45 seconds.
constexpr int kPollMs = 100;
constexpr int kStepLimitMs = 45000;
// GroupRow() gives no valid row until the default group holds exactly this many channels, so a
// tree still filling up, or one with five channels, keeps the first drag waiting.
constexpr int kChannels = 4;
// The least number of tiles with a picture before the tiles are logged; more are accepted.
constexpr int kTiles = 3;
// One bit of the state word that JXPlayerGetState fills. It is tested with a mask, so other bits
// may be set beside it: 0x11 counts as playing, 0x01 does not.
constexpr uint32_t kPlaying = 0x10;
constexpr int kEndWatchMs = 2000; // a clip that runs on would move its clock within this

// Takes a channel from the tree to a result's clip: drags the channel onto the video cells, waits
// for tiles, opens the first tile's details, takes a snapshot, downloads the clip, shows it full
// screen, lets it reach its end, and finally puts the page's own video on full screen and back.
// The desktop handler and the notice connection fill m_opened and m_saved, which the steps empty
// before a click and watch afterwards.
class SmartDetectFlow : public ProgramFlow
{
public:
    SmartDetectFlow(VMSMainWindow* window, QString folder, std::function<void(const QString&)> log,
                    std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("smartflow"), std::move(log), std::move(done), std::move(shots)),
          m_folder(std::move(folder)), m_dialogs(new FileDialogAnswerer(this))
    {
        // nothing is launched: the flow notes what the desktop was asked to open
        DesktopOpener::SetHandler([this](const QUrl& url) {
            m_log(QStringLiteral("smartflow desktop-open path=[%1]").arg(url.toLocalFile()));
            // The snapshot-opened step waits for this list to fill, so the path has to be stored
            // here as well as logged.
            m_opened << url.toLocalFile();
            return true;
        });
        LogFlowNotices(this, QStringLiteral("smartflow"), m_log);
        // The flow is the connection's context object, so Qt drops the connection when the flow is
        // destroyed and the lambda cannot run on a dead object.
        connect(&ZODUD::NotifierManager::instance(), &ZODUD::NotifierManager::SigNotified, this,
                [this](const QString&, const QString& text, int) {
                    // The path is what follows the first colon and space. In "Saved: C:/a.mp4" the
                    // colon is at 5 and the path starts at 7; the drive's own colon has no space
                    // after it. A notice without the pair gives -1 and is not kept, nor is one
                    // that begins with it.
                    const int colon = text.indexOf(QStringLiteral(": "));
                    if (colon > 0)
                        m_saved << text.mid(colon + 2);
                });
        // the operator picks a folder that is there: a folder dialog takes no folder it cannot find
        QDir().mkpath(m_folder);
        // Set before RunSteps, so the answer is in place before the download button is clicked.
        // The downloaded step looks for the clip in the same folder.
        m_dialogs->path = m_folder;
        // The callback ends a flow that got stuck. The details dialog is a window of its own, so
        // it gets a second picture when it is open, and m_done still has to be called or the
        // caller would wait on.
        RunSteps(Steps(), kPollMs, kStepLimitMs, [this] {
            Shot(QStringLiteral("smart-stuck"));
            if (Details() && Details()->isVisible())
                Shot(QStringLiteral("smart-stuck-details"), Details());
            m_done();
        });
    }
    // The handler captures this flow but is held outside it, so it is replaced by an empty one
    // before the flow's members go.
    ~SmartDetectFlow() override { DesktopOpener::SetHandler({}); }

private:
    // Null while no such page is visible. Cells(), List() and Details() pass the null on, so
    // conditions and State() can call them at any time; Tree() and ClipWindow() do not test and
    // belong behind a condition that has.
    PageSmartDetect* Page() const { return Visible<PageSmartDetect>(); }
    PreviewCellPanel* Cells() const { return Page() ? Page()->GetPreview()->GetCellPanel() : nullptr; }
    JXCGroupTreeView* Tree() const { return Page()->GetPreview()->GetGroupChanWidget()->GetTree(); }
    RealtimeResultListPanel* List() const { return Page() ? Page()->GetResultPanel() : nullptr; }
    RealtimeResultDetails* Details() const { return List() ? List()->GetDetails() : nullptr; }
    // the details dialog's one video window
    ZODUD::VideoGrid* ClipWindow() const { return Details()->GetVideoPanel()->GetIndexGrid(0); }
    // The group's row once it is complete, otherwise an invalid index. It is looked up anew at
    // each use, since a model index should not be held while the tree may still change.
    QModelIndex GroupRow() const
    {
        const QModelIndex row = Tree()->IndexOfGroup(IVMSDataGRP::kDefaultGroupId);
        return Tree()->GetModel()->rowCount(row) == kChannels ? row : QModelIndex();
    }
    int TilesWithPictures() const
    {
        int shown = 0;
        // List() is tested in the loop's own condition, so without a page the count is 0 and not a
        // crash. A tile counts once its image label holds a pixmap that is not null.
        for (int place = 0; List() && place < List()->TileCount(); ++place) {
            shown += List()->TileAt(place)->GetForm()->imgLbl->pixmap(Qt::ReturnByValue).isNull() ? 0 : 1;
        }
        return shown;
    }
    bool Playing() const
    {
        // The tests run from left to right, so the player is asked for its state only once dialog
        // and player exist. A failed query counts as not playing, which is why the clip-end step
        // cannot simply use the opposite of this.
        uint32_t state = 0;
        return Details() && Details()->GetPlayer() && JXPlayerGetState(Details()->GetPlayer(), &state) == 0 &&
               (state & kPlaying);
    }
    QString State() const override
    {
        // Each value has a fallback because the page or the dialog may be absent when this is
        // called. A tiles value of -1 means there is no list, while 0 means an empty one.
        return QStringLiteral("page=%1 working=%2 tiles=%3 pictures=%4 details=%5 player=%6")
            .arg(Page() ? 1 : 0)
            .arg(Cells() ? Cells()->IsCellWorking(0) : false)
            .arg(List() ? List()->TileCount() : -1)
            .arg(TilesWithPictures())
            .arg(Details() && Details()->isVisible() ? 1 : 0)
            .arg(Details() && Details()->GetPlayer() ? 1 : 0);
    }

    QList<Step> Steps()
    {
        return {
            // the window system shows the window once the start-up is over: drags look for windows there
            OpenPageStep(QStringLiteral("pageSmartHumanShape")),
            {QStringLiteral("show-channel"), [this] { return Page() && GroupRow().isValid(); },
             [this] {
                 // The drag needs the channel's row painted in the view: a row in a collapsed
                 // group has no place to press on, and one scrolled out of sight cannot be
                 // reached.
                 Tree()->expand(GroupRow());
                 Tree()->scrollTo(Tree()->GetModel()->index(0, 0, GroupRow()));
             }},
            // the page just opened: drag once the tree row and the window are laid out where they show
            {QStringLiteral("drag-channel"),
             [this] {
                 return TreeRowDrop::Ready(Tree(), Tree()->GetModel()->index(0, 0, GroupRow()), Cells());
             },
             [this] {
                 const QModelIndex row = Tree()->GetModel()->index(0, 0, GroupRow());
                 const bool dropped = TreeRowDrop::Drag(Tree(), row, Cells());
                 m_log(QStringLiteral("smartflow dragged row=%1 dropped=%2")
                           .arg(row.data().toString())
                           .arg(dropped));
             }},
            {QStringLiteral("opened"), [this] { return Cells()->IsCellWorking(0); },
             [this] {
                 m_log(QStringLiteral("smartflow opened working=%1 channels=%2")
                           .arg(Cells()->IsCellWorking(0))
                           .arg(Page()->GetChannelTable().Count()));
             }},
            {QStringLiteral("tiles"), [this] { return TilesWithPictures() >= kTiles; },
             [this] {
                 // One entry for each tile: the result's kind, then 1 if its scene picture is on
                 // disk. A result of kind 2 with its file saved reads "2:1". A result for which
                 // SnapshotOf() finds no path reads 0.
                 QStringList files;
                 for (int place = 0; place < List()->TileCount(); ++place)
                     files << QStringLiteral("%1:%2")
                                  .arg(List()->ResultAt(place)->GetKind())
                                  .arg(QFile::exists(SnapshotOf(List()->ResultAt(place))) ? 1 : 0);
                 // what the tile paints of its channel and its time, and their tool tips
                 const Ui::RealtimeResultClass* tile = List()->TileAt(0)->GetForm();
                 // Tile 0 exists here because the condition counted at least kTiles pictures. The
                 // six texts go into one arg() call, which fills its places in a single pass, so a
                 // percent sign with a digit inside a text is not taken for a place to fill.
                 m_log(QStringLiteral("smartflow tiles n=%1 pictures=%2 files=[%3] channel=[%4] "
                                      "painted-channel=[%5] channel-tip=[%6] time=[%7] painted-time=[%8] "
                                      "time-tip=[%9]")
                           .arg(List()->TileCount())
                           .arg(TilesWithPictures())
                           .arg(files.join(QLatin1Char(' ')), tile->addrLbl->fullText(),
                                tile->addrLbl->text(), tile->addrLbl->toolTip(), tile->timeLbl->fullText(),
                                tile->timeLbl->text(), tile->timeLbl->toolTip()));
                 // Taken before the click, while the details dialog does not yet cover the tiles.
                 Shot(QStringLiteral("smart-tiles"));
                 // the first tile's details: the dialog runs modally from here on
                 ClickCenter(List()->TileAt(0)->GetForm()->detailBtn);
             }},
            {QStringLiteral("clip"), [this] { return Details() && Details()->isVisible() && Playing(); },
             [this] {
                 CJXTime detection;
                 SmartResultAccess::DetectionTime(List()->ResultAt(0), &detection);
                 // Kept in a field because the snapshot step logs it again later; that way both
                 // log lines carry the time read here, whatever the first tile shows by then.
                 m_detection = detection;
                 CJXTime played;
                 JXPlayerGetPlaybackTime(Details()->GetPlayer(), &played);
                 ZODUD::VideoGrid* grid = Details()->GetVideoPanel()->GetIndexGrid(0);
                 // The device and channel of the video window are logged beside those of the
                 // result, so the log shows whether the clip belongs to the same channel. playback
                 // is 1 only if the grid exists, is in playback and has not stopped.
                 m_log(QStringLiteral("smartflow clip detection=[%1] playing=[%2] object=[%3] grid=[%4,%5] "
                                      "result=[%6,%7] playback=%8")
                           .arg(detection.ToString(), played.ToString(), Details()->GetForm()->objVal->text())
                           .arg(Details()->GetGridData()->GetDevID())
                           .arg(Details()->GetGridData()->GetChanIndex())
                           .arg(List()->ResultAt(0)->GetDevID())
                           .arg(List()->ResultAt(0)->GetChnIndex())
                           .arg(grid && grid->IsPlayback() && !grid->IsStopped() ? 1 : 0));
                 // the clip plays on the video tab
                 QTabBar* tabs = Details()->GetForm()->tabWidget->tabBar();
                 // Tabs count from 0, so this is the second one. The click goes to the tab bar at
                 // that tab's rectangle, the way an operator changes tabs, and the next step waits
                 // for index 1.
                 QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
             }},
            {QStringLiteral("video-tab"),
             [this] {
                 return Details()->GetForm()->tabWidget->currentIndex() == 1 &&
                        Details()->GetVideoPanel()->isVisible();
             },
             [this] {
                 // the overlay shows while the pointer is over the video; its snapshot button takes the
                 // picture
                 QWidget* video = Details()->GetVideoPanel();
                 const QPoint centre = video->mapToGlobal(video->rect().center());
                 // The pointer itself is moved, and a move event is then sent to the top-level
                 // window in that window's own coordinates. With the window at 100,50, a centre at
                 // 500,350 on the screen is 400,300 inside it.
                 QCursor::setPos(centre);
                 // Asked of the top-level widget, since a child widget often has no window handle
                 // of its own. The handle can be null, hence the test before the move.
                 QWindow* window = video->window()->windowHandle();
                 m_log(QStringLiteral("smartflow hover window=%1 at=%2,%3")
                           .arg(window ? 1 : 0)
                           .arg(centre.x())
                           .arg(centre.y()));
                 if (window)
                     QTest::mouseMove(window, window->mapFromGlobal(centre));
             }},
            {QStringLiteral("snapshot"), [this] { return Details()->GetOverlay()->isVisible(); },
             [this] {
                 // Both lists are emptied before the click, so that whatever the next step finds
                 // in them came after it.
                 m_saved.clear();
                 m_opened.clear();
                 ClickCenter(Details()->GetSnapButton());
             }},
            // the snapshot opens with the desktop's picture program
            {QStringLiteral("snapshot-opened"), [this] { return !m_opened.isEmpty(); },
             [this] {
                 m_log(QStringLiteral("smartflow snapshot path=[%1] detection=[%2] told=%3")
                           .arg(m_opened.last(), m_detection.ToString())
                           .arg(m_saved.size()));
                 Shot(QStringLiteral("smart-details"), Details());
                 // The snapshot may have left a notice of its own. Without emptying the list
                 // again, that notice would pass for the download's.
                 m_saved.clear();
                 ClickCenter(Details()->GetForm()->downBtn2);
             }},
            {QStringLiteral("downloaded"),
             [this] {
                 // No single test is enough. A download that has not begun is not downloading
                 // either, and the file can appear before the notice does, so folder, file and
                 // notice must all be there. The action then relies on it: first() and last() need
                 // lists that are not empty.
                 return !Details()->IsDownloading() && !Details()->LastDownloadFolder().isEmpty() &&
                        !QDir(m_folder).entryList({QStringLiteral("*.mp4")}, QDir::Files).isEmpty() &&
                        !m_saved.isEmpty();
             },
             [this] {
                 const QStringList clips = QDir(m_folder).entryList({QStringLiteral("*.mp4")}, QDir::Files);
                 m_log(QStringLiteral("smartflow downloaded file=[%1] told=[%2]")
                           .arg(QDir(m_folder).filePath(clips.first()), m_saved.last()));
                 // the clip on the whole screen
                 ClickCenter(Details()->GetForm()->fullBtn2);
             }},
            {QStringLiteral("clip-full-screen"),
             [this] {
                 const QWidget* window = ClipWindow()->window();
                 // In the dialog the clip's top-level window is the dialog itself, so a different
                 // one means it has moved out. The window must also hold the keyboard, because
                 // Escape is sent to whichever window has the focus.
                 return window != Details() && window->isFullScreen() && QGuiApplication::focusWindow() &&
                        QGuiApplication::focusWindow() == window->windowHandle();
             },
             [this] {
                 const QWidget* window = ClipWindow()->window();
                 m_log(QStringLiteral("smartflow clip-full-screen size=%1x%2")
                           .arg(window->width())
                           .arg(window->height()));
                 Shot(QStringLiteral("smart-clip-full-screen"), ClipWindow());
                 // Escape, in the window that has the keyboard; released where the keyboard is then
                 QTest::keyPress(QGuiApplication::focusWindow(), Qt::Key_Escape);
                 // The press may already have ended the full screen, which leaves the focus with
                 // another window or with none. So it is asked for again, and the release is left
                 // out when there is none.
                 if (QWindow* focus = QGuiApplication::focusWindow())
                     QTest::keyRelease(focus, Qt::Key_Escape);
             }},
            {QStringLiteral("clip-back"),
             [this] {
                 // Being back takes more than the right parent window: geometry is relative to the
                 // parent, so it equals the panel's rect only when the clip sits at 0,0 and fills
                 // it. A panel of 640 by 360 wants 0,0 640x360. Before the layout has run, this
                 // does not hold yet.
                 return ClipWindow()->window() == Details() && ClipWindow()->isVisible() &&
                        ClipWindow()->geometry() == Details()->GetVideoPanel()->rect();
             },
             [this] { m_log(QStringLiteral("smartflow clip-back in-dialog=1")); }},
            // the clip stops at the detection: the clock and the bar stand at its end, the player paused
            {QStringLiteral("clip-end"),
             [this] {
                 // Playing() is also false when the state cannot be read. Here the query has to
                 // succeed and the bit has to be clear, so a missing answer is not mistaken for a
                 // paused player.
                 uint32_t state = 0;
                 return Details()->GetClockLabel()->text() ==
                            SmartClipRules::ClockText(SmartClipRules::kClipSeconds) &&
                        JXPlayerGetState(Details()->GetPlayer(), &state) == 0 && !(state & kPlaying);
             },
             [this] { m_endSeen.start(); }},
            {QStringLiteral("clip-stays"), [this] { return m_endSeen.elapsed() > kEndWatchMs; },
             [this] {
                 // Read again once more than kEndWatchMs have passed since the clock first stood
                 // at the end. A clip that ran on would show here as another clock or bar value,
                 // or as playing=1.
                 m_log(QStringLiteral("smartflow clip-end clock=[%1] bar=%2 end=%3 playing=%4")
                           .arg(Details()->GetClockLabel()->text())
                           .arg(Details()->GetClipBar()->GetValue())
                           .arg(Details()->GetClipBar()->GetEnd())
                           .arg(Playing() ? 1 : 0));
                 Shot(QStringLiteral("smart-clip-end"), Details());
                 ClickCenter(Details()->GetForm()->cancelBtn);
             }},
            {QStringLiteral("closed"), [this] { return !Details()->isVisible(); },
             [this] {
                 // Read after the dialog has closed, so player=0 says that it no longer holds a
                 // player.
                 m_log(QStringLiteral("smartflow closed player=%1").arg(Details()->GetPlayer() ? 1 : 0));
                 QToolButton* full = Page()->GetPreview()->GetUi()->btnFullScreen;
                 ClickCenter(full);
             }},
            // full screen is the screen manager's window; Escape brings the video back into the page
            {QStringLiteral("full-screen"),
             [this] {
                 // The container may not exist yet. A visible widget may also still lack a window
                 // on the screen, so the step waits until it is exposed, before the picture is
                 // taken and the key is sent.
                 QWidget* container = Page()->GetFullScreenContainer();
                 return container && container->isVisible() && container->windowHandle() &&
                        container->windowHandle()->isExposed();
             },
             [this] {
                 QWidget* container = Page()->GetFullScreenContainer();
                 m_log(QStringLiteral("smartflow full-screen containers=%1 size=%2x%3")
                           .arg(Containers())
                           .arg(container->width())
                           .arg(container->height()));
                 Shot(QStringLiteral("smart-full-screen"), container);
                 // The focus can be nowhere or still in another window. Escape goes to the focused
                 // widget only if that lies in the container, and otherwise to the container
                 // itself.
                 QWidget* focus = QApplication::focusWidget();
                 QTest::keyClick(focus && focus->window() == container ? focus : container, Qt::Key_Escape);
             }},
            {QStringLiteral("left-full-screen"),
             [this] {
                 // The page's own flag, the windows on the screen and the preview are tested
                 // separately, so a container left showing keeps the step waiting even after the
                 // page says it has left.
                 return !Page()->IsInFullScreen() && Containers() == 0 && Page()->GetPreview()->isVisible();
             },
             [this] {
                 // in-page is 1 when the preview's top-level window is the main window again, not
                 // merely visible somewhere.
                 m_log(QStringLiteral("smartflow left-full-screen in-page=%1 button=%2")
                           .arg(Page()->GetPreview()->window() == m_window ? 1 : 0)
                           .arg(Page()->GetPreview()->GetUi()->btnFullScreen->isVisible() ? 1 : 0));
                 m_done();
             }},
        };
    }
    static int Containers()
    {
        // Counts by object name over the whole application and not through the page, so a second
        // container that the page does not know of would show up in the log as containers=2.
        int shown = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            shown +=
                widget->objectName() == QLatin1String("FullScreenContainer") && widget->isVisible() ? 1 : 0;
        return shown;
    }
    // Where the result's scene picture was saved.
    static QString SnapshotOf(ISmartInfo* result)
    {
        // The result's type decides which interface has the path, and the face is tried first. A
        // cast of a null result gives null, so null and results of neither type both end at the
        // empty path.
        if (const auto* face = dynamic_cast<const IWMKSmartFace*>(result))
            return face->GetScenePicturePath();
        if (const auto* shape = dynamic_cast<const ISmartShapeInfo*>(result))
            return shape->GetScenePicturePath();
        return QString();
    }

    QString m_folder;
    FileDialogAnswerer* m_dialogs;
    // Emptied before the snapshot click and again before the download click, so its size tells the
    // notices since the last click.
    QStringList m_saved;  // paths the notices told
    QStringList m_opened; // paths the desktop was asked to open
    // Started when the clip is first seen at its end; the clip-stays step measures its wait from
    // there.
    QElapsedTimer m_endSeen;
    CJXTime m_detection;
};

// Makes a weekly people counting report the way an operator would: opens the page, ticks two
// channels, picks the weekly type and a day of last week, counts, logs the table and exports it.
// The chart's series tell when the report is drawn, and the exported file's appearance ends the
// flow. Form() and Channel() reach the page's widgets for the steps and can be used only while the
// page is visible.
class PeopleCountingFlow : public ProgramFlow
{
public:
    PeopleCountingFlow(VMSMainWindow* window, QString file, std::function<void(const QString&)> log,
                       std::function<void()> done, QString shots)
        : ProgramFlow(window, QStringLiteral("peopleflow"), std::move(log), std::move(done),
                      std::move(shots)),
          m_file(std::move(file)), m_dialogs(new FileDialogAnswerer(this)),
          m_lastWeek(QDate::currentDate().addDays(-7))
    {
        // The export's file dialog is answered with the same path that the exported step watches
        // for.
        m_dialogs->path = m_file;
        RunSteps(Steps(), kPollMs, kStepLimitMs, QStringLiteral("people-stuck"));
    }

private:
    PagePeopleCounting* Page() const { return Visible<PagePeopleCounting>(); }
    Ui::PagePeopleCounting* Form() const { return Page() ? Page()->GetForm() : nullptr; }
    QStandardItem* Channel(int n) const
    {
        QStandardItemModel* model = Form()->treeViewGroup->getModel();
        // The child with index n, counted from 0, of the first group that has more than n
        // children. Channel(1) thus needs a group of at least two and is null until one is there,
        // which the tick step uses as its wait.
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->item(row)->rowCount() > n)
                return model->item(row)->child(n);
        }
        return nullptr;
    }
    QString State() const override
    {
        // A value of -1 means that the page is not there, as against 0 for an empty selection,
        // table or chart.
        return QStringLiteral("page=%1 selection=%2 rows=%3 series=%4")
            .arg(Page() ? 1 : 0)
            .arg(Page() ? Page()->ActiveSelection().size() : -1)
            .arg(Page() ? Page()->GetModel()->rowCount() : -1)
            .arg(Form() ? Form()->chart->DrawnSeries().size() : -1);
    }
    // Opens the date edit's calendar with a click on its arrow, then clicks the day.
    bool PickDay(QDateEdit* edit, const QDate& day)
    {
        // the arrow at the edit's right end
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier,
                          QPoint(edit->width() - 8, edit->height() / 2));
        // Qt gives no calendar for an edit whose calendar popup is off. The wait is needed because
        // the clicks below go to places in a popup that must be on the screen first.
        QCalendarWidget* calendar = edit->calendarWidget();
        if (!calendar || !QTest::qWaitForWindowExposed(calendar->window()))
            return false;
        // the month shown is the edit's: last week may lie in the month before
        while (calendar->monthShown() != day.month() || calendar->yearShown() != day.year()) {
            // The first day of the month shown is compared with the wanted day. With June shown
            // and 28 May wanted, 1 June is later, so it goes back; with April shown, 1 April is
            // earlier, so it goes forward. The loop ends when month and year both agree.
            const bool back = QDate(calendar->yearShown(), calendar->monthShown(), 1) > day;
            // These are the object names Qt gives the calendar's own month buttons. If one is not
            // found, the pick fails instead of looping for good.
            auto* button = calendar->findChild<QToolButton*>(back ? QStringLiteral("qt_calendar_prevmonth")
                                                                  : QStringLiteral("qt_calendar_nextmonth"));
            if (!button)
                return false;
            ClickCenter(button);
        }
        // The days are cells of a table view inside the calendar. The month is right by now, so
        // the day's number is enough to find the cell.
        auto* view = calendar->findChild<QTableView*>();
        if (!view)
            return false;
        return WidgetClicks::ClickMonthDay(view, day.day());
    }
    QList<Step> Steps()
    {
        return {
            {QStringLiteral("open"),
             [this] {
                 return m_window->GetControlPanel()->findChild<NavigationButton*>(
                     QStringLiteral("pagePeopleCounting"));
             },
             [this] {
                 // Resized before the page is opened, so that the page is laid out for this size
                 // when it first shows.
                 m_window->resize(1600, 900);
                 m_window->GetTabWidget()->setCurrentIndex(0);
                 ClickCenter(m_window->GetControlPanel()->findChild<NavigationButton*>(
                     QStringLiteral("pagePeopleCounting")));
             }},
            {QStringLiteral("tick"), [this] { return Page() && Channel(1); },
             [this] {
                 GroupTreeView* tree = Form()->treeViewGroup;
                 // The check boxes can be clicked only while the rows are painted, so their group
                 // is expanded first. Channel(0) is there because a group with two children also
                 // has a first one.
                 tree->expand(Channel(0)->parent()->index());
                 for (int n = 0; n < 2; ++n)
                     ClickCheck(tree, Channel(n)->index());
                 m_log(QStringLiteral("peopleflow ticked %1 %2 selection=%3")
                           .arg(Channel(0)->text(), Channel(1)->text())
                           .arg(Page()->ActiveSelection().size()));
             }},
            {QStringLiteral("last-week"), [this] { return Page()->ActiveSelection().size() == 2; },
             [this] {
                 // The entry is found by its text, so the key is translated here too, to match
                 // what the combo box shows in the running language. The type is chosen before the
                 // day, so the date edit already serves the weekly report when it is clicked.
                 ClickComboEntry(Form()->cbreporttype,
                                 QCoreApplication::translate("QObject", "K9517_PeopleCounting_Weekly"));
                 const bool picked = PickDay(Form()->dateEdit1->FirstEdit(), m_lastWeek);
                 // Logs the date that the control holds after the pick, not the day that was
                 // clicked. m_lastWeek falls on the same weekday as today, so the two can differ.
                 m_log(
                     QStringLiteral("peopleflow period picked=%1 text=[%2] monday=[%3]")
                         .arg(picked)
                         .arg(Form()->dateEdit1->text(), Form()->dateEdit1->GetDate().toString(Qt::ISODate)));
                 ClickCenter(Form()->btnCount);
             }},
            {QStringLiteral("report"), [this] { return Form()->chart->DrawnSeries().size() == 4; },
             [this] {
                 PeopleCountingModel* model = Page()->GetModel();
                 // The table is written column by column, without column 0: commas between the
                 // rows, semicolons between the columns. Two rows holding 3 and 5 in column 1 and
                 // 0 and 1 in column 2 read "3,5;0,1".
                 QStringList columns;
                 for (int column = 1; column < model->columnCount(); ++column) {
                     QStringList values;
                     for (int row = 0; row < model->rowCount(); ++row)
                         values << model->data(model->index(row, column)).toString();
                     columns << values.join(QLatin1Char(','));
                 }
                 m_log(QStringLiteral("peopleflow report rows=%1 series=[%2] table=[%3]")
                           .arg(model->rowCount())
                           .arg(Form()->chart->DrawnSeries().join(QLatin1Char('|')),
                                columns.join(QLatin1Char(';'))));
                 // Taken before the export click, so that no file dialog lies over the report.
                 Shot(QStringLiteral("people-report"));
                 ClickCenter(Form()->btnExport);
             }},
            {QStringLiteral("exported"), [this] { return QFile::exists(m_file); },
             [this] {
                 m_log(QStringLiteral("peopleflow exported file=[%1]").arg(m_file));
                 m_done();
             }},
        };
    }

    // The flow takes the file's existence as the end of the export, so the path must not name a
    // file that is already there.
    QString m_file;
    FileDialogAnswerer* m_dialogs;
    // Fixed once in the constructor, so a run that passes midnight keeps its day. Seven days back
    // can fall in the month before, which PickDay() allows for.
    QDate m_lastWeek;
};
} // namespace

// The constructor starts the steps, and the caller gets no pointer back: done tells it that the
// flow has ended, whether finished or stuck. The strings and functions are copied into the flow,
// so the caller's own may go; the window is held by pointer and must outlive it.
void RunSmartDetectFlow(VMSMainWindow* window, const QString& folder,
                        const std::function<void(const QString&)>& log, const std::function<void()>& done,
                        const QString& shots)
{
    new SmartDetectFlow(window, folder, log, done, shots);
}

// Works like the function above, but takes the full path of the report file instead of a folder.
void RunPeopleCountingFlow(VMSMainWindow* window, const QString& file,
                           const std::function<void(const QString&)>& log, const std::function<void()>& done,
                           const QString& shots)
{
    new PeopleCountingFlow(window, file, log, done, shots);
}
