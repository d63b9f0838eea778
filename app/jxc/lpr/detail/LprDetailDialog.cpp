/*
 * Shows one plate result with its texts, picture and clip, and adds the plate to libraries of its
 * device. SetResult keeps the snapshot, hands it to the play control and queues the text and
 * button updates; the step buttons only ask the mediator for another index. Quick add is a chain:
 * load the libraries under the busy runner, run the chooser, add the plate under the runner again,
 * report. m_busy holds from the first step until the chain ends, so a second one cannot start
 * meanwhile. The play control owns the playback state, which the dialog reads to pick the video or
 * cover page.
 */
#include "lpr/detail/LprDetailDialog.h"

#include "lpr/detail/LprDetailRules.h"
#include "lpr/detail/LprPlayControl.h"
#include "lpr/detail/LprQuickAddPlate.h"
#include "lpr/detail/PlateLibClient.h"
#include "lpr/tile/ILprPanelMediator.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "lpr/tile/LprViewRules.h"
#include "ui_LprDetailDialog.h"

#include "JXBase/IJXCallback.h"
#include "JXBase/IJXSignal.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPainter>
#include <QStyleOption>

namespace {
// The tab numbers double as the play control's modes: SwitchTab passes them on unchanged, and mode
// 0 means picture there.
constexpr int kPictureTab = 0;
constexpr int kVideoTab = 1;
constexpr int kVideoPage = 0;
constexpr int kCoverPage = 1;

// translate() returns the key itself when it finds no translation, so a missing text shows up as
// its key.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

LprDetailDialog::LprDetailDialog(int direction, int count, ILprPanelMediator* mediator, QWidget* parent)
    : ZODUD::FrameLessDialog(parent), m_ui(new Ui::LprDetailDialog), m_count(count), m_direction(direction),
      m_mediator(mediator), m_client(std::make_shared<PlateLibClient>())
{
    m_ui->setupUi(GetMainWidget());
    // The dialog filters its own events to see Close. The filter uses m_play, which has no value
    // until it is created below, so nothing before that may close the dialog.
    installEventFilter(this);
    setFixedSize(kWidth, kHeight);
    SetTitle(Tr("K9238_ANPR_Details"));
    SetDefaultButton(NoButton);
    m_play = new LprPlayControl(m_ui->wgtplayctrl);
    m_ui->wgtplayctrl->layout()->addWidget(m_play);
    m_play->SetPictureHost(m_ui->tabpic);
    m_play->SetVideoHost(m_ui->pgvideo);
    m_ui->labcover->setPixmap(QPixmap(QStringLiteral(":res/default/image/anpr/video-cover.png")));
    m_librariesCallback.reset(IJXCallback::Create(this, &LprDetailDialog::OnLibrariesChosen));
    m_ui->labAlarm->hide();
    m_ui->tabWidget->setTabText(kPictureTab, Tr("K9239_ANPR_Picture"));
    m_ui->tabWidget->setTabText(kVideoTab, Tr("K9240_ANPR_Video"));
    m_ui->labchnm->setText(Tr("K9234_ANPR_ChannelName"));
    m_ui->labcptm->setText(Tr("K9236_ANPR_CapturedTime"));
    m_ui->labplno->setText(Tr("K9235_ANPR_Plate"));
    m_ui->btnprv->setText(Tr("K9252_ANPR_Previous"));
    m_ui->btnnxt->setText(Tr("K9253_ANPR_Next"));
    m_ui->btncancel->setText(Tr("K9254_ANPR_Cancle"));
    // These two use the English text as key under the dialog's own context, so they read properly
    // even without a translation.
    m_ui->labinfo->setText(QCoreApplication::translate("LprDetailDialog", "Informations"));
    m_ui->btnQucikAdd->setText(QCoreApplication::translate("LprDetailDialog", "+ Quick Add"));

    // A paused clip keeps the video page with its last frame; only the stopped state brings the
    // cover back. The signal carries no state, so the control must update its own before it emits.
    connect(m_play, &LprPlayControl::sigSwitchVideoCover, this, [this] {
        const int state = m_play->GetPlayState();
        const bool video = state == LprPlayControl::kPlaying || state == LprPlayControl::kPaused;
        m_ui->stackedWidget->setCurrentIndex(video ? kVideoPage : kCoverPage);
    });
    connect(m_play, &LprPlayControl::sigShowOrHideWnd, this, [this](bool show) { setVisible(show); });
    connect(m_ui->btnprv, &QPushButton::clicked, this, [this] { AskMediator(false); });
    connect(m_ui->btnnxt, &QPushButton::clicked, this, [this] { AskMediator(true); });
    connect(m_ui->btncancel, &QPushButton::clicked, this, &LprDetailDialog::OnClose);
    connect(m_ui->btnQucikAdd, &QPushButton::clicked, this, &LprDetailDialog::QuickAdd);
    connect(m_ui->tabWidget, &QTabWidget::currentChanged, this, &LprDetailDialog::SwitchTab);
}

// Only the dialog's own reference is given up here; the play control releases the one it took in
// SetRecord.
LprDetailDialog::~LprDetailDialog()
{
    if (m_result)
        m_result->Release();
    delete m_ui;
}

// Runs for a click on a tab and for a call from code. In the second case setCurrentIndex emits
// currentChanged and enters here once more with the same tab; that inner call changes no index, so
// it ends there, but SetMode has then run twice and must bear repetition.
void LprDetailDialog::SwitchTab(int tab)
{
    if (tab != kPictureTab && tab != kVideoTab)
        return;
    m_play->SetMode(tab);
    m_ui->tabWidget->setCurrentIndex(tab);
}

// A null result leaves the shown one in place. Set the count before calling this, because the
// button states are worked out from m_count.
void LprDetailDialog::SetResult(LprInfoSnapshot* result, int index)
{
    if (!result)
        return;
    if (m_result)
        m_result->Release();
    result->AddRef();
    m_result = result;
    m_index = index;
    m_play->SetRecord(result);
    UpdateNavigation(false);
    // FillTexts reads m_result when the event loop gets to it, so after two quick calls both runs
    // fill in the later result.
    QMetaObject::invokeMethod(this, &LprDetailDialog::FillTexts, Qt::QueuedConnection);
}

void LprDetailDialog::FillTexts()
{
    if (!m_result)
        return;
    m_ui->labchn->setText(m_result->channel);
    m_ui->labtime->setText(m_result->captureTime);
    m_ui->labpalte->setText(m_result->plateNumber);
    const QString elided =
        m_ui->labAlarm->fontMetrics().elidedText(m_result->listText, Qt::ElideRight, m_ui->labAlarm->width());
    m_ui->labAlarm->setText(elided);
    m_ui->labAlarm->setStyleSheet(LprViewRules::ListStyle(m_result->listType));
    // The full text goes to the tooltip only if the label had to cut it; otherwise the empty
    // string clears the tooltip of an earlier result.
    m_ui->labAlarm->setToolTip(elided != m_result->listText ? m_result->listText : QString());
}

// m_index changes at once, so a following AskMediator already counts from the new place; only the
// buttons wait for the event loop. The lambda holds its own copy of the navigation.
void LprDetailDialog::UpdateNavigation(bool shifted)
{
    const LprDetailRules::Navigation navigation =
        LprDetailRules::Navigate(m_direction, m_count, m_index, shifted);
    m_index = navigation.index;
    QMetaObject::invokeMethod(
        this,
        [this, navigation] {
            m_ui->btnprv->setEnabled(navigation.previous);
            m_ui->btnnxt->setEnabled(navigation.next);
        },
        Qt::QueuedConnection);
}

// Leaves m_index alone, as it moves only with SetResult or UpdateNavigation. The target is not
// range-checked here: the disabled buttons keep the user from stepping past an end.
void LprDetailDialog::AskMediator(bool next)
{
    if (m_mediator)
        m_mediator->ShowDetailAt(LprDetailRules::Target(m_direction, m_index, next));
}

void LprDetailDialog::ShowListLabel(bool shown)
{
    m_ui->labAlarm->setVisible(shown);
}

// Ignored without a result or while an earlier quick add is under way. Plate and device are copied
// to the client now, so stepping to another result during the chain does not change what is added.
void LprDetailDialog::QuickAdd()
{
    if (!m_result || m_busy)
        return;
    m_busy = true;
    m_ui->btnQucikAdd->setEnabled(false);
    m_client->SetPlate(m_result->deviceId, m_result->plateNumber.toUtf8());
    // the task keeps the client: the dialog may close first
    if (!ZODUD::BusyLoading::Run<int>(
            this, [client = m_client]() { return LoadLibrariesTask(client.get()); },
            [this](int result) { OnLibrariesLoaded(result); }))
        OnLibrariesLoaded(-1);
}

int LprDetailDialog::LoadLibrariesTask(PlateLibClient* client)
{
    return client->LoadLibraries();
}

void LprDetailDialog::OnLibrariesLoaded(int result)
{
    // a failed read offers no libraries of an earlier device: the operator sees why instead
    if (result != 0) {
        ZODUD::NotifierManager::instance().notify(
            Tr("K4604_LbWarning"), QStringLiteral("%1, ret = %2").arg(Tr("K4711_Fail")).arg(result), 1,
            QStringLiteral("#"));
        m_busy = false;
        m_ui->btnQucikAdd->setEnabled(true);
        // A failed load counts as an answered quick add, with the load's code as its answer.
        ++m_quickAdds;
        m_lastQuickAdd = result;
        return;
    }
    // the chooser runs once the runner has let go of this dialog
    QMetaObject::invokeMethod(this, &LprDetailDialog::RunChooser, Qt::QueuedConnection);
}

// The chooser lives on this stack frame, so m_chooser is valid only while exec runs and the
// callback is detached before the frame ends. After a choice m_busy stays set, since adding the
// plate is still to come; a cancel ends the chain here and is not counted as an answer.
void LprDetailDialog::RunChooser()
{
    LprQuickAddPlate chooser;
    m_chooser = &chooser;
    chooser.GetSignal()->Attach(m_librariesCallback.get());
    chooser.SetLibraries(m_client->GetTree());
    const bool chose = chooser.exec(ZODUD::ShowModalWindow) == 1;
    chooser.GetSignal()->Detach(m_librariesCallback.get());
    m_chooser = nullptr;
    if (!chose) {
        m_busy = false;
        m_ui->btnQucikAdd->setEnabled(true);
    }
}

// Data of another type gives a null cast and thus an empty choice, not a stop: the add task still
// runs and its answer clears m_busy.
long LprDetailDialog::OnLibrariesChosen(uint32_t, intptr_t, IJXRef* data, IJXRef*)
{
    auto* choice = dynamic_cast<LprLibraryChoice*>(data);
    m_client->SetChosen(choice ? choice->ids : QList<int>());
    // after the chooser has closed: the runner covers this dialog
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!ZODUD::BusyLoading::Run<int>(
                    this, [client = m_client]() { return AddPlateTask(client.get()); },
                    [this](int result) { OnAddPlateReturned(result); }))
                OnAddPlateReturned(-1);
        },
        Qt::QueuedConnection);
    return 0;
}

int LprDetailDialog::AddPlateTask(PlateLibClient* client)
{
    return client->AddPlate();
}

// Ends the chain, also when the runner did not start (-1). Success without refusals shows no
// notice.
void LprDetailDialog::OnAddPlateReturned(int result)
{
    m_busy = false;
    m_ui->btnQucikAdd->setEnabled(true);
    const QString title = Tr("K4604_LbWarning");
    if (result != 0) {
        ZODUD::NotifierManager::instance().notify(
            title, QStringLiteral("%1, ret = %2").arg(Tr("K4711_Fail")).arg(result), 1, QStringLiteral("#"));
    } else if (!m_client->GetRefusals().isEmpty()) {
        // Only the first refusal is shown. A code without a text comes back as digits, which Tr
        // passes through, so -5 is shown as "-5".
        const QString reason =
            Tr(LprDetailRules::RefusalText(m_client->GetRefusals().first().code).toLatin1().constData());
        ZODUD::NotifierManager::instance().notify(
            title, QStringLiteral("%1, %2").arg(Tr("K4711_Fail"), reason), 1, QStringLiteral("#"));
    }
    ++m_quickAdds;
    // A failed call keeps its own code; a call that returned 0 but had a plate refused is recorded
    // as -1, and 0 is left for full success.
    m_lastQuickAdd = result != 0 ? result : (m_client->GetRefusals().isEmpty() ? 0 : -1);
}

// Closing only hides the dialog, so the clip has to be stopped here or it would play on unseen.
// The event itself goes on to the base class.
bool LprDetailDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Close)
        m_play->Stop();
    return ZODUD::FrameLessDialog::eventFilter(watched, event);
}

// A QWidget subclass has to draw PE_Widget itself for a style sheet's background and border to
// appear.
void LprDetailDialog::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
