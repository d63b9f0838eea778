/*
 * Searches for faces on the ticked channels by sample picture, by attributes or by time alone.
 * OnFaceSearch drives it: BuildCondition and CollectChannels fill the session's one condition,
 * ClearResults drops the former search, and StartSearch runs until the session's SearchEnd signal
 * or the page's own timer leads to OnSearchEnd, which shows the first page. Samples, tiles and
 * thumbnail loaders are lined up by position, whereas picId stays with a sample as long as it
 * lives, so RefreshSampleTiles has to follow a change of the samples. Group events keep the
 * channel tree up to date.
 */
#include "face/FaceSmartSearch.h"

#include "face/search/FaceSampleSelectDlg.h"
#include "face/search/FaceSearchRules.h"
#include "face/search/exportThread.h"
#include "ui_FaceSmartSearch.h"

#include "base/DevicesStatusServices.h"
#include "base/FileChoosers.h"
#include "base/FixedColumns.h"
#include "base/OutsidePicture.h"
#include "base/PictureLoader.h"
#include "base/VMSAppEvent.h"
#include "preview/tree/GroupChanWidget.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataGRPVideoItem.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/JXRegularFile.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/pictureWidget.h"
#include "Plimsa/progressWidget.h"
#include "VAZavu/JXPlayerRecord.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTimer>

#include <cstdlib>
#include <cstring>

using namespace FaceSearchRules;

namespace {
constexpr int kCategoryGroups = 3;
constexpr int kTreeFilter = 1; // devices that search faces (capability 20)
constexpr int kItemType = 48;
constexpr int kUserRole = 256;
constexpr int kRightSearch = 2;
constexpr int kSampleTile = 58;
constexpr int kCompareWidth = 110;
constexpr int kCompareHeight = 130;
constexpr int kProgressWidth = 400;
constexpr int kProgressHeight = 220;
constexpr int kEditHeight = 32;
constexpr int kFilterLength = 64;
constexpr int kTabIconX = 390; // a face under a lens
constexpr int kTabIconSize = 30;
constexpr int kNoticeFailure = 1;
// Translation key and the range shown after it. The position in this table is the value that
// BuildCondition puts into the search as the age range, so moving or inserting a row changes what
// is asked for: "K8307_Child" is 2 because it stands third.
const char* const kAgeItems[][2] = {{"K0019_All", "(0-255)"},       {"K8306_Baby", "(0-6)"},
                                    {"K8307_Child", "(7-12)"},      {"K8308_Juvenile", "(13-17)"},
                                    {"K8309_Youth", "(18-25)"},     {"K8310_PrimeOfLife", "(26-35)"},
                                    {"K8311_Prime", "(36-45)"},     {"K8312_MiddleYoungAge", "(46-55)"},
                                    {"K8313_MiddleAge", "(56-65)"}, {"K8314_MiddleOldAge", "(66-75)"},
                                    {"K8315_Elderly", "(76-85)"},   {"K8316_DecliningYears", "(86-95)"},
                                    {"K8317_Longevity", "(>96)"}};

// The keys are looked up in the context "QObject", not in that of this class. A key without a
// translation comes back as it is and shows up on the page.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Only ever shrinks, keeping the proportions: 1000 x 500 fitted into 110 x 130 becomes 110 x 55,
// while a picture that already fits is returned as it is.
QPixmap FitInto(const QPixmap& picture, int width, int height)
{
    if (picture.width() > width || picture.height() > height)
        return picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

void Notify(const QString& title, const QString& text, int level)
{
    ZODUD::NotifierManager::instance().notify(title, text, level, QStringLiteral("#"));
}

// A local sample's thumbnail, at most the size the comparison shows: a regular file no larger than a sample
// may be, else none (the search refuses it). Blocking: the sample loaders run it.
QImage SampleThumbnail(const QString& path)
{
    return OutsidePicture::DecodeFile(path, QSize(kCompareWidth, kCompareHeight),
                                      FaceSearchRules::kMaxSampleBytes);
}
} // namespace

// The video panel starts as null because its parent widget exists only after setupUi; InitForm
// makes it. The result list is fetched from the session once and then read through m_results, so
// the session must stay the same object for the page's whole life.
FaceSmartSearch::FaceSmartSearch(int id, QWidget* parent)
    : ZODUD::PageBase(id, parent), JXCDispatcher(QStringLiteral("PageFaceSearch"), {1, 3, 5}, Main),
      m_ui(new Ui::faceSmartSearch), m_session(std::make_unique<VMSFaceSearch>()),
      m_playTimer(new QTimer(this)), m_searchTimer(new QTimer(this)), m_viewGroup(new QButtonGroup(this)),
      m_progress(new progressWidget(this)), m_videoPanel(nullptr)
{
    setObjectName(QStringLiteral("FaceSmartSearch"));
    m_ui->setupUi(this);
    SetLabelText(Tr("K3549_FaceSearch"));
    SetTabIcon(kTabIconX, kTabIconSize);
    m_results = m_session->GetResults();
    NewExport();
    InitForm();
}

FaceSmartSearch::~FaceSmartSearch()
{
    // a running export works on its own copies: it ends on its own, without holding the page's end
    exportThread::Release(std::move(m_export));
    // The player is stopped before its task is deleted, and the session is ended before its
    // results are cleared. Deleting m_ui last frees only the struct of pointers: the widgets are
    // children of the page and go with it.
    StopPlayer();
    if (m_playTask)
        JXPlayerTaskDelete(m_playTask);
    m_session->EndSession();
    m_session->ClearResults();
    DeleteSamples(&m_samples);
    delete m_ui;
}

void FaceSmartSearch::InitForm()
{
    Ui::faceSmartSearch* ui = m_ui;
    ui->edtsearch->setPlaceholderText(QCoreApplication::translate("PageGroupManager", "K0624_Filter"));
    ui->edtsearch->setFixedHeight(kEditHeight);
    ui->edtsearch->setMaxLength(kFilterLength);
    ui->label->setText(Tr("K3703_StartTime"));
    ui->label_2->setText(Tr("K3704_EndTime"));
    ui->labelFilter->setText(Tr("info_log.logFilter"));
    ui->labelGender->setText(Tr("K6829_Gender"));
    ui->labelAge->setText(Tr("K6830_AgeRange"));
    ui->labelGlasses->setText(Tr("K6831_WearGlasses"));
    ui->labelSimilar->setText(Tr("K7036_Similarity"));
    ui->labelMaxCount->setText(Tr("K8018_Max"));
    ui->labelSrc->setText(Tr("K8020_SampleSource"));
    ui->btnAddSample->setText(Tr("K0007_Add"));
    ui->btnSearch->setText(Tr("K3916_Search"));
    ui->btnThumbnail->setText(Tr("K5015_Pic"));
    ui->btnList->setText(Tr("K6717_List"));
    ui->checkBox_Rec->setText(Tr("K8022_Video"));
    ui->checkBox_Pic->setText(Tr("K5015_Pic"));
    ui->btnExportSelect->setText(Tr("K8302_ExportSelect"));
    ui->btnExportAll->setText(Tr("K8303_ExportAll"));
    ui->checkBox_allSelect->setText(Tr("K6198_SelectAll"));
    ui->btnFirstPage->setText(Tr("K4102_PgFirst"));
    ui->btnPrePage->setText(Tr("K4107_PgPrevious"));
    ui->btnNextPage->setText(Tr("K4101_PgNext"));
    ui->btnLastPage->setText(Tr("K4103_PgLast"));
    ui->captionGender->setText(Tr("K6829_Gender"));
    ui->captionAgeRange->setText(Tr("K6830_AgeRange"));
    ui->captionWearGlasses->setText(Tr("K6831_WearGlasses"));
    ui->btnPlay->setText(QStringLiteral("\u25B6"));
    ui->btnPause->setText(QStringLiteral("\u2016"));
    ui->btnStop->setText(QStringLiteral("\u25A0"));
    // These labels show values rather than fixed captions; as plain text, a value with markup in
    // it is displayed literally instead of being rendered.
    for (QLabel* label : {ui->label_Gender, ui->label_AgeRange, ui->label_WearGlasses, ui->similarValue})
        label->setTextFormat(Qt::PlainText);

    const QDate today = QDate::currentDate();
    // The default period is the whole of today, from 00:00:00 to 23:59:59.
    ui->dateTimeEditBegin->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    ui->dateTimeEditEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    // The data of an entry, not its position, is what the other methods read, here and in the
    // boxes below. Entries may therefore be reordered as long as each keeps its value.
    ui->comboBoxFilter->addItem(Tr("K8304_Sample"), kSearchKindSample);
    ui->comboBoxFilter->addItem(Tr("K8305_Feature"), kSearchKindAttr);
    ui->comboBoxFilter->addItem(Tr("K6329_None"), kSearchKindNone);
    ui->comboBoxGender->addItem(Tr("K0019_All"), 0);
    ui->comboBoxGender->addItem(Tr("K6833_Male"), 1);
    ui->comboBoxGender->addItem(Tr("K6834_Female"), 2);
    for (int i = 0; i < static_cast<int>(std::size(kAgeItems)); ++i)
        ui->comboBoxAge->addItem(Tr(kAgeItems[i][0]) + QLatin1String(kAgeItems[i][1]), i);
    ui->comboBoxGlasses->addItem(Tr("K0019_All"), 0);
    ui->comboBoxGlasses->addItem(Tr("K6432_Yes"), 1);
    ui->comboBoxGlasses->addItem(Tr("K8318_No"), 2);
    ui->comboBoxSrc->blockSignals(true);
    ui->comboBoxSrc->addItem(Tr("K6842_FaceDatabase"), kSourceDatabase);
    ui->comboBoxSrc->addItem(Tr("K3511_Local"), kSourceLocal);
    ui->comboBoxSrc->blockSignals(false);
    ui->comboBox_recType->addItem(QStringLiteral("mp4"), 0);
    ui->comboBox_recType->addItem(QStringLiteral("dav"), 1);
    ui->comboBox_recType->addItem(QStringLiteral("avi"), 2);
    ui->editSimilar->setRange(0, 100);
    ui->editSimilar->setText(QStringLiteral("80"));
    ui->editMaxCount->setRange(1, 1024);
    ui->editMaxCount->setText(QStringLiteral("500"));
    ui->checkBox_Pic->setChecked(true);

    // sample tiles: three in the first row, two in the second
    const QPixmap blank(QStringLiteral(":res/default/image/smartsnap.jpg"));
    m_emptySample = FitInto(blank, kSampleTile, kSampleTile);
    m_comparePlaceholder = FitInto(blank, kCompareWidth, kCompareHeight);
    for (int i = 0; i < kMaxSamples; ++i) {
        auto* tile = new pictureWidget(ui->widgetSamplePic);
        tile->setObjectName(QStringLiteral("sampleTile%1").arg(i));
        tile->setFixedWidth(kSampleTile);
        tile->setPictureSize(QSize(kSampleTile, kSampleTile));
        tile->setDefaultPixmap(m_emptySample);
        (i < 3 ? ui->horizontalLayout_4 : ui->horizontalLayout_5)->addWidget(tile);
        connect(tile, &pictureWidget::deletePic, this, &FaceSmartSearch::DeletePic);
        m_sampleTiles.append(tile);
        // One loader per tile, in the same order: LoadSampleThumbnail uses the slot number as an
        // index here, so this list must stay as long as there can be samples.
        m_sampleLoaders.append(new PictureLoader(this));
    }
    ui->horizontalLayout_5->addStretch(1);
    for (pictureWidget* compare : {ui->widgetSelectFace, ui->widgetSimilarSample}) {
        compare->setPictureSize(QSize(kCompareWidth, kCompareHeight));
        compare->setDefaultPixmap(m_comparePlaceholder);
    }

    // results: a table and thumbnails
    ui->listResult->createColumn(Tr("K0864_Seq"), 90);
    ui->listResult->createColumn(Tr("K4735_CloudDevName"), 180);
    ui->listResult->createColumn(Tr("K0478_Channel"), 180);
    ui->listResult->createColumn(Tr("K4759_Time"), 180);
    ui->listResult->createColumn(Tr("K7036_Similarity"), 60);
    FixedColumns::Apply(ui->listResult, FixedColumns::Table::FaceSearchResults);
    ui->listResult->horizontalHeader()->setStretchLastSection(true);
    ui->listResult->verticalHeader()->setVisible(false);
    ui->listResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->listResult->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->listResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->listWidget->setViewMode(QListView::IconMode);
    ui->listWidget->setMovement(QListView::Static);
    ui->listWidget->setResizeMode(QListView::Adjust);
    ui->listWidget->setSpacing(6);
    ui->listWidget->setIconSize(QSize(135, 200));
    // The ids 0 and 1 are what GroupBtnClicked receives. The thumbnails are the view shown first,
    // so the table is hidden to match the checked button.
    m_viewGroup->addButton(ui->btnThumbnail, 0);
    m_viewGroup->addButton(ui->btnList, 1);
    ui->btnThumbnail->setChecked(true);
    ui->listResult->hide();
    for (QPushButton* button : {ui->btnFirstPage, ui->btnPrePage, ui->btnNextPage, ui->btnLastPage})
        button->setEnabled(false);

    // playback in the page's one window
    m_videoPanel = new ZODUD::VideoDisplayPanel(ui->widgetBigPic);
    auto* videoLayout = new QVBoxLayout(ui->widgetBigPic);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    videoLayout->addWidget(m_videoPanel);
    m_videoPanel->SetGridLayout(1, 1, -1, -1);
    m_videoPanel->SetHideAllThings();
    ui->btnPause->hide();
    ui->btnPlay->setEnabled(false);
    ui->btnStop->setEnabled(false);
    m_playTimer->setInterval(kPlaybackTimerMs);
    // Single shot, so that one search times out at most once; OnFaceSearch starts it anew for the
    // next.
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchTimeoutMs);

    m_progress->setFixedSize(kProgressWidth, kProgressHeight);
    m_progress->hide();

    ui->btnShowOrHide->setIcon(QIcon(QStringLiteral(":res/default/image/btn_gud_retract.bmp")));
    connect(ui->btnShowOrHide, &QToolButton::clicked, this, [this] {
        // Read before the change, so shown is the state that the click ends: a visible panel is
        // hidden and the button gets the expand picture.
        const bool shown = m_ui->wLeftCtrlBox->isVisible();
        m_ui->wLeftCtrlBox->setVisible(!shown);
        m_ui->btnShowOrHide->setIcon(QIcon(shown ? QStringLiteral(":res/default/image/btn_gud_expand.bmp")
                                                 : QStringLiteral(":res/default/image/btn_gud_retract.bmp")));
    });
    connect(ui->edtsearch, &QLineEdit::textChanged, this, &FaceSmartSearch::OnFilterTextChanged);
    connect(ui->btnAddSample, &QPushButton::clicked, this, &FaceSmartSearch::OnAddSample);
    connect(ui->btnSearch, &QPushButton::clicked, this, &FaceSmartSearch::OnFaceSearch);
    connect(m_session->GetNotifier(), &SignalObj::SearchEnd, this, &FaceSmartSearch::OnSearchEnd);
    connect(m_session->GetNotifier(), &SignalObj::SignalNotify, this, &FaceSmartSearch::OnSignalNotify);
    connect(ui->comboBoxFilter, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FaceSmartSearch::OnComboBoxFilterChanged);
    connect(ui->comboBoxSrc, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &FaceSmartSearch::OnComboBoxSrcChanged);
    connect(m_viewGroup, qOverload<int>(&QButtonGroup::buttonClicked), this,
            &FaceSmartSearch::GroupBtnClicked);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &FaceSmartSearch::on_clickedListWidgetItem);
    connect(ui->listWidget, &QListWidget::itemDoubleClicked, this,
            &FaceSmartSearch::on_doubleClickedListWidgetItem);
    connect(ui->listResult, &QTableWidget::itemClicked, this, &FaceSmartSearch::on_clickedTableListItem);
    connect(ui->listResult, &QTableWidget::itemDoubleClicked, this,
            &FaceSmartSearch::on_doubleClickedTableListItem);
    connect(ui->listResult, &TableWidget::rowSelectionChanged, this, &FaceSmartSearch::OnTableRowSelection);
    // The second slot on the same signal: Qt calls slots in the order they were connected, so
    // on_clickedTableListItem has finished when this one runs.
    connect(ui->listResult, &QTableWidget::itemClicked, this, &FaceSmartSearch::OnTableItemClicked);
    // A direct connection runs OnMediaSearchEnd inside the emit, on the emitting thread, so the
    // handler has finished when the emit returns.
    connect(this, &FaceSmartSearch::SigMediaSearchEnd, this, &FaceSmartSearch::OnMediaSearchEnd,
            Qt::DirectConnection);
    connect(m_playTimer, &QTimer::timeout, this, &FaceSmartSearch::OnPlayBackTimeout);
    connect(m_searchTimer, &QTimer::timeout, this, &FaceSmartSearch::OnSearchTimeout);
    connect(ui->btnFirstPage, &QPushButton::clicked, this, &FaceSmartSearch::OnbtnFirstPage);
    connect(ui->btnPrePage, &QPushButton::clicked, this, &FaceSmartSearch::OnbtnPrePage);
    connect(ui->btnNextPage, &QPushButton::clicked, this, &FaceSmartSearch::OnbtnNextPage);
    connect(ui->btnLastPage, &QPushButton::clicked, this, &FaceSmartSearch::OnbtnLastPage);
    connect(ui->checkBox_allSelect, &QCheckBox::clicked, this, &FaceSmartSearch::OnCheckBoxAllSelectClicked);
    connect(ui->btnExportSelect, &QPushButton::clicked, this, &FaceSmartSearch::OnExportSelect);
    connect(ui->btnExportAll, &QPushButton::clicked, this, &FaceSmartSearch::OnExportAll);
    connect(ui->btnPlay, &QPushButton::clicked, this, &FaceSmartSearch::OnPlay);
    connect(ui->btnPause, &QPushButton::clicked, this, &FaceSmartSearch::OnPause);
    connect(ui->btnStop, &QPushButton::clicked, this, &FaceSmartSearch::OnStop);
    // The boxes were filled before their signals were connected, so no handler has run yet; these
    // two calls bring the visible fields and the empty tiles in line with the initial choice.
    OnComboBoxFilterChanged(ui->comboBoxFilter->currentIndex());
    RefreshSampleTiles();
}

int FaceSmartSearch::OnDataInitEvent(VMSAppEvent* event)
{
    // The tree is rebuilt only when the event covers groups, but the base class gets the event
    // either way, even a null one, and supplies the return value.
    if (event && event->HasCategory(kCategoryGroups))
        LoadGroupTree();
    return JXCDispatcher::OnDataInitEvent(event);
}

int FaceSmartSearch::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // Only an event about groups and nothing else is acted on; others are answered with 0 and
    // change nothing. The object is the group's former state and may be absent: the cast then
    // yields null, which OnGroupChanged accepts.
    if (event->GetCategories().size() == 1 && event->GetCategory() == kCategoryGroups)
        OnGroupChanged(event->GetOperation(), event->GetData(), dynamic_cast<IVMSData*>(event->GetObject()));
    return 0;
}

// The copy holds only what the face search filter lets through and may be null. The caller takes
// it over, as OnGroupChanged does by putting it into a RefPtr.
IVMSDataGRP* FaceSmartSearch::FilteredCopy(IVMSData* group, bool filterZero) const
{
    return GroupChanWidget::SupportedCopy(group, filterZero, kTreeFilter);
}

void FaceSmartSearch::LoadGroupTree()
{
    // Without a server connection the tree is left as it is, neither filled nor emptied.
    if (!DevicesStatusServices::Server())
        return;
    RefPtr<IVMSList> listed(IVMSList::CreateObject());
    GroupChanWidget::ListSupportedGroups(listed.get(), kTreeFilter);
    GroupTreeView* tree = m_ui->m_DeviceTree;
    tree->hideRtsp(true);
    tree->SetCheckVisible(true, Qt::Unchecked);
    tree->CreateCheckedVideo(listed.get(), kItemType, kUserRole, false);
    tree->setExpandsOnDoubleClick(true);
    tree->setRootIsDecorated(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void FaceSmartSearch::OnGroupChanged(int operation, IVMSData* group, IVMSData* previous)
{
    if (!group)
        return;
    RefPtr<IVMSDataGRP> copy(FilteredCopy(group, true));
    if (!copy)
        return;
    GroupTreeView* tree = m_ui->m_DeviceTree;
    // The tree deals with added and deleted groups itself and answers true when it did. Of the
    // rest only operation 2 goes on, a change to a group that is already listed.
    if (tree->ApplyGroupAddOrDelete(operation, group, copy.get()) || operation != 2)
        return;
    // The row is looked up by the group's former state when there is one, otherwise by the new
    // one. It receives the filtered copy, not the group itself, so that unsupported devices do not
    // slip into the tree with a change.
    if (QStandardItem* item = tree->getItem(previous ? previous : group))
        tree->setItemData(item, copy.get());
}

// Hides rows without touching their check marks. CollectChannels goes by the marks alone, so a
// channel ticked earlier is still searched while the filter hides it. Matching is case-sensitive,
// and children that are not channels are hidden whatever the filter says.
void FaceSmartSearch::OnFilterTextChanged(const QString& text)
{
    const QString filter = text.trimmed();
    GroupTreeView* tree = m_ui->m_DeviceTree;
    QStandardItemModel* model = tree->getModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* group = model->item(row);
        bool anyChild = false;
        for (int child = 0; child < group->rowCount(); ++child) {
            const bool isChannel = tree->getItemKind(group->child(child)->index()) == VMSTreeView::KindVideo;
            const bool shown = isChannel && (filter.isEmpty() ||
                                             group->child(child)->text().contains(filter, Qt::CaseSensitive));
            tree->setRowHidden(child, group->index(), !shown);
            anyChild = anyChild || (shown && !filter.isEmpty());
        }
        // A group stays for its own name or for that of a channel. With the filter "Gate", a group
        // "Gate A" holding only "Door 1" keeps its row while the channel is hidden; a group "Hall"
        // holding "Gate 2" stays because of the channel.
        const bool shown = filter.isEmpty() || anyChild ||
                           tree->getItemText(group->index()).contains(filter, Qt::CaseSensitive);
        tree->setRowHidden(row, QModelIndex(), !shown);
    }
}

void FaceSmartSearch::OnComboBoxFilterChanged(int)
{
    const int kind = m_ui->comboBoxFilter->currentData().toInt();
    const bool sample = kind == kSearchKindSample;
    const bool attr = kind == kSearchKindAttr;
    // The list type is spelled out because the widgets are of different classes, from which the
    // compiler could not deduce a common one. With the choice "none" both loops hide their fields,
    // leaving period, count and channels as the condition.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_ui->labelSimilar, m_ui->editSimilar, m_ui->labelSrc, m_ui->comboBoxSrc, m_ui->btnAddSample,
             m_ui->widgetSamplePic, m_ui->widget_2})
        widget->setVisible(sample);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_ui->labelGender, m_ui->comboBoxGender, m_ui->labelAge, m_ui->comboBoxAge, m_ui->labelGlasses,
             m_ui->comboBoxGlasses, m_ui->widgetFeature})
        widget->setVisible(attr);
}

// Cancelling comes first for a second reason: local samples are numbered from 0 each time, so a
// late thumbnail would find a new sample with the same picId and give it the wrong picture. The
// list of local files is not touched here; callers that replace it do so themselves.
void FaceSmartSearch::DropSamples()
{
    // a thumbnail still being read belongs to a sample that goes
    for (PictureLoader* loader : m_sampleLoaders)
        loader->Cancel();
    DeleteSamples(&m_samples);
}

void FaceSmartSearch::LoadSampleThumbnail(int slot, int32_t picId, const QString& path)
{
    // The path is captured by value because the reading goes on after this method returns. The
    // work yields a QImage, and the pixmap is made only in the answer, since pixmaps belong to the
    // GUI thread.
    m_sampleLoaders[slot]->Run([path] { return SampleThumbnail(path); },
                               [this, picId](const QImage& thumbnail) {
                                   // The sample is looked up again by picId instead of being held
                                   // by pointer or position: the user may have deleted it
                                   // meanwhile, or an earlier one, which moves it to another tile.
                                   // If it is gone, the thumbnail is simply dropped.
                                   for (FaceSample* sample : m_samples)
                                       if (sample->picId == picId)
                                           sample->thumbnail = QPixmap::fromImage(thumbnail);
                                   RefreshSampleTiles();
                               });
}

// Samples of one source make no sense under the other, so a change of source starts with none. The
// file list goes with them, as picId is an index into it.
void FaceSmartSearch::OnComboBoxSrcChanged(int)
{
    DropSamples();
    m_localFiles.clear();
    RefreshSampleTiles();
}

// Tile i shows sample i, and its picId is what DeletePic gets back on a click. With samples 0, 1
// and 2, deleting 1 moves the last to the second tile, where it still answers with picId 2. Empty
// tiles carry -1 and offer no delete button.
void FaceSmartSearch::RefreshSampleTiles()
{
    for (int i = 0; i < m_sampleTiles.size(); ++i) {
        pictureWidget* tile = m_sampleTiles[i];
        if (i < m_samples.size()) {
            tile->setPixmap(FitInto(m_samples[i]->thumbnail, kSampleTile, kSampleTile));
            tile->setPicId(m_samples[i]->picId);
            tile->showDelete(true);
        } else {
            tile->clear();
            tile->setPicId(-1);
            tile->showDelete(false);
        }
    }
}

void FaceSmartSearch::OnAddSample()
{
    if (m_ui->comboBoxSrc->currentData().toInt() == kSourceDatabase) {
        RefPtr<IVMSList> checked(IVMSList::CreateObject());
        // false: the checked channels; this tree answers true with its top-level group rows only
        m_ui->m_DeviceTree->getCheckedItems(checked.get(), false);
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        bool found = false;
        JXCHandle server = DevicesStatusServices::Server();
        // Takes the first ticked channel whose device can be read from the server; later ones are
        // not looked at. With no server, nothing ticked or no readable device, found stays false
        // and the same warning appears.
        for (int i = 0; server && i < checked->GetCount() && !found; ++i) {
            const auto* item = dynamic_cast<const IVMSDataGRPVideoItem*>(checked->At(i));
            found = item && JXCGetDev(server, item->GetDevId(), device.get()) == 0;
        }
        if (!found) {
            ZODUD::MessageBox::Warning(this, QString(), Tr("K8323_PleaseSelectOneChannel"));
            return;
        }
        QList<FaceSample*> chosen;
        FaceSampleSelectDlg dialog;
        dialog.SetCgiUrl(CJXString(DevicesStatusServices::CgiUrl(device.get())));
        dialog.SetSampleList(&chosen);
        dialog.Initialise();
        // The page takes over the chosen samples only on the answer 1; otherwise they are deleted
        // here, as nobody else owns them. The former samples are dropped only after that answer,
        // so cancelling the dialog keeps them.
        if (dialog.exec(ZODUD::ShowModalApp) == 1) {
            DropSamples();
            m_samples = chosen;
        } else {
            DeleteSamples(&chosen);
        }
        RefreshSampleTiles();
        return;
    }
    const QStringList paths = FileChoosers::ChooseOpenFiles(this, Tr("K8329_LocalSample"), QString(),
                                                            QStringLiteral("image files(*.jpg *.png *.bmp)"));
    if (paths.isEmpty())
        return;
    DropSamples();
    // The whole selection is kept although only the first kMaxSamples files become samples. What
    // counts is that picId equals the position in this list, because BuildCondition finds the file
    // through it.
    m_localFiles = paths;
    for (int i = 0; i < paths.size() && i < kMaxSamples; ++i) {
        auto* sample = new FaceSample;
        sample->picId = i;
        m_samples.append(sample);
        LoadSampleThumbnail(i, sample->picId, paths[i]);
    }
    RefreshSampleTiles();
}

void FaceSmartSearch::SetLocalSample(const QString&, const QString& path)
{
    // Needed even though the source's handler does the same: when the local source is already
    // selected, setting the index changes nothing, no signal comes and the handler does not run.
    DropSamples();
    m_localFiles.clear();
    // the source's handler drops the samples and cancels their loads: the new sample goes in after it
    m_ui->comboBoxSrc->setCurrentIndex(m_ui->comboBoxSrc->findData(kSourceLocal));
    auto* sample = new FaceSample;
    // Number 0 is right only because the file list is empty at this point, so that the path
    // appended below lands at index 0.
    sample->picId = 0;
    m_samples.append(sample);
    LoadSampleThumbnail(0, sample->picId, path);
    m_localFiles.append(path);
    RefreshSampleTiles();
}

void FaceSmartSearch::DeletePic(int id)
{
    for (int i = 0; i < m_samples.size(); ++i) {
        if (m_samples[i]->picId == id) {
            // The file list keeps its entry on purpose: removing it would shift the files behind
            // it. With files A, B and C, deleting B leaves C with picId 2, which still leads to C.
            delete m_samples.takeAt(i);
            break;
        }
    }
    RefreshSampleTiles();
}

// Fills the session's condition from the form and returns false, after telling the user, when the
// period is invalid or a sample is too large. It is called before the old results are cleared, so
// a refusal leaves them on the page.
bool FaceSmartSearch::BuildCondition()
{
    const QDateTime begin = m_ui->dateTimeEditBegin->dateTime();
    const QDateTime end = m_ui->dateTimeEditEnd->dateTime();
    if (!IsTimeRangeValid(begin, end)) {
        ZODUD::MessageBox::Warning(this, Tr("K2356_Fail"), Tr("K4764_InvalidTimeInfo"));
        return false;
    }
    FaceSearchCondition& condition = m_session->GetCondition();
    // the kind of the results shown changes only when the search starts
    const int kind = m_ui->comboBoxFilter->currentData().toInt();
    condition.kind = kind;
    const int max = m_ui->editMaxCount->text().toInt();
    // An attribute search fills only its own part and returns. Sample buffers of an earlier search
    // stay in the picture part until the next search of another kind frees them.
    if (kind == kSearchKindAttr) {
        std::memset(&condition.attr, 0, sizeof(condition.attr));
        condition.attr.begin = ToSearchTime(begin);
        condition.attr.end = ToSearchTime(end);
        condition.attr.maxCount = condition.attr.maxCount2 = condition.attr.maxCount3 = max;
        condition.attr.gender = m_ui->comboBoxGender->currentData().toInt();
        condition.attr.ageRange = m_ui->comboBoxAge->currentData().toInt();
        condition.attr.glasses = m_ui->comboBoxGlasses->currentData().toInt();
        return true;
    }
    // The buffers of the previous search must be freed before the memset below, which overwrites
    // their only pointers. This requires each slot to hold either null or memory from malloc.
    for (FaceSampleSlot& slot : condition.picture.samples)
        std::free(slot.data);
    std::memset(&condition.picture, 0, sizeof(condition.picture));
    condition.picture.begin = ToSearchTime(begin);
    condition.picture.end = ToSearchTime(end);
    condition.picture.maxCount = condition.picture.maxCount2 = max;
    // A search without filter is sent as a picture search too, with period and count set and
    // bySample left at 0 by the memset.
    if (kind != kSearchKindSample)
        return true;
    condition.picture.bySample = 1;
    condition.picture.similarity = m_ui->editSimilar->text().toFloat();
    condition.picture.source = m_ui->comboBoxSrc->currentData().toInt();
    bool tooLarge = false;
    for (int i = 0; i < m_samples.size() && i < kMaxSamples; ++i) {
        const FaceSample* sample = m_samples[i];
        QByteArray bytes;
        // A sample that brings its own bytes is used directly. For one that has none, the bytes
        // are read now from the local file that picId points to; only its thumbnail was loaded
        // earlier.
        if (sample->data) {
            bytes = QByteArray(reinterpret_cast<const char*>(sample->data), static_cast<int>(sample->size));
        } else if (sample->picId >= 0 && sample->picId < m_localFiles.size()) {
            // a regular file only, no more than one byte past the limit read: enough to refuse it
            if (JXReadRegularFile(m_localFiles[sample->picId], kMaxSampleBytes, &bytes) ==
                JXFileRead::TooLarge) {
                tooLarge = true;
                continue;
            }
        }
        // The limit is tested again here because bytes that came with the sample have not passed
        // through the file reader.
        if (bytes.size() > kMaxSampleBytes) {
            tooLarge = true;
            continue;
        }
        // A sample without bytes leaves its slot zeroed and the later ones are not moved up: slot
        // i belongs to sample i.
        if (bytes.isEmpty())
            continue;
        FaceSampleSlot& slot = condition.picture.samples[i];
        // Allocated with malloc because the slots are released with std::free. The size is set
        // only after the copy, so a failed allocation leaves a slot with neither data nor size.
        slot.data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes.size())));
        if (!slot.data)
            continue;
        std::memcpy(slot.data, bytes.constData(), static_cast<size_t>(bytes.size()));
        slot.size = static_cast<uint32_t>(bytes.size());
    }
    if (tooLarge) {
        // One sample over the limit refuses the whole search, so buffers already copied for the
        // others are released. Resetting each slot to null matters: the next call frees all slots
        // again and would otherwise free the same memory twice.
        for (FaceSampleSlot& slot : condition.picture.samples) {
            std::free(slot.data);
            slot = FaceSampleSlot{};
        }
        Notify(Tr("K2356_Fail"), Tr("K8327_PictureNoMoreThan128KB"), kNoticeFailure);
        return false;
    }
    return true;
}

// Collects the ticked channels by group from the tree and checks the search right for each. Of
// five ticked channels with two denied, the other three are searched after a notice; with all five
// denied, or none ticked, it answers false and no search starts.
bool FaceSmartSearch::CollectChannels()
{
    FaceSearchCondition& condition = m_session->GetCondition();
    condition.channels.clear();
    GroupTreeView* tree = m_ui->m_DeviceTree;
    QStandardItemModel* model = tree->getModel();
    int counted = 0;
    int denied = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem* groupRow = model->item(row);
        // Only a fully unticked group is skipped: a partly ticked one passes, and its channels are
        // then tested one by one.
        if (groupRow->checkState() == Qt::Unchecked)
            continue;
        const IVMSData* group = tree->getItemData(groupRow);
        if (!group)
            continue;
        QList<FaceSearchChannel>& list = condition.channels[group->GetID()];
        for (int child = 0; child < groupRow->rowCount(); ++child) {
            QStandardItem* channelRow = groupRow->child(child);
            if (channelRow->checkState() != Qt::Checked ||
                tree->getItemKind(channelRow->index()) != VMSTreeView::KindVideo)
                continue;
            const auto* item = dynamic_cast<const IVMSDataGRPVideoItem*>(tree->getItemData(channelRow));
            if (!item)
                continue;
            // Counted before the right is checked, so that "nothing ticked" and "nothing allowed"
            // can be told apart below.
            ++counted;
            // The right is asked for this channel within this group, so both ids go in, not the id
            // of the device.
            if (!ZODUD::VMSPermWidget::VerifyUserPermission(
                    kRightSearch,
                    __AolAct{true, static_cast<int>(item->GetID()), static_cast<int>(group->GetID()), 0})) {
                ++denied;
                continue;
            }
            list.append(FaceSearchChannel{item->GetDevId(), item->GetChnIndex()});
        }
    }
    if (counted == 0) {
        Notify(Tr("K2356_Fail"), Tr("K0649_PleaseSelectChannels"), kNoticeFailure);
        return false;
    }
    if (denied == counted) {
        Notify(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), kNoticeFailure);
        return false;
    }
    if (denied > 0)
        Notify(Tr("K2356_Fail"), Tr("K0215_TheresChannelNoAuth"), kNoticeFailure);
    return true;
}

// Ends the running session before emptying its list, then brings the page back to its state before
// a search: no rows, page 0 of 0, paging buttons off, playback stopped. The condition filled by
// BuildCondition has to survive this, since OnFaceSearch calls it between filling and starting.
void FaceSmartSearch::ClearResults()
{
    m_session->EndSession();
    m_session->ClearResults();
    m_selection.clear();
    m_ui->listResult->setRowCount(0);
    m_ui->listWidget->clear();
    m_ui->labelPageNum->setText(QStringLiteral("0/0"));
    for (QPushButton* button : {m_ui->btnFirstPage, m_ui->btnPrePage, m_ui->btnNextPage, m_ui->btnLastPage})
        button->setEnabled(false);
    m_page = 0;
    m_pageCount = 0;
    OnStop();
    m_ui->widgetSelectFace->clear();
    m_ui->widgetSimilarSample->clear();
    m_ui->similarValue->setText(QStringLiteral("100%"));
}

void FaceSmartSearch::OnFaceSearch()
{
    // The channels are collected only when the form is accepted, so the user gets one refusal at a
    // time; either one leaves the previous results in place.
    if (!BuildCondition() || !CollectChannels())
        return;
    ClearResults();
    // Kept apart from the condition's own kind, which BuildCondition overwrites even on an attempt
    // that is refused later, while the results of the former search are still shown.
    m_searchKind = m_session->GetCondition().kind;
    m_busy = ZODUD::BusyLoading::animate(this);
    // Any answer other than 1 means that the search did not start. The spinner is taken down here
    // and the timer stays off, so OnSearchEnd is not reached through a timeout.
    if (m_session->StartSearch() != 1) {
        if (m_busy)
            m_busy->Stop();
        return;
    }
    m_searchTimer->start();
}

// Joins the normal path through OnSearchEnd, which takes down the spinner and shows the results.
// The session is ended first, so that the search is closed by the time the page reads the list.
void FaceSmartSearch::OnSearchTimeout()
{
    // the device never told the end: what arrived is shown
    m_session->EndSession();
    Notify(QString(), Tr("K8332_FaceSearchTimeout"), kNoticeFailure);
    OnSearchEnd();
}

void FaceSmartSearch::OnSearchEnd()
{
    // Stopped first, so that a search that ended in time does not report a timeout later. After a
    // timeout the single-shot timer has already run out and stopping it does nothing.
    m_searchTimer->stop();
    if (m_busy)
        m_busy->Stop();
    // With no results the method stops before the paging, so page and page count keep the 0 that
    // ClearResults gave them.
    if (m_results->isEmpty()) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K8321_NoMatchData"));
        return;
    }
    m_pageCount = PageCount(m_results->size());
    // Pages count from 1, and 0 means that there are none. Both numbers are set before
    // ShowResultPage is called.
    m_page = 1;
    ShowResultPage();
}

void FaceSmartSearch::OnSignalNotify(QString text)
{
    // Level 0 rather than kNoticeFailure: what the session reports is passed on as it comes and
    // does not end the search.
    Notify(QString(), text, 0);
}
