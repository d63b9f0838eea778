/*
 * Shows a plate's picture and plays, saves or enlarges it or the recording around its capture,
 * depending on m_mode (0 picture, otherwise video). SetRecord stores the snapshot and decodes its
 * picture in the background. Play needs m_clipReady; without it, it goes through Refresh to
 * SearchClip, whose answer reaches OnClipFound, fills the player and calls Play again. Stop, a new
 * record and the end of the clip clear m_clipReady, so the next Play searches anew. The picture
 * view and the player's window are moved into pages of the dialog, which follows along through
 * signals.
 */
#include "lpr/detail/LprPlayControl.h"

#include "download/player/PlayerWidget.h"
#include "eventcenter/video/EventVideoOPT.h"
#include "lpr/detail/LprDetailRules.h"
#include "lpr/tile/LprInfoSnapshot.h"
#include "ui_LprPlayControl.h"

#include "base/DevicesStatusServices.h"
#include "base/OutsidePicture.h"
#include "base/PictureLoader.h"

#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSEvent.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/IJXSignal.h"
#include "JXFSBase/CJXFileDescList.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSlider>
#include <QStandardPaths>
#include <QStyleOption>
#include <QToolButton>

namespace {
constexpr int kPlayerMode = 1;
constexpr int kIconSize = 30;
constexpr int kDownloadIconSize = 28;
constexpr char kSound[] = ":/res/default/image/anpr/sound.png";
constexpr char kMute[] = ":/res/default/image/anpr/sound-mute.png";

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent), m_label(new QLabel(this))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Stretches the picture to the label's size without keeping its aspect ratio.
    m_label->setScaledContents(true);
    layout->addWidget(m_label);
    installEventFilter(this);
    // The label covers the whole widget and gets the mouse events first, so it needs the filter as
    // well.
    m_label->installEventFilter(this);
}

void PictureWidget::SetPicture(const QImage& image)
{
    m_label->setPixmap(QPixmap::fromImage(image));
}

bool PictureWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (m_full)
            emit sigExitFullScreen();
        else
            emit sigShowFullScreen();
        // Swallowed, because a double click passed on from the label to this widget would meet the
        // filter again and switch straight back.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Escape is taken only in full screen; otherwise it goes to the base class and on to the parent,
// which may use it.
void PictureWidget::keyPressEvent(QKeyEvent* event)
{
    if (m_full && event->key() == Qt::Key_Escape) {
        emit sigExitFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

LprPlayControl::LprPlayControl(QWidget* parent)
    : QWidget(parent), m_ui(new Ui::LprPlayControl), m_player(new PlayerWidget(kPlayerMode)),
      m_picture(new PictureWidget()), m_pictureLoader(new PictureLoader(this)),
      m_saveLoader(new PictureLoader(this))
{
    m_ui->setupUi(this);
    // The search may answer after this control is gone; the guarded pointer is null by then and
    // the callback just returns 0.
    QPointer<LprPlayControl> self(this);
    m_clipCallback.reset(
        IJXCallback::Create([self](uint32_t code, intptr_t param, IJXRef* data, IJXRef* object) {
            return self ? self->OnClipFound(code, param, data, object) : 0L;
        }));
    // One table for the tooltips, so a new button needs only a new row.
    const struct
    {
        QToolButton* button;
        const char* key;
    } tips[] = {{m_ui->btnplay, "K3533_Play"},
                {m_ui->btnpause, "K3530_Pause"},
                {m_ui->btnstop, "K3534_Stop"},
                {m_ui->btnslow, "K3531_Slow"},
                {m_ui->btnfast, "K3532_Fast"},
                {m_ui->btnupt, "K0414_Refresh"},
                {m_ui->btndownload, "K0069_strDownLoad"},
                {m_ui->btnmaxscr, "K3543_FullScreen"}};
    for (const auto& tip : tips)
        tip.button->setToolTip(Tr(tip.key));
    m_ui->btnupt->setIcon(QIcon(QStringLiteral(":/res/default/image/anpr/refresh.png")));
    m_ui->btnupt->setIconSize(QSize(kIconSize, kIconSize));
    m_ui->btndownload->setIcon(QIcon(QStringLiteral(":/res/default/image/anpr/download.png")));
    m_ui->btndownload->setIconSize(QSize(kDownloadIconSize, kDownloadIconSize));
    m_ui->btnmaxscr->setIcon(QIcon(QStringLiteral(":/res/default/image/anpr/maxscr.png")));
    m_ui->btnmaxscr->setIconSize(QSize(kIconSize, kIconSize));
    m_ui->btnsound->setIcon(QIcon(QString::fromLatin1(kSound)));
    // the slider shows the volume the clip plays at (30) from the start, not a silent 0
    m_ui->sliderVolume->setValue(m_volume);

    // the player's progress row comes here; the operator cannot seek in a plate's clip
    QWidget* start = nullptr;
    QWidget* end = nullptr;
    QWidget* slider = nullptr;
    m_player->TakeProgressWidgets(&start, &end, &slider);
    // The player may leave a pointer null, and such a widget is skipped. The order of this list is
    // the order in the row.
    for (QWidget* widget : {start, slider, end}) {
        if (!widget)
            continue;
        widget->setParent(m_ui->wgtprogress);
        m_ui->wgtprogress->layout()->addWidget(widget);
    }
    if (slider) {
        slider->setObjectName(QStringLiteral("#sliderProgress"));
        slider->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_player->SetPlayerMode(0);
    m_player->hide();
    m_picture->hide();

    connect(m_picture, &PictureWidget::sigShowFullScreen, this, &LprPlayControl::ShowFullScreen);
    connect(m_picture, &PictureWidget::sigExitFullScreen, this, &LprPlayControl::ExitFullScreen);
    connect(m_player, &PlayerWidget::SignalPanelFullScreen, this, [this] { emit sigShowOrHideWnd(false); });
    connect(m_player, &PlayerWidget::SignalPanelExitFullScreen, this,
            [this] { emit sigShowOrHideWnd(true); });
    // Catches a stop that comes from the player itself, such as the end of the clip, so that
    // buttons and state follow.
    connect(m_player, &PlayerWidget::OnSignalStopPlay, this, &LprPlayControl::OnPlayerStopped);
    connect(m_ui->btnstop, &QToolButton::clicked, this, &LprPlayControl::Stop);
    connect(m_ui->btnplay, &QToolButton::clicked, this, &LprPlayControl::Play);
    connect(m_ui->btnpause, &QToolButton::clicked, this, &LprPlayControl::Pause);
    connect(m_ui->btnupt, &QToolButton::clicked, this, &LprPlayControl::Refresh);
    connect(m_ui->btnfast, &QToolButton::clicked, this, [this] { ChangeSpeed(true); });
    connect(m_ui->btnslow, &QToolButton::clicked, this, [this] { ChangeSpeed(false); });
    connect(m_ui->btndownload, &QToolButton::clicked, this, &LprPlayControl::SaveCurrent);
    connect(m_ui->btnmaxscr, &QToolButton::clicked, this, &LprPlayControl::ShowFullScreen);
    // Connected after the slider got its first value, so building the control does not call
    // SetVolume.
    connect(m_ui->sliderVolume, &QSlider::valueChanged, this, &LprPlayControl::SetVolume);
    connect(m_ui->btnsound, &QToolButton::clicked, this, &LprPlayControl::ToggleMute);
    // Starts as in picture mode. Download and full screen are not among the switched controls, as
    // they serve both modes.
    ShowControls(false);
}

// Both widgets are made without a parent and belong to their page once a host is set. The guarded
// pointers are null if that page went first, so only a widget that never got a host is deleted
// here.
LprPlayControl::~LprPlayControl()
{
    if (m_record)
        m_record->Release();
    // the player widget and picture view live in the dialog's pages; they go with their host
    if (m_player && !m_player->parent())
        delete m_player.data();
    if (m_picture && !m_picture->parent())
        delete m_picture.data();
    delete m_ui;
}

void LprPlayControl::SetPictureHost(QWidget* host)
{
    m_picture->setParent(host);
    if (host && host->layout())
        host->layout()->addWidget(m_picture);
    // setParent hides a widget, so it has to be shown again.
    m_picture->show();
}

// The player object becomes a hidden child of the page, which then owns it; only its play window
// is placed in the page's layout and seen.
void LprPlayControl::SetVideoHost(QWidget* host)
{
    m_player->setParent(host);
    QWidget* window = m_player->TakePlayWindow();
    if (host && host->layout() && window) {
        window->setParent(host);
        host->layout()->addWidget(window);
    }
    m_player->hide();
}

// A null snapshot keeps the current record. Resetting the state clears m_clipReady, so the next
// Play looks for the new record's clip and not the former one's.
void LprPlayControl::SetRecord(LprInfoSnapshot* snapshot)
{
    if (!snapshot)
        return;
    if (m_record)
        m_record->Release();
    snapshot->AddRef();
    m_record = snapshot;
    ResetPlayState();
    // shown at most at the screen's size
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Clears the previous plate's picture, which would otherwise stand beside the new texts until
    // decoding ends.
    if (m_picture)
        m_picture->SetPicture(QImage());
    // The job gets copies of the bytes and of the screen size, so it does not depend on m_record,
    // which may be released meanwhile. The base64 text is used only when there are no raw bytes.
    m_pictureLoader->Run(
        [bytes = m_record->sceneBytes, text = m_record->scene64, box = screen ? screen->size() : QSize()] {
            return OutsidePicture::Decode(bytes.isEmpty() ? QByteArray::fromBase64(text) : bytes, box);
        },
        [this](const QImage& picture) {
            if (m_picture)
                m_picture->SetPicture(picture);
        });
}

// Going to the picture pauses a playing clip but keeps m_clipReady, so Play after coming back
// continues without a new search. The cover signal is sent only for video, since the picture tab
// has no cover page.
void LprPlayControl::SetMode(int mode)
{
    m_mode = mode;
    if (mode == 0) {
        if (m_state == kPlaying)
            Pause();
        ShowControls(false);
        return;
    }
    ShowControls(true);
    if (m_state == kPaused) {
        m_ui->btnplay->show();
        m_ui->btnpause->hide();
    }
    emit sigSwitchVideoCover();
}

void LprPlayControl::ShowControls(bool shown)
{
    m_ui->btnplay->setVisible(shown);
    // Hidden in both cases, because play and pause share one place; Play() swaps them.
    m_ui->btnpause->hide();
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->btnstop), static_cast<QWidget*>(m_ui->btnslow),
                            static_cast<QWidget*>(m_ui->labspeed), static_cast<QWidget*>(m_ui->btnfast),
                            static_cast<QWidget*>(m_ui->btnsound), static_cast<QWidget*>(m_ui->sliderVolume),
                            static_cast<QWidget*>(m_ui->wgtprogress), static_cast<QWidget*>(m_ui->btnupt)})
        widget->setVisible(shown);
}

// Returns null without a record. The new object is handed to the caller, and both callers put it
// into a RefPtr. A capture at 12:00:10 gives a span from 12:00:05 to 12:00:15.
IVMSEvent* LprPlayControl::MakeClipEvent() const
{
    if (!m_record)
        return nullptr;
    IVMSEvent* event = IVMSEvent::CreateObject();
    event->SetDevID(static_cast<uint32_t>(m_record->deviceId));
    event->SetChnID(static_cast<uint16_t>(m_record->channelIndex));
    event->SetChannelName(m_record->channel);
    // a capture time that does not read leaves the times unset: the search and the download say there is
    // no recording
    if (m_record->captured.isValid()) {
        event->GetTimeS() = CJXTime::FromQDateTime(LprDetailRules::ClipStart(m_record->captured));
        event->GetTimeE() = CJXTime::FromQDateTime(LprDetailRules::ClipEnd(m_record->captured));
    }
    return event;
}

void LprPlayControl::SearchClip()
{
    RefPtr<IVMSEvent> event(MakeClipEvent());
    if (!event)
        return;
    auto* search = new EventVideoSearch(event.get(), DevicesStatusServices::Server());
    // Attached before Execute, so an answer that arrives early is not lost. A search that fails to
    // start is reported as -1, like one without a file list.
    search->GetSignal()->Attach(m_clipCallback.get());
    if (search->Execute() != 0)
        emit sigClipFound(-1);
    // the search keeps itself alive until it has answered
    search->Release();
}

// Takes the device from data and the file list from object. Without a list m_clipReady stays
// false, so pressing Play searches again.
long LprPlayControl::OnClipFound(uint32_t, intptr_t, IJXRef* data, IJXRef* object)
{
    auto* device = dynamic_cast<IVMSDataDEV*>(data);
    auto* files = dynamic_cast<CJXFileDescList*>(object);
    if (!files) {
        emit sigClipFound(-1);
        return 0;
    }
    m_player->SetFileList(files);
    m_player->SetKey(device ? device->GetAccessKey().toUtf8().constData() : "");
    // Must be set before Play(), which would otherwise call Refresh and start the same search
    // over. The 0 sent below means that a clip was found, not that the player started.
    m_clipReady = true;
    Play();
    emit sigClipFound(0);
    return 0;
}

// Returns -1 when the clip is not ready: that call only starts a search, and OnClipFound calls
// Play again when the answer comes. Otherwise the result is the player's own.
int LprPlayControl::Play()
{
    if (!m_clipReady) {
        Refresh();
        return -1;
    }
    m_ui->btnplay->hide();
    m_ui->btnpause->show();
    const int result = m_player->StartPlay();
    if (result == 0)
        m_state = kPlaying;
    emit sigSwitchVideoCover();
    return result;
}

// Sends no cover signal, as playing and paused use the same page.
void LprPlayControl::Pause()
{
    m_ui->btnplay->show();
    m_ui->btnpause->hide();
    m_state = kPaused;
    m_player->OnPause();
}

// The state is reset before the signal, because the dialog reads GetPlayState in its slot and
// would otherwise keep the video page. The file list goes together with m_clipReady, so the two
// agree. Also called when the dialog closes.
void LprPlayControl::Stop()
{
    m_ui->btnplay->show();
    m_ui->btnpause->hide();
    ResetPlayState();
    emit sigSwitchVideoCover();
    m_player->OnStopPlay();
    m_player->ClearFileList();
}

// Stops first, so the search begins with an empty file list and the cover showing.
void LprPlayControl::Refresh()
{
    Stop();
    SearchClip();
}

void LprPlayControl::ResetPlayState()
{
    m_state = kStopped;
    m_clipReady = false;
    m_speed = 1;
    m_ui->labspeed->setText(LprDetailRules::SpeedLabel(m_speed));
}

// In picture mode the buttons must stay hidden, so only video mode brings play back. The final
// reset also clears m_clipReady, which means replaying a finished clip starts with a new search.
void LprPlayControl::OnPlayerStopped()
{
    if (m_mode != 0) {
        m_ui->btnplay->show();
        m_ui->btnpause->hide();
        m_state = kStopped;
        emit sigSwitchVideoCover();
    } else {
        m_ui->btnplay->hide();
        m_ui->btnpause->hide();
    }
    ResetPlayState();
}

// At either end the rules return the same speed, for example Fast at 4 gives 4, and nothing is
// sent to the player.
void LprPlayControl::ChangeSpeed(bool faster)
{
    const int next = faster ? LprDetailRules::Faster(m_speed) : LprDetailRules::Slower(m_speed);
    if (next == m_speed)
        return;
    m_speed = next;
    m_player->SetSpeed(m_speed);
    m_ui->labspeed->setText(LprDetailRules::SpeedLabel(m_speed));
}

void LprPlayControl::SetVolume(int volume)
{
    if (volume == m_volume)
        return;
    // Stored before the slider is moved: setValue emits valueChanged, which calls this method
    // again, and the check above ends that call. When the slider started it, setValue changes
    // nothing.
    m_volume = volume;
    m_ui->btnsound->setIcon(QIcon(QString::fromLatin1(volume != 0 ? kSound : kMute)));
    m_ui->sliderVolume->setToolTip(QString::asprintf("%d%%", volume));
    m_ui->sliderVolume->setValue(volume);
    m_ui->btnsound->setChecked(false);
    m_ui->btnsound->setToolTip(Tr("K9244_ANPR_Mute"));
    m_player->SetVolume(volume);
}

// Unmuting goes to the default volume, not to the one before: a slider at 80 goes to 0 and then to
// kDefaultVolume.
void LprPlayControl::ToggleMute()
{
    SetVolume(m_volume != 0 ? 0 : kDefaultVolume);
}

// A chooser set in m_chooseFolder replaces the dialog. A cancelled dialog returns an empty string,
// which SaveCurrent takes as "do not save".
QString LprPlayControl::ChooseFolder()
{
    if (m_chooseFolder)
        return m_chooseFolder();
    return QFileDialog::getExistingDirectory(
        this, Tr("K2056_SelectFilePath"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        QFileDialog::ShowDirsOnly);
}

void LprPlayControl::SaveCurrent()
{
    if (!m_record)
        return;
    const QString folder = ChooseFolder();
    if (folder.isEmpty())
        return;
    // Video is saved by a download of the clip's span, made from the record alone, so the clip
    // need not have been found or played.
    if (m_mode != 0) {
        RefPtr<IVMSEvent> event(MakeClipEvent());
        if (!event)
            return;
        auto* download = new EventVideoDownload2(event.get(), DevicesStatusServices::Server());
        download->SetSavePath(folder);
        download->Execute();
        download->Release();
        return;
    }
    const QString path =
        LprDetailRules::PictureFileName(folder, m_record->channel, m_record->captured, m_record->plateNumber);
    // The path is empty when the name would leave the chosen folder; nothing is written then.
    if (path.isEmpty())
        return;
    const QByteArray scene = m_record->SceneBytes();
    const OutsidePicture::Header header = OutsidePicture::Inspect(scene);
    if (header.verdict != OutsidePicture::Verdict::Ok)
        return;
    // a JPEG is kept as the camera sent it; another picture is decoded and written as JPEG off the GUI thread
    if (header.format == "jpeg") {
        QFile file(path);
        // Reported as saved only if the file opened and took every byte; a short write gives no
        // notice.
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(scene) == scene.size())
            Saved(path, folder);
        return;
    }
    // Works on copies of the bytes and the path, so a change of record does not disturb it. Here
    // the picture is decoded without the screen limit used for display. A failed save returns a
    // null image, which tells the second function to show no notice.
    m_saveLoader->Run(
        [scene, path] {
            const QImage picture = OutsidePicture::Decode(scene);
            return picture.save(path, "JPEG") ? picture : QImage();
        },
        [this, path, folder](const QImage& picture) {
            if (!picture.isNull())
                Saved(path, folder);
        });
}

// m_lastSaved keeps the full file path, while the notice names only the folder.
void LprPlayControl::Saved(const QString& path, const QString& folder)
{
    m_lastSaved = path;
    ZODUD::NotifierManager::instance().notify(Tr("K4602_LbTitle"),
                                              QStringLiteral("%1: %2").arg(Tr("K6485_Filepath"), folder), 0,
                                              QStringLiteral("#"));
}

// Only a window can fill the screen, so the picture is first turned from a child into a frameless
// dialog. Changing the flags hides it, so the show call has to come last. The flag set between
// them makes the next double click or Escape leave full screen.
void LprPlayControl::ShowFullScreen()
{
    if (m_mode == 0) {
        m_picture->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        m_picture->SetFullScreenShown(true);
        m_picture->showFullScreen();
    } else {
        m_player->FullScreen();
    }
    emit sigShowOrHideWnd(false);
}

// Qt::SubWindow makes the picture a child of its page again, and showNormal undoes the hiding
// caused by the flag change. The dialog is then shown through the signal.
void LprPlayControl::ExitFullScreen()
{
    if (m_mode == 0) {
        m_picture->setWindowFlags(Qt::SubWindow);
        m_picture->SetFullScreenShown(false);
        m_picture->showNormal();
    } else {
        m_player->ExitFullScreen();
    }
    emit sigShowOrHideWnd(true);
}

// Without this a style sheet's background would not be drawn on this QWidget subclass.
void LprPlayControl::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
