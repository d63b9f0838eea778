/*
 * Runs the search side of the classic playback page: a group tree, a date box and stream options
 * on the panel, and a separate result widget for records and events. The constructor builds both
 * and reads the customization; Init() must follow, to connect the display and search managers and
 * set the starting state. SetPlayMode() switches between record, event and smart use and empties
 * the results. Data events keep the tree current, while posted message events carry the progress
 * and the end of event downloads.
 */
#include "playback/classic/panel/RecordSearch.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/page/PagePlayback.h"
#include "playback/classic/panel/PlaybackResultDelegate.h"
#include "playback/classic/panel/PlaybackResultModel.h"
#include "playback/classic/panel/PopHideButtons.h"
#include "playback/classic/panel/RecordSearchRules.h"
#include "playback/classic/panel/WidgetResult.h"
#include "playback/classic/search/SearchManager.h"

#include "download/DownloadRecManager.h"

#include "ui_RecordSearch.h"
#include "ui_WidgetResult.h"

#include "base/VMSAppEvent.h"

#include "Dovrel/IVMSDataGRP.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/Customization.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/GroupTreeView.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPagedFilterModel.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDesktopServices>
#include <QEvent>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QUrl>

namespace {
constexpr int kGroupCategory = 3;
constexpr int kSplashMs = 50;
constexpr uint32_t kDefaultGroupId = 99999999;
} // namespace

// A parent that is not a PagePlayback leaves m_page null, so uses of the page have to check it.
RecordSearch::RecordSearch(QWidget* parent)
    : ZODUD::VMSPermWidget(parent), JXCDispatcher(QStringLiteral("RecordSearch"), {3}, Main),
      m_ui(new Ui::RecordSearch), m_page(dynamic_cast<PagePlayback*>(parent))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("recordsearch"));
    DAVIrovude::setAppStyle(this);
    // Created without a parent because a pane or dialog may take it over later; until then this
    // panel owns it, and the destructor deletes it if it still has no parent.
    m_result = new WidgetResult(nullptr);
    if (m_page)
        m_page->m_resultWidget = m_result;
    const PopHideButtons buttons = MakePopHideButtons(this);
    m_popButton = buttons.pop;
    m_hideButton = buttons.hide;
    m_configListener = IJXCallback::Create(this, &RecordSearch::OnConfigSwitched);
    JXCConfiguration::GetJXCConfig()->Attach(m_configListener);
    ZODUD::Customization custom;
    const int streamType = custom.GetPlaybackStreamType();
    // Type 2 ticks the sub stream box and 3 the sub stream first box; other types leave both as
    // the form has them.
    if (streamType == 2)
        m_ui->m_chkSubStream->setChecked(true);
    else if (streamType == 3)
        m_ui->m_chkSubStreamFirst->setChecked(true);
    m_subStreamPriority = custom.GetSubStreamPriority();
    // Has to come after the stream type: with priority 0 the sub stream first box is cleared and
    // hidden even if type 3 has just ticked it.
    if (m_subStreamPriority == 0) {
        m_ui->m_chkSubStreamFirst->setChecked(false);
        m_ui->m_chkSubStreamFirst->hide();
    }
    if (!custom.GetPresianCalendar())
        m_ui->CheckPersian->hide();
    // fromLocalFile() escapes characters such as # or %, which would otherwise be read as parts of
    // a URL.
    m_opener = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

// The configuration listener is detached before it is released, so no further change is reported
// to a panel being destroyed. The searches and downloads end before m_ui is deleted, so the form
// is still in place while they stop.
RecordSearch::~RecordSearch()
{
    JXCConfiguration::GetJXCConfig()->Detach(m_configListener);
    m_configListener->Release();
    StopSearchBusy();
    StopEventPlayBusy();
    // the run ends at once: the worker closes its download and goes by itself
    if (m_eventDownloading)
        FinishEventFile(true);
    RetireEventDownload();
    delete m_ui;
    // a result panel that no pane or dialog holds goes with the panel
    if (m_result && !m_result->parent())
        delete m_result.data();
}

// Meant to be called once: a second call would repeat the connections, and each signal would then
// run its slot twice.
void RecordSearch::Init(CDisplayManager* displayManager, SearchManager* searchManager)
{
    connect(m_ui->m_chkSubStreamFirst, &QCheckBox::clicked, this, &RecordSearch::OnSubstreamPriorityChecked);
    connect(m_ui->m_chkSubStream, &QCheckBox::clicked, this, &RecordSearch::OnSubStreamChecked);
    connect(m_ui->cbSearch, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &RecordSearch::OnCbSearchIndexChanged);
    // Sets mode, window and download state before the inputs and tables are built; the three
    // connections above are already live by then.
    InitState();
    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->addButton(m_result->Form()->m_btnJpg, 2);
    connect(m_buttonGroup, &QButtonGroup::idToggled, this, &RecordSearch::OnRadio);
    InitInputs();
    InitEventTable();
    InitRecordTable();
    RetranslateTexts();
    ZODUD::DateEdit* dateEdit = m_ui->m_dateEdit;
    dateEdit->EnableValidator(true);
    dateEdit->SetSelectionMode(ZODUD::DateEdit::kSelectDay);
    // the calendar's record days: asked for each month it shows, and again for a pressed channel
    dateEdit->SetValidator([this](int year, int month) { StartRecordDaysQuery(year, month); });
    dateEdit->setMinimumDateTime(
        QDateTime::fromString(QStringLiteral("2000-01-01"), QStringLiteral("yyyy-MM-dd")));
    m_displayManager = displayManager;
    m_searchManager = searchManager;
    m_downloadService = DownloadRecManager::GetInstance();
    Ui::RecordSearchResult* form = m_result->Form();
    connect(m_searchManager, &SearchManager::signalSearchEnd, this, &RecordSearch::search_end);
    // Queued, so OnChangeFile() runs from the event loop after the display manager's signal has
    // returned, and not inside it.
    connect(m_displayManager, &CDisplayManager::onChangeFile, this, &RecordSearch::OnChangeFile,
            Qt::QueuedConnection);
    connect(form->m_listResult, &QTableView::doubleClicked, this,
            &RecordSearch::on_m_listResult_itemDoubleClicked);
    connect(form->m_listResult, &QTableView::clicked, this, &RecordSearch::on_m_listResult_itemClicked);
    connect(form->m_listEventResult, &QTableWidget::itemDoubleClicked, this,
            &RecordSearch::on_m_listEventResult_itemDoubleClicked);
    connect(form->m_btnDownLoad, &QPushButton::clicked, this, &RecordSearch::on_m_btnDownLoad_clicked);
    // activated() reports a user's choice only, so setting the channel from code does not run the
    // slot.
    connect(form->m_cmbChannel, QOverload<int>::of(&QComboBox::activated), this,
            &RecordSearch::on_m_cmbChannel_activated);
    connect(form->lineEditFilter, &QLineEdit::textChanged, this, &RecordSearch::OnSearchResultFiltering);
    for (QCheckBox* box : {form->m_chkPeds, form->m_chkVech, form->m_chkBycy})
        connect(box, &QCheckBox::stateChanged, this, &RecordSearch::OnPedsVehcByCyCheckStateChanged);
    connect(m_ui->treeViewGroup, &QTreeView::pressed, this, &RecordSearch::OnTreeViewGroupPressed);
    connect(this, &RecordSearch::DateEditPageChange, dateEdit, &ZODUD::DateEdit::OnCalendarPageChanged);
    form->m_lblPeds->setPixmap(QPixmap(QStringLiteral(":res/default/image/playback/evt_peds.png")));
    form->m_lblVech->setPixmap(QPixmap(QStringLiteral(":res/default/image/playback/evt_vech.png")));
    form->m_lblBycy->setPixmap(QPixmap(QStringLiteral(":res/default/image/playback/evt_bycy.png")));
}

// Starts in record mode with no window chosen (-1) and no download running. The progress timer is
// created and connected but not started here.
void RecordSearch::InitState()
{
    m_resultView = 0;
    m_playMode = kRecordMode;
    m_currentWindow = -1;
    m_eventDownloading = false;
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(kProgressPollMs);
    connect(m_progressTimer, &QTimer::timeout, this, &RecordSearch::handleTimeout);
    m_stallTimeout.Setup(kStallWatchMs);
    m_eventIndex = 0;
    m_eventCount = 0;
    m_lastProgress = 0;
    m_eventThreadIdle = true;
    connect(this, &RecordSearch::emDisConnect, this, &RecordSearch::OnDeviceDisconnect);
}

// Does nothing when the mode is unchanged, so a different view passed with the same mode is
// ignored. Otherwise mode and view are stored first, because ApplyModeLayout() and the steps after
// it work from them, and the old mode's results are cleared.
void RecordSearch::SetPlayMode(int mode, int view)
{
    if (mode == m_playMode)
        return;
    m_playMode = mode;
    m_resultView = view;
    ApplyModeLayout();
    ShowResultPanel(0);
    ClearEventTable();
    ClearResults();
    // Called directly, so the search choice is applied even when the combo box already stands at
    // entry 0 and would send no signal.
    OnCbSearchIndexChanged(0);
}

// Event mode picks channels by check boxes, so dragging is off and the options page and search
// button show. The other modes drag channels out of the tree instead.
void RecordSearch::ApplyModeLayout()
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    if (m_playMode == kEventMode) {
        m_ui->stackedWidgetOption->setCurrentIndex(0);
        m_ui->stackedWidgetOption->show();
        tree->setCheckable(true);
        tree->SetCheckVisible(true);
        tree->setDragEnabled(false);
        m_ui->devSearchButton->show();
        FillEventStyles();
    } else {
        tree->setVisible(GroupTreeView::kShowVideo);
        tree->setCheckable(false);
        tree->SetCheckVisible(false);
        tree->setDragEnabled(true);
        // Whole groups can be dragged in record mode but not in smart mode.
        tree->setDragGroupEnabled(m_playMode != kSmartMode);
        m_ui->devSearchButton->hide();
        m_ui->stackedWidgetOption->hide();
    }
}

// The tree is filled only when the event covers the group category; the splash text and the base
// class call follow in either case, even for a null event.
int RecordSearch::OnDataInitEvent(VMSAppEvent* event)
{
    if (event && event->HasCategory(kGroupCategory))
        FillGroupTree();
    if (ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(tr("K2504_Loading"), tr("K0024_RecordManager")),
                               kSplashMs);
    return JXCDispatcher::OnDataInitEvent(event);
}

int RecordSearch::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // The cast gives null when the event carries no second record, and ReplaceGroupRow() then
    // skips rebuilding a row.
    OnGroupChanged(event->GetOperation(), event->GetData(), dynamic_cast<IVMSData*>(event->GetObject()));
    return 0;
}

// Works on a copy, so that filtering channels and renaming the default group affect this tree and
// not the record that came with the event. Data that is not a group is ignored.
void RecordSearch::OnGroupChanged(int operation, IVMSData* group, IVMSData* second)
{
    auto* record = dynamic_cast<IVMSDataGRP*>(group);
    if (!record)
        return;
    RefPtr<IVMSDataGRP> copy(IVMSDataGRP::CreateObject());
    copy->Copy(record, 1);
    copy->FilterZeroChannel(true);
    // The group with ID 99999999 shows a translated name instead of its stored one.
    if (copy->GetID() == kDefaultGroupId)
        copy->SetName(tr("K6927_DefaultGroup"));
    // a row is built with both kinds of items, of which the filter shows one
    m_ui->treeViewGroup->setItemType(RecordSearchRules::kTreeItemTypes);
    ReplaceGroupRow(operation, record, copy.get(), second);
    // A new or rebuilt row holds both kinds of items, so the filter has to be applied again after
    // every change.
    ApplyTreeItemFilter();
}

void RecordSearch::ReplaceGroupRow(int operation, IVMSDataGRP* record, IVMSDataGRP* copy, IVMSData* second)
{
    GroupTreeView* tree = m_ui->treeViewGroup;
    // Adding and deleting are tried first; if the tree reports them handled, nothing is left to
    // do. Of the rest, only operation 2 with a second record goes on.
    if (tree->ApplyGroupAddOrDelete(operation, record, copy) || operation != 2 || !second)
        return;
    QStandardItem* item = tree->getItem(second);
    QStandardItemModel* model = tree->getModel();
    if (!item || !model)
        return;
    // the group's items may have changed: its row is built again in its place, as open as it was
    const int row = item->row();
    const bool expanded = tree->isExpanded(item->index());
    // Row and expansion are read before this call because it removes the item they are read from.
    tree->deleteItem(second);
    QStandardItem* added = tree->addItem(copy);
    if (!added)
        return;
    // With the old row gone, its former number is the right target: a group that stood at row 2
    // and was added again at row 4 is taken from 4 and inserted at 2.
    model->insertRow(row, model->takeRow(added->row()));
    // Comes after the move, since a view forgets the expansion of a row taken out of its model.
    tree->setExpanded(model->index(row, 0), expanded);
}

// Connected to emDisConnect in InitState(); it answers 0 and changes nothing.
int RecordSearch::OnDeviceDisconnect(long, long)
{
    return 0;
}

void RecordSearch::OnRadio(int id, bool checked)
{
    // the one button of the group (id 2, pictures) chooses nothing here
    Q_UNUSED(id);
    Q_UNUSED(checked);
}

void RecordSearch::on_m_DeviceTree_clicked(const QModelIndex&) {}

void RecordSearch::on_m_cmbChannel_currentIndexChanged(int) {}

// A reset that arrives while the first load is pending is dropped; otherwise the tree is emptied
// before the base class handles the event.
int RecordSearch::OnDataResetEvent(VMSAppEvent* event)
{
    if (!event || IsInitPending())
        return 0;
    m_ui->treeViewGroup->clearModel();
    return JXCDispatcher::OnDataResetEvent(event);
}

void RecordSearch::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi() rewrites all the form's texts, so the two texts set by hand must be
        // applied again after it.
        m_ui->retranslateUi(this);
        RetranslateTexts();
    }
    ZODUD::VMSPermWidget::changeEvent(event);
}

void RecordSearch::RetranslateTexts()
{
    m_ui->CheckPersian->setText(tr("K3512_Jalaali"));
    m_ui->m_chkSubStream->setText(tr("K0436_SubStream"));
}

// Reacts in record mode only; event and smart modes keep their search location. The change is
// queued to the panel's own thread instead of being made inside the callback, and because the
// panel is the context object, Qt drops the call if the panel is destroyed first.
long RecordSearch::OnConfigSwitched(uint32_t, intptr_t, IJXRef*, IJXRef*)
{
    if (m_playMode == kEventMode || m_playMode == kSmartMode)
        return 0;
    const int location = JXCConfiguration::GetJXCConfig()->GetPlaybackOption().searchLocation;
    // the entry of the stored location: 0 the first (cloud), any other the second (devices)
    QMetaObject::invokeMethod(
        this, [this, location] { setSearchLocation(location == 0 ? 0 : 1); }, Qt::QueuedConnection);
    return 0;
}

// Takes a translation key, not finished text.
void RecordSearch::Warn(const QString& key)
{
    ZODUD::MessageBox::Warning(this, QString(), tr(key.toLatin1().constData()));
}

// The title is a translation key, but the text is passed on as given, so callers translate it
// themselves.
void RecordSearch::Notify(const QString& title, const QString& text, int level)
{
    ZODUD::NotifierManager::instance().notify(tr(title.toLatin1().constData()), text, level,
                                              QStringLiteral("#"));
}

// Packs item, group and kind into one __AolAct and leaves the decision to the base class.
bool RecordSearch::HasRight(int right, uint32_t itemId, uint32_t groupId, int kind)
{
    __AolAct act;
    act.flag = true;
    act.id = static_cast<int>(itemId);
    act.groupId = static_cast<int>(groupId);
    act.kind = kind;
    return ZODUD::VMSPermWidget::VerifyUserPermission(right, act);
}

// A QWidget subclass does not draw its style sheet background by itself; without this primitive
// the panel's styled background and border would be missing.
void RecordSearch::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

bool RecordSearch::event(QEvent* event)
{
    // The type check is what makes the static_cast valid. A message of (3, 10) updates the
    // progress; one with count 0 finishes the run if it is still marked as downloading.
    // FinishEventFile() gets false here and true in the destructor, where the run is cut short.
    if (event->type() == CMessageEvent::Type()) {
        auto* message = static_cast<CMessageEvent*>(event);
        // the worker's (0, 0) after its last event ends a run that is still going: it went to its end
        if (message->Count() <= 0 && m_eventDownloading)
            FinishEventFile(false);
        else
            ShowDownloadProgress(message->Index(), message->Count());
        return true;
    }
    return ZODUD::VMSPermWidget::event(event);
}

// The widget may sit in a pane or dialog elsewhere, so it is reached through this call and not
// through the panel's children.
WidgetResult* RecordSearch::ResultWidget() const
{
    return m_result.data();
}

QSortFilterProxyModel* RecordSearch::FilterModel() const
{
    return m_filterModel;
}
