/*
 * Keeps the operator's walls, shows one of them as the applied wall and lays it out on the
 * decoders. The walls are read once the group data arrives; m_walls owns them, while list tiles
 * and decoder views hold plain pointers into them, so those must let go before a wall or its
 * windows are freed. OnWallApply points the views at the wall's windows, then ApplyToDecoders
 * queues one job for each reachable decoder, whose answers count only while m_applyRound is
 * unchanged. m_currentWallId names the applied wall, 0 meaning none, and a timer queries its views
 * between changes.
 */
#include "videowall/PageVideoWall.h"

#include "ptz/PTZWidget.h"
#include "Plimsa/Applicatioin.h"
#include "base/VMSAppEvent.h"
#include "ui_PageVideoWall.h"
#include "videowall/DecoderCommands.h"
#include "videowall/DecoderQueue.h"
#include "videowall/DecoderRules.h"
#include "videowall/DecoderView.h"
#include "videowall/PageAddVideoWall.h"
#include "videowall/VideoWallRules.h"
#include "videowall/WallFile.h"
#include "videowall/WallListItem.h"
#include "videowall/WallListView.h"
#include "videowall/WallServices.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSDBG.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QTimerEvent>

#include <cstring>

namespace {
constexpr int kIconX = 90;
constexpr int kIconSize = 30;
constexpr int kPtzMaxWidth = 276;
constexpr int kPtzMaxHeight = 199;
constexpr int kSplashMs = 50;
constexpr int kNotifyFailure = 1;
const QString kPageIcon = QStringLiteral("image/videowall/videowall_small.png");

// The keys are looked up in the QObject context, not under this class's name, so a translation
// filed under PageVideoWall would not be found.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// What a decoder answered for one wall window view of an apply.
struct ViewOutcome
{
    // Counts from 1, so the view it belongs to is child number - 1 of the wall view.
    int number = 0;
    int32_t wallWindowId = 0;
    // Stays false when the decoder's configuration could not be read; wallWindowId is then still 0
    // and must not be used.
    bool configured = false;
    // True when the decoder answered the split request with 0. Until then mode is just the mode
    // asked for, and the window keeps its old one.
    bool split = false;
    int32_t mode = 0;
};

// The decoder's side of an apply, on its queue: the wall laid out as the wall (once the configuration is
// read, its old outputs let go), then each view's output shown on its wall window and split.
std::vector<ViewOutcome> ApplyOnDecoder(const QByteArray& url, int rows, int columns,
                                        const VideoWallRules::DecoderApply& decoder)
{
    // Runs as a queue job, so it works on values handed to it and returns its results instead of
    // touching the page or its windows.
    std::vector<ViewOutcome> outcomes;
    WallConfig config;
    bool configured = false;
    for (const VideoWallRules::DecoderApply::View& view : decoder.views) {
        ViewOutcome outcome;
        outcome.number = view.number;
        outcome.mode = view.previewMode;
        // Laying out, reading back and unbinding happen once per job, but a failed read is tried
        // again with the next view. With three views and a first read that fails, view 1 is
        // reported unconfigured and view 2 repeats the layout; if that read succeeds, views 2 and
        // 3 are bound.
        if (!configured) {
            DecoderView::ModifyWallConfig(url, rows, columns);
            if (DecoderView::GetWallConfig(url, &config) != 0) {
                outcomes.push_back(outcome);
                continue;
            }
            configured = true;
            // Old outputs go before the first bind. Done after a bind, this could let go an output
            // that this same job has just placed.
            DecoderView::UnbindWallWindows(url, config);
        }
        outcome.configured = true;
        // The wall window ids are the decoder's own and are found in the configuration just read,
        // which is why no view can be bound before that read succeeds.
        outcome.wallWindowId = DecoderRules::WallWindowIdAt(config, view.number);
        DecoderView::BindOutputToWall(url, view.outputId, outcome.wallWindowId);
        outcome.split = DecoderCommands::SetPreviewMode(url, outcome.wallWindowId, view.previewMode) == 0;
        outcomes.push_back(outcome);
    }
    return outcomes;
}
} // namespace

// The page listens for group and channel notices, the two categories OnDataChangeEvent handles.
// The group tree is loaded here, but the walls wait for OnDataInitEvent, so SetWallFile still
// takes effect if it is called before that.
PageVideoWall::PageVideoWall(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent),
      JXCDispatcher(QStringLiteral("PageVideoWall"), {VMS_CAT_GROUP, VMS_CAT_CHANNEL}, Main),
      m_ui(new Ui::PageVideoWall), m_wallFile(WallFile::DefaultPath())
{
    setObjectName(QStringLiteral("PageVideoWall"));
    m_ui->setupUi(this);
    resize(kPageWidth, kPageHeight);
    InitWidgets();
    SetTexts();
    LoadGroupTree();
}

PageVideoWall::~PageVideoWall()
{
    // The timer is stopped first, so no tick can reach the page while it is being taken down.
    StopPolling();
    delete m_ui;
}

JXCGroupTreeView* PageVideoWall::GetGroupTree() const
{
    return m_ui->grpTreeView;
}

void PageVideoWall::InitWidgets()
{
    // The timer runs from the start, but timerEvent does nothing until a wall is applied and the
    // wall view has children.
    StartPolling();

    // The list is a child of the page outside its layouts. It stays hidden until
    // OnShowWallListClick places it over the grid.
    m_listView = new WallListView(this);
    m_listView->hide();
    connect(m_listView, &WallListView::onDelete, this, &PageVideoWall::OnWallDelete);
    connect(m_listView, &WallListView::onUpdate, this, &PageVideoWall::OnWallUpdate);
    connect(m_listView, &WallListView::onApply, this, &PageVideoWall::OnWallApply);
    connect(m_listView, &WallListView::onRename, this, &PageVideoWall::OnWallRename);

    SetLabelText(Tr("K9304_Wall_VideoWall"));
    const QIcon icon =
        DAVIrovude::clip(kIconX, 0, kIconSize, kIconSize, DAVIrovude::GetStyleFolder() + kPageIcon);
    SetIcon(BtnNormal, icon);
    SetIcon(BtnChecked, icon);

    m_ui->selectWallBtn->SetFulltextWithIcon(true);
    m_ui->selectWallBtn->setLayoutDirection(Qt::RightToLeft);
    // Adding the first item moves the box's current index from -1 to 0. The signal is connected
    // further down, so this does not call the slot.
    m_ui->sceneCbx->addItem(QStringLiteral("Select Scene"), QString());
    for (QWidget* scene :
         {static_cast<QWidget*>(m_ui->sceneLbl), static_cast<QWidget*>(m_ui->sceneCbx),
          static_cast<QWidget*>(m_ui->saveSceneBtn), static_cast<QWidget*>(m_ui->sceneSetBtn),
          static_cast<QWidget*>(m_ui->scenePlayBtn)})
        scene->hide();
    m_ui->addVideoWallBtn->hide();
    m_ui->addVideoWallBtn->setIcon(DAVIrovude::getCommonIcon(QStringLiteral("add")));
    m_ui->addVideoWallBigBtn->setIcon(DAVIrovude::getCommonIcon(QStringLiteral("add")));

    connect(m_ui->addVideoWallBtn, &QPushButton::clicked, this, &PageVideoWall::OnAddVideoWallClick);
    connect(m_ui->addVideoWallBigBtn, &QPushButton::clicked, this, &PageVideoWall::OnAddVideoWallClick);
    connect(m_ui->selectWallBtn, &QPushButton::clicked, this, &PageVideoWall::OnShowWallListClick);
    connect(m_ui->sceneCbx, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PageVideoWall::OnSceneSelectedChanged);
    // The five buttons share one slot, which tells them apart by their place in its own list. That
    // list and this one must keep the same order.
    for (QPushButton* split : {m_ui->btn1, m_ui->btn2, m_ui->btn3, m_ui->btn4, m_ui->btn5})
        connect(split, &QPushButton::clicked, this, &PageVideoWall::OnWallSplit);
    connect(m_ui->switchDecoderBtn, &QPushButton::clicked, this, &PageVideoWall::OnSwitchDecoderClick);
    connect(m_ui->grpEdt, &QLineEdit::textChanged, this, &PageVideoWall::OnSearchTextChanged);

    m_ui->btn1->setIcon(QIcon(DAVIrovude::FindImage(QStringLiteral(":res/default/image/preview/ico-1.png"))));
    m_ui->btn2->setIcon(QIcon(DAVIrovude::FindImage(QStringLiteral(":res/default/image/preview/ico-4.png"))));
    m_ui->btn3->setIcon(QIcon(DAVIrovude::FindImage(QStringLiteral(":res/default/image/preview/ico-8.png"))));
    m_ui->btn4->setIcon(QIcon(DAVIrovude::FindImage(QStringLiteral(":res/default/image/preview/ico-9.png"))));
    m_ui->btn5->setIcon(
        QIcon(DAVIrovude::FindImage(QStringLiteral(":res/default/image/preview/ico-16.png"))));
    for (QWidget* hidden :
         {m_ui->btn6, m_ui->btn7, m_ui->btn8, m_ui->pushButton_11, m_ui->pushButton_12, m_ui->pushButton_13,
          m_ui->pushButton_14, m_ui->pushButton_15, m_ui->pushButton_16, m_ui->pushButton_17,
          m_ui->pushButton_18, static_cast<QPushButton*>(m_ui->switchDecoderBtn)})
        hidden->hide();
    m_ui->decodeLbl->hide();
    m_ui->windowTableWidget->hide();
    // Removing a widget from a layout neither deletes it nor changes its parent, so ptzWidget
    // stays available for BuildPtzPanel to fill.
    m_ui->leftLayout->removeWidget(m_ui->ptzWidget);
    m_ui->ptzWidget->hide();
    m_ui->leftLayout->removeWidget(m_ui->previewWidget);
    m_ui->previewWidget->hide();
}

void PageVideoWall::SetTexts()
{
    m_ui->videowallLbl->setText(Tr("K9304_Wall_VideoWall"));
    m_ui->selectWallBtn->setText(Tr("K9307_Wall_SelectVideoWall"));
    m_ui->infoLbl->setText(Tr("K9308_Wall_VideoWallNote"));
    m_ui->grpEdt->setPlaceholderText(Tr("K9228_ANPR_Filter"));
}

void PageVideoWall::StartPolling()
{
    // -1 stands for no timer, here and in IsPolling. The check keeps a second call from starting
    // another timer whose id would overwrite, and so lose, the first.
    if (m_timerId == -1)
        m_timerId = startTimer(kPollMs, Qt::CoarseTimer);
}

void PageVideoWall::StopPolling()
{
    // Can be called when nothing runs; the id goes back to -1 so that a later StartPolling works.
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
}

// ---- Data ------------------------------------------------------------------------------------------------

int PageVideoWall::OnDataInitEvent(VMSAppEvent* event)
{
    // The group data brings the tree and the walls together. ReadWallFile has reset
    // m_currentWallId to 0, so the first wall is applied in full even when this event comes a
    // second time.
    if (event && event->HasCategory(VMS_CAT_GROUP)) {
        LoadGroupTree();
        ReadWallFile();
        for (const auto& wall : m_walls)
            m_listView->AddWall(wall.get());
        UpdateWallArea();
        if (!m_walls.empty())
            OnWallApply(static_cast<int>(m_walls.front()->id));
    }
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K9304_Wall_VideoWall")),
                               kSplashMs);
    return JXCDispatcher::OnDataInitEvent(event);
}

int PageVideoWall::OnDataChangeEvent(VMSAppEvent* event)
{
    // -1 reports a notice without an event, while 0 answers a category this page does not follow.
    if (!event)
        return -1;
    switch (event->GetCategory()) {
    case VMS_CAT_GROUP:
        return OnGroupChanged(event);
    case VMS_CAT_CHANNEL:
        return OnChannelChanged(event);
    default:
        return 0;
    }
}

void PageVideoWall::ReadWallFile()
{
    // a second delivery of the groups reads the file afresh rather than doubling the walls
    ReleaseWallView();
    // The tiles were made from plain pointers to the walls, so they go before m_walls frees them.
    while (m_listView->Count() > 0)
        m_listView->RemoveAt(0);
    m_walls.clear();
    // The file is read into a local list, and m_walls takes it over only when the file is not
    // damaged. After a damaged file the page therefore has no walls and shows its information
    // panel.
    WallFile::Walls walls;
    QString why;
    if (WallFile::Read(m_wallFile, walls, &why) == WallFile::Result::Damaged) {
        // The log entry and the notice both name the path returned here, so the operator can find
        // the file that was kept.
        const QString kept = WallFile::KeepDamaged(m_wallFile);
        VMSDBG_Printf_f(0x7fff, 1, "PageVideoWall::ReadWallFile", "wall file refused (%s), kept as %s",
                        why.toUtf8().constData(), kept.toUtf8().constData());
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K9986_Wall_FileDamaged").arg(kept),
                                                  kNotifyFailure, QStringLiteral("#"));
        return;
    }
    m_walls = std::move(walls);
}

void PageVideoWall::WriteWallFile()
{
    if (!WallFile::Write(m_wallFile, m_walls))
        VMSDBG_Printf_f(0x7fff, 1, "PageVideoWall::WriteWallFile", "the wall file cannot be written");
}

int PageVideoWall::FindWallIndex(int wid) const
{
    // The index found here also serves as the tile's index in the list view, because OnWallDelete
    // removes both by it. Walls and tiles must therefore be added in the same order and removed
    // together. An unknown id gives -1.
    for (size_t i = 0; i < m_walls.size(); ++i) {
        if (static_cast<int>(m_walls[i]->id) == wid)
            return static_cast<int>(i);
    }
    return -1;
}

// ---- Wall area -------------------------------------------------------------------------------------------

void PageVideoWall::UpdateWallArea()
{
    if (!m_walls.empty()) {
        // The wall view is made when the first wall needs it and then kept. With no walls left it
        // is merely hidden, and the next wall uses it again.
        if (!m_wallView)
            m_wallView = new DecoderView(this);
        m_wallView->show();
        // The information panel and the wall view take turns in cell (0, 0), so one leaves the
        // layout before the other is put in.
        m_ui->gridLayout->removeWidget(m_ui->infoWidget);
        m_ui->infoWidget->hide();
        m_ui->gridLayout->addWidget(m_wallView, 0, 0);
        m_ui->addVideoWallBtn->show();
        return;
    }
    m_ui->addVideoWallBtn->hide();
    if (m_wallView) {
        m_ui->gridLayout->removeWidget(m_wallView);
        m_wallView->hide();
    }
    m_ui->gridLayout->addWidget(m_ui->infoWidget, 0, 0, Qt::AlignCenter);
    m_ui->infoWidget->show();
}

void PageVideoWall::ReleaseWallView()
{
    // The views point at windows owned by the wall, so callers run this before they free or reread
    // walls.
    if (m_wallView)
        m_wallView->ClearChildren();
    // With the id at 0, OnWallApply no longer takes the same wall for already applied and lays it
    // out again.
    m_currentWallId = 0;
    // Answers still on their way carry the old round and are dropped when they arrive.
    ++m_applyRound;
}

void PageVideoWall::OnShowWallListClick()
{
    m_listView->show();
    m_listView->setFocus();
    m_listView->raise();
    // Position and width are taken anew at each opening, so the list fits the grid after the page
    // has been resized. mapTo turns the grid's corner into page coordinates, which move() needs
    // for a child of the page.
    m_listView->move(m_ui->gridWidget->mapTo(this, QPoint(0, 0)));
    m_listView->setFixedWidth(m_ui->gridWidget->width());
}

void PageVideoWall::OnSceneSelectedChanged(int) {}

// ---- Walls -----------------------------------------------------------------------------------------------

void PageVideoWall::OnAddVideoWallClick()
{
    const uint32_t id = VideoWallRules::NewWallId(m_walls);
    auto wall = std::make_unique<VideoWall>();
    wall->id = id;
    wall->name = VideoWall::DefaultName(id);
    {
        PageAddVideoWall dialog(static_cast<int>(id), this);
        // The name must be read before the next line moves the wall into the dialog; after that,
        // wall is null.
        dialog.SetWallName(wall->name);
        dialog.SetWall(std::move(wall));
        // A new wall is kept only when the dialog was confirmed and at least one window was
        // placed. Otherwise it is not taken over and nothing is added or written.
        if (dialog.exec(ZODUD::ShowModalWindow) == 1 && dialog.GetWall() &&
            dialog.GetWall()->WindowCount() > 0) {
            // Ownership passes from the dialog to m_walls. The tile's plain pointer stays valid
            // when the vector grows, since only the unique_ptr moves and not the wall it points
            // to.
            std::unique_ptr<VideoWall> added = dialog.TakeWall();
            m_listView->AddWall(added.get());
            m_walls.push_back(std::move(added));
            UpdateWallArea();
            WriteWallFile();
        }
    }
    // A first wall is applied at once, after the dialog is gone, while a second one leaves the
    // applied wall alone. If the dialog was cancelled with one wall present and applied,
    // OnWallApply sees the same id and returns.
    if (m_walls.size() == 1)
        OnWallApply(static_cast<int>(m_walls.front()->id));
}

void PageVideoWall::OnWallDelete(int wid)
{
    const int index = FindWallIndex(wid);
    if (index >= 0) {
        // the views of an applied wall point at its windows
        if (wid == m_currentWallId)
            ReleaseWallView();
        // Wall and tile are removed by the same index, which keeps the two lists in step.
        m_walls.erase(m_walls.begin() + index);
        m_listView->RemoveAt(index);
    }
    if (!m_walls.empty()) {
        // The last wall of the list is applied, whichever wall was deleted. With walls 1, 2 and 3
        // and wall 1 applied, deleting 2 moves the page to 3; had 3 been applied, the call would
        // return without doing anything.
        OnWallApply(static_cast<int>(m_walls.back()->id));
    } else {
        UpdateWallArea();
        m_ui->selectWallBtn->setText(Tr("K9307_Wall_SelectVideoWall"));
        m_currentWallId = 0;
        // No wall is left to ask about. Polling starts again with the next OnWallApply.
        StopPolling();
    }
    WriteWallFile();
}

void PageVideoWall::OnWallUpdate(int wid)
{
    const int index = FindWallIndex(wid);
    if (index < 0)
        return;
    VideoWall* wall = m_walls[static_cast<size_t>(index)].get();
    // Confirm replaces the wall's windows, which the applied wall's views point at: while the editor is
    // open they point at none (answers on their way find nothing to change); a cancel points them back,
    // sending the decoders nothing.
    const bool applied = wid == m_currentWallId;
    // Polling stops before the windows are taken from the views, so no query runs for this wall
    // while the dialog's own event loop is active.
    if (applied) {
        StopPolling();
        ShowWallWindows(nullptr);
    }
    // The editor shows the wall's own name (the name edit renames the wall as it is typed) and the wall
    // reaches its file and tile on Confirm; Cancel keeps the name it had.
    const QString name = wall->name;
    bool confirmed = false;
    {
        PageAddVideoWall dialog(wid, this);
        // This overload lends the wall to the dialog, and m_walls remains its owner.
        dialog.SetWall(wall);
        dialog.SetWallName(name);
        confirmed = dialog.exec(ZODUD::ShowModalWindow) == 1;
    }
    if (!confirmed)
        wall->name = name;
    // The tile is refreshed after the name has been settled, so it shows the new name after a
    // confirm and the old one after a cancel.
    if (WallListItem* tile = m_listView->ItemOf(wid))
        tile->Refresh();
    if (confirmed)
        WriteWallFile();
    if (applied && !confirmed) {
        ShowWallWindows(wall);
        StartPolling();
        return;
    }
    // Clears m_currentWallId, without which the OnWallApply below would return early and the
    // edited layout would not reach the decoders.
    if (applied)
        ReleaseWallView();
    UpdateWallArea();
    // For a wall that was not applied this runs however the dialog was closed, so opening the
    // editor on a wall also makes it the applied one.
    OnWallApply(wid);
}

void PageVideoWall::ShowWallWindows(const VideoWall* wall)
{
    if (!m_wallView)
        return;
    // No wall gives an empty map, so the loop below finds nothing for any view and sets them to
    // null.
    const std::map<int, WallWindow*> cells =
        wall ? VideoWallRules::CellWindows(*wall) : std::map<int, WallWindow*>();
    for (DecoderView* view : m_wallView->CollectChildren()) {
        const auto found = cells.find(view->GetIndex());
        WallWindow* window = found != cells.end() ? found->second : nullptr;
        view->SetWindow(window);
        // The panes of a split view share the wall window of their parent, so their pointers have
        // to change along with it.
        for (DecoderView* pane : view->CollectChildren())
            pane->SetWindow(window);
    }
}

void PageVideoWall::OnWallRename(int wid)
{
    const int index = FindWallIndex(wid);
    if (index < 0)
        return;
    // the button of the applied wall and the wall file follow a rename at once
    if (wid == m_currentWallId)
        m_ui->selectWallBtn->setText(m_walls[static_cast<size_t>(index)]->name);
    // Needed for walls that are not applied too, since their names are kept in the same file.
    WriteWallFile();
}

void PageVideoWall::OnWallApply(int wid)
{
    const int index = FindWallIndex(wid);
    // Applying the current wall again does nothing. A caller that needs it laid out anew goes
    // through ReleaseWallView first, which resets the id.
    if (index < 0 || wid == m_currentWallId)
        return;
    // No tick may query the views while they are cleared and rebuilt; polling resumes at the end.
    StopPolling();
    m_listView->SetCurrent(wid);
    // An index was found, so m_walls is not empty and UpdateWallArea is certain to create the
    // view.
    if (!m_wallView)
        UpdateWallArea();
    const VideoWall& wall = *m_walls[static_cast<size_t>(index)];
    m_wallView->ClearChildren();
    m_wallView->SetGrid(wall.columns, wall.rows);
    const std::map<int, WallWindow*> cells = VideoWallRules::CellWindows(wall);
    for (int i = 0; i < m_wallView->ChildCount(); ++i) {
        DecoderView* view = m_wallView->GetChild(static_cast<unsigned>(i));
        // Cells without a window are cleared explicitly, and timerEvent then skips their views.
        view->SetWindow(nullptr);
        const auto found = cells.find(view->GetIndex());
        if (found != cells.end() && found->second)
            view->SetWindow(found->second);
    }
    ApplyToDecoders(wall);
    m_currentWallId = wid;
    m_ui->selectWallBtn->setText(wall.name);
    StartPolling();
}

void PageVideoWall::ApplyToDecoders(const VideoWall& wall)
{
    // Each job remembers the round it was sent in. If wall A goes out in round 3 and wall B in
    // round 4 before A has answered, A's answers find 3 against 4 and leave B's views alone.
    const uint32_t round = ++m_applyRound;
    const int rows = wall.rows;
    const int columns = wall.columns;
    for (const VideoWallRules::DecoderApply& decoder : VideoWallRules::ApplyPlan(wall)) {
        const QByteArray url = DecoderView::GetDecoderCgiUrl(decoder.deviceId);
        // an offline decoder's windows stay empty
        if (url.isEmpty())
            continue;
        // The job captures copies of the layout and the plan, so the wall may be edited or deleted
        // while it waits in the queue.
        DecoderQueue::Instance()->Submit<std::vector<ViewOutcome>>(
            decoder.deviceId, this,
            [url, rows, columns, decoder] { return ApplyOnDecoder(url, rows, columns, decoder); },
            [this, round](const std::vector<ViewOutcome>& outcomes) {
                if (round != m_applyRound || !m_wallView)
                    return;
                for (const ViewOutcome& outcome : outcomes) {
                    // View numbers start at 1 and children at 0, so the answer for view 5 goes to
                    // child 4.
                    DecoderView* view = m_wallView->GetChild(static_cast<unsigned>(outcome.number - 1));
                    WallWindow* window = view ? view->GetWindow() : nullptr;
                    // A view has no window while the editor is open on its wall; an answer
                    // arriving then is ignored.
                    if (!outcome.configured || !window)
                        continue;
                    window->wallWindowId = outcome.wallWindowId;
                    // The wall window id is stored even if the split failed. The mode and the
                    // shown panes change only when the decoder accepted the split.
                    if (!outcome.split)
                        continue;
                    window->previewMode = outcome.mode;
                    view->SetSplitMode(outcome.mode);
                }
            });
    }
}

void PageVideoWall::timerEvent(QTimerEvent* event)
{
    // A tick whose id is not the current polling timer's is ignored.
    if (event->timerId() != m_timerId)
        return;
    if (FindWallIndex(m_currentWallId) < 0 || !m_wallView || m_wallView->ChildCount() == 0)
        return;
    for (DecoderView* view : m_wallView->CollectChildren()) {
        if (view->GetWindow())
            view->StartWallCfgQuery();
    }
}

void PageVideoWall::OnWallSplit()
{
    DecoderView* selected = m_wallView ? m_wallView->GetSelectedChild() : nullptr;
    if (!selected)
        return;
    const QList<QPushButton*> buttons = {m_ui->btn1, m_ui->btn2, m_ui->btn3, m_ui->btn4, m_ui->btn5};
    // btn3 is at index 2 and is passed on as button 3. A sender that is not in the list gives
    // index -1 and so button 0. A negative mode leaves the selected view as it is.
    const int mode =
        VideoWallRules::SplitModeOfButton(buttons.indexOf(qobject_cast<QPushButton*>(sender())) + 1);
    if (mode >= 0)
        selected->ChangePreviewMode(mode);
}

void PageVideoWall::OnSwitchDecoderClick()
{
    if (m_wallView)
        DecoderView::SwitchSelectedDecoding(m_wallView, m_ui->switchDecoderBtn->isChecked());
}

// ---- Unused builders -------------------------------------------------------------------------------------

bool PageVideoWall::BindDeviceToWallWindow(IVMSDataDEV* device, int channelIndex, int wallWindowId, int pane)
{
    if (!device)
        return false;
    const QByteArray url = DecoderView::GetDecoderCgiUrl(device->GetID());
    DecoderRules::Camera camera;
    camera.address = device->GetAddress();
    camera.port = device->GetIPPort();
    camera.user = device->GetUser();
    camera.password = device->GetPwd();
    camera.channelIndex = channelIndex;
    WallBindParam param;
    if (url.isEmpty() || !DecoderRules::BuildBindParam(camera, &param))
        return false;
    param.protocol = kWallProtocolPrivate;
    // The callback is empty and the bind's result goes nowhere, so true means that the request was
    // queued, not that the decoder accepted it.
    DecoderQueue::Instance()->Submit<int>(device->GetID(), this,
                                          [url, wallWindowId, pane, param]() mutable {
                                              // The lambda is mutable because it passes its own
                                              // param to the call and clears the password in it
                                              // afterwards; the local one is cleared separately
                                              // below.
                                              const int result = DecoderCommands::BindDeviceWall(
                                                  url, wallWindowId, pane, param);
                                              std::memset(param.password, 0, sizeof(param.password));
                                              return result;
                                          },
                                          {});
    std::memset(param.password, 0, sizeof(param.password));
    return true;
}

void PageVideoWall::BuildPtzPanel()
{
    // The panel is built once; later calls leave the existing one in place.
    if (m_ptz)
        return;
    m_ptz = new PTZWidget(m_ui->ptzWidget);
    m_ptz->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_ptz->setMaximumSize(kPtzMaxWidth, kPtzMaxHeight);
    // Relies on the form giving ptzWidget a layout. The widget was hidden in InitWidgets, and
    // filling it does not show it.
    m_ui->ptzWidget->layout()->addWidget(m_ptz);
}
