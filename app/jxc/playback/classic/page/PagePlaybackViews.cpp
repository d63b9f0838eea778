// View events of the page, the layout of its video area, full screen, snapshots, the fisheye picker and
// the embedded settings.
#include "playback/classic/page/PagePlayback.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/page/ClassicPageRules.h"
#include "playback/classic/page/FullScreenToolbar.h"
#include "playback/classic/page/PageText.h"
#include "playback/classic/page/TimeBar2.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/panel/PlaybackFisheye.h"
#include "playback/classic/panel/RecordSearch.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"

#include "settings/config/SysConfig.h"
#include "settings/config/SysConfigPage.h"

#include "ui_PagePlayback.h"

#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/VMSDBG.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/FisheyeWnd.h"
#include "Plimsa/FrameLessTitleBar.h"
#include "Plimsa/HelperContainer.h"
#include "Plimsa/HelperWidget.h"
#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/VideoGrid.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

using namespace ClassicPageText;

namespace {
constexpr int kShowRelayoutPx = 3; // the video area shrinks by this and grows back when the page shows

// The playback settings page inside the embedded settings frame.
SysConfigPage* PlaybackSettingsPage(SysConfig* frame)
{
    // A null frame is a normal case: the settings button can ask before InitSettingsPanel has
    // built the frame. Callers get null both then and when no playback page exists, and must test
    // for it.
    if (!frame)
        return nullptr;
    // findChildren searches the whole tree below the frame, so the page is found however deep the
    // frame nests it. The first one of the playback kind wins.
    for (SysConfigPage* page : frame->findChildren<SysConfigPage*>()) {
        if (page->GetKind() == SysConfigPage::KindPlayback)
            return page;
    }
    return nullptr;
}

constexpr uint32_t kLogMask = 0x7fff;
constexpr int kSettingsWidth = 420;
constexpr int kConfigHideSize = 16;
constexpr int kPlaybackSettingsKind = 2;
// The two codes go to Snapshot and must agree with the format word in the locator: 3 goes with
// jpg, 35 with bmp.
constexpr int kJpegCode = 3;
constexpr int kBmpCode = 35;
// Counted in UTF-8 bytes, not characters: a 300-byte name keeps its first 255 bytes.
constexpr int kMaxLocatorPart = 255;
constexpr int kFisheyePickerLeft = 100;
constexpr int kFisheyePickerAbove = 3;
} // namespace

// Turns clicks on the watched sliders into jumps to the clicked place, and keeps the panel and the
// fisheye picker in step with the video area. Nothing is consumed here: after its own handling,
// each event still goes on to the base class, whose answer is returned.
bool PagePlayback::eventFilter(QObject* watched, QEvent* event)
{
    const bool leftPress = event->type() == QEvent::MouseButtonPress &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    // The enabled state of m_sliderVoice decides for both sliders, as they show one and the same
    // volume.
    if ((watched == m_ui->m_sliderVoice || watched == m_ui->m_sliderVoice1) && leftPress &&
        m_ui->m_sliderVoice->isEnabled()) {
        auto* slider = static_cast<QSlider*>(watched);
        const int value =
            ClassicPageRules::VolumeFromClick(static_cast<QMouseEvent*>(event)->pos().x(), slider->width());
        // Both sliders take the value whichever was clicked. showEvent later reads the volume back
        // from m_sliderVoice1, so leaving one behind would bring back an old volume.
        m_ui->m_sliderVoice->setValue(value);
        m_ui->m_sliderVoice1->setValue(value);
        SetVolume(value);
    } else if (watched == m_ui->m_sliderDlg && leftPress && m_ui->m_sliderDlg->isEnabled()) {
        // At least 1, since the width is a divisor below. A click at x = 50 on a slider 200 wide
        // gives a quarter of kSliderScale.
        const int width = std::max(1, m_ui->m_sliderDlg->width());
        const int value =
            static_cast<QMouseEvent*>(event)->pos().x() * ClassicPageRules::kSliderScale / width;
        m_ui->m_sliderDlg->setValue(value);
        VMSDBG_Printf_f(kLogMask, 2, "PagePlayback::eventFilter", "QEvent::MouseButtonPress : %d", value);
        SeekLocalFile(value);
    } else if (watched == m_ui->videoWindowCtrl) {
        if (event->type() == QEvent::Resize && m_videoPanel)
            m_videoPanel->resize(m_ui->videoWindowCtrl->size());
        else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            ExitPanelFullScreen();
    }
    // Outside the chain above, so it also runs for events already handled there: a press of any
    // mouse button on a watched object, or its resize, closes the picker. The picker is placed
    // once when it opens and would not follow the button.
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Resize) && m_fisheyeWnd)
        m_fisheyeWnd->hide();
    return ZODUD::PageBase::eventFilter(watched, event);
}

void PagePlayback::resizeEvent(QResizeEvent* event)
{
    ZODUD::PageBase::resizeEvent(event);
    LayoutVideoArea();
}

void PagePlayback::showEvent(QShowEvent* event)
{
    ZODUD::PageBase::showEvent(event);
    // A negative index means there is no current window. If the window was being listened to,
    // listening starts again with the volume the slider shows now.
    const int wnd = m_displayManager->GetCurrentWindow();
    if (wnd >= 0 && m_displayManager->IsListening(wnd))
        m_displayManager->StartListen(wnd, ClassicPageRules::EngineVolume(m_ui->m_sliderVoice1->value()),
                                      false);
    // the video area a little smaller and back: it lays its windows out again
    QWidget* area = m_ui->videoWindowCtrl;
    const QSize size = area->size();
    // Two real changes of size are needed, because Qt sends no resize event for a size the widget
    // already has. An area of 800 x 600 goes to 797 x 597 and back.
    area->resize(size - QSize(kShowRelayoutPx, kShowRelayoutPx));
    area->resize(size);
}

void PagePlayback::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        InitToolTips();
    ZODUD::PageBase::changeEvent(event);
}

// Fits the controls below the video to the source and the tab. Both m_panelSource and m_tab must
// be set before the call, as resetPanel does.
void PagePlayback::changePlayCtrlPanel()
{
    if (m_panelSource == kDeviceSource) {
        m_timeBar->ClearTime(-1);
        m_ui->button24H->setChecked(true);
        m_ui->stackedWidgetPlayCtrl->setCurrentIndex(0);
    } else {
        m_ui->stackedWidgetPlayCtrl->setCurrentIndex(1);
    }
    // These two tabs work on a temporary layout, so choosing a layout and switching between
    // synchronous and separate playback are not offered there.
    const bool single = m_tab == kEventTab || m_tab == kSmartTab;
    m_ui->m_btnSelectView->setVisible(!single);
    m_ui->m_btnAsyn->setVisible(!single);
    m_ui->m_btnSync->setVisible(!single);
    LayoutVideoArea();
}

// Places the video area inside its parent and sizes the panel to it. It depends only on the
// parent's rectangle, the tab and the full screen flag, so it can be called again after any change
// of these.
void PagePlayback::LayoutVideoArea()
{
    const QRect area = m_ui->videoWindowCtrlParent->rect();
    if (m_tab == kSmartTab) {
        // The smart tab keeps a column of kSmartColumnWidth free at the left; the video gets the
        // rest. A parent 1000 wide leaves 1000 minus that width.
        m_ui->videoWindowCtrl->setGeometry(kSmartColumnWidth, 0, area.width() - kSmartColumnWidth,
                                           area.height());
        ShowSmartTools(true);
        m_ui->m_btnZoom->hide();
    } else {
        m_ui->videoWindowCtrl->setGeometry(0, 0, area.width(), area.height());
        ShowSmartTools(false);
        m_ui->m_btnZoom->show();
    }
    m_ui->verticalLayoutWidget->setVisible(m_tab == kSmartTab);
    // In full screen the panel keeps the size it was given on entry; a page resize behind it must
    // not shrink it. The panel may also not exist yet on early resize events.
    if (m_videoPanel && !m_isFullScreen)
        m_videoPanel->resize(m_ui->videoWindowCtrl->size());
}

// Swaps two sets of buttons: when the smart tools are shown, the step and speed controls are
// hidden, and the other way round.
void PagePlayback::ShowSmartTools(bool show)
{
    for (QWidget* tool :
         {m_ui->m_btnSmartLine, m_ui->m_btnSmartArea, m_ui->m_btnSmartMotion, m_ui->m_btnSmartMotionFull,
          m_ui->m_btnSmartClear, m_ui->m_btnSmartSetting, m_ui->m_btnSmartSearch})
        tool->setVisible(show);
    for (QWidget* control : {m_ui->m_btnBackPlay, m_ui->m_btnNext, m_ui->m_btnFast, m_ui->m_btnSlower})
        control->setVisible(!show);
}

void PagePlayback::BtnHidePanelSRState(bool state)
{
    m_ui->hidePanelButtonSR->setIcon(QIcon(QPixmap(QLatin1String(state ? kRetractIcon : kExpandIcon))));
}

void PagePlayback::on_m_btnFullScreen_clicked()
{
    // A second entry would prepare the screens and change the window flags again, so it is
    // ignored.
    if (m_isFullScreen)
        return;
    if (IVMSScreenManager* screens = ZODUD::PageMainWindow::GetScreenMgr())
        screens->PrepareFullScreen();
    QWidget* area = m_ui->videoWindowCtrl;
    QScreen* screen = this->screen();
    // Window flags turn the area from a child of the page into a window of its own. Qt hides a
    // widget when its flags change, so showFullScreen has to come after this.
    area->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // on the page's own screen
    if (screen)
        area->setGeometry(screen->geometry());
    area->showFullScreen();
    // Set before ShowFullScreenToolbar, which returns at once while the flag is false.
    m_isFullScreen = true;
    // LayoutVideoArea leaves the panel alone from now on, so its full screen size is set here.
    m_videoPanel->resize(area->size());
    ShowFullScreenToolbar();
}

void PagePlayback::ShowFullScreenToolbar()
{
    if (!m_isFullScreen)
        return;
    QWidget* area = m_ui->videoWindowCtrl;
    // Set on each call, since ExitPanelFullScreen takes these flags away. The toolbar must be a
    // top-level window that stays on top, or the full screen area would cover it.
    m_fullScreenToolbar->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_fullScreenToolbar->setGeometry(
        QRect(area->mapToGlobal(QPoint(0, 0)), QSize(area->width(), FullScreenToolbar::kHeight)));
    m_fullScreenToolbar->show();
    m_fullScreenToolbar->raise();
}

void PagePlayback::onFullScreenToolBarMouseLeave()
{
    m_fullScreenToolbar->hide();
}

void PagePlayback::on_m_btnFullScreen1_clicked()
{
    on_m_btnFullScreen_clicked();
}

// Puts the area back into the page. It also works when full screen is not on, for instance when
// Escape is pressed in the normal view.
void PagePlayback::ExitPanelFullScreen()
{
    QWidget* area = m_ui->videoWindowCtrl;
    // Done on the first exit only; later exits find the layout in place. With zero margins the
    // panel then fills the area and follows its size.
    if (!area->layout()) {
        auto* box = new QHBoxLayout(area);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(m_videoPanel);
    }
    m_fullScreenToolbar->hide();
    m_fullScreenToolbar->setWindowFlags(Qt::SubWindow);
    // SubWindow makes the area a child of its parent again. The change of flags hides it, hence
    // the calls that show it afterwards.
    area->setWindowFlags(Qt::SubWindow);
    area->showNormal();
    area->show();
    // Cleared before LayoutVideoArea, which otherwise would not resize the panel.
    m_isFullScreen = false;
    LayoutVideoArea();
}

void PagePlayback::SwitchFullScreen()
{
    if (m_isFullScreen)
        ExitPanelFullScreen();
    else
        on_m_btnFullScreen_clicked();
}

// Whichever toolbar button is clicked, full screen ends; the arguments play no part.
void PagePlayback::onFullScreenTollBarBtnClicked(int, bool)
{
    ExitPanelFullScreen();
}

// ---- Snapshot ------------------------------------------------------------------------------------------

int PagePlayback::CaptureWindow()
{
    // Saves the current window's picture and returns 0, -1 when there is no channel or the
    // snapshot fails, or the code of GetPlaybackTime when no playback time can be read. Only a
    // failed snapshot shows a message.
    RecordSearchManager* manager = m_searchManager->GetWindowManager(m_curWnd);
    IVMSData* channel = manager ? manager->GetFirstChannel() : nullptr;
    if (!channel)
        return -1;
    CJXTime played;
    const int read = m_displayManager->GetPlaybackTime(m_curWnd, played);
    if (read != 0)
        return read;
    // A channel that is not a group item has no device id to give, so its folder is formed with 0.
    auto* item = dynamic_cast<IVMSDataGRPItem*>(channel);
    const uint32_t deviceId = item ? item->GetDevId() : 0;
    const QString folder =
        QDir(DAVIrovude::GetPictureFolder()).filePath(DAVIrovude::GetSnapshotPath(1, deviceId, 0));
    // The folder must exist before Snapshot writes into it; mkpath also creates missing parents
    // and accepts a folder already there.
    QDir().mkpath(folder);
    const bool bmp = JXCConfiguration::GetJXCConfig()->GetVideoOption().pictureFormat == 1;
    const QByteArray name = DAVIrovude::getSaveFileName(channel, played.ToQDateTime(), false, true, true)
                                .toUtf8()
                                .left(kMaxLocatorPart);
    const QByteArray locator = QByteArray("filew://local/type=pic&format=") + (bmp ? "bmp" : "jpg") +
                               "&pathname=" + folder.toUtf8().left(kMaxLocatorPart) + "&filename=" + name;
    // Filled in by Snapshot; the fisheye picture and the viewer below both work with this path.
    QString path;
    if (m_displayManager->Snapshot(m_curWnd, 0, locator.constData(), &path, bmp ? kBmpCode : kJpegCode) !=
        0) {
        QMessageBox::warning(this, QString(), Tr("K0805_CaptureFailed"), QMessageBox::Ok);
        return -1;
    }
    // With dewarping open, the panel is asked for its own view with the same path and format. This
    // comes before the opener, so that the viewer starts after it.
    if (PlaybackFisheye::IsFisheyePicture(m_displayManager->GetWindowPlayer(m_curWnd)) &&
        m_videoPanel->IsFisheyeDewarpOpen(m_curWnd))
        m_videoPanel->SnapShotFisheyeView(m_curWnd, path, bmp);
    // shown by the desktop's own viewer, never through a shell
    if (m_opener && !path.isEmpty())
        m_opener(path);
    return 0;
}

void PagePlayback::on_m_btnCapture_clicked()
{
    CaptureWindow();
}

// ---- Fisheye -------------------------------------------------------------------------------------------

void PagePlayback::OnFisheyeClicked()
{
    ZODUD::VideoGrid* grid = m_videoPanel->GetCurrentVideoGrid();
    if (!grid)
        return;
    if (!PlaybackFisheye::IsFisheyePicture(m_displayManager->GetWindowPlayer(grid->Index()))) {
        Notify(QStringLiteral("K4604_LbWarning"), Tr("K9167_FisheyeNote"));
        return;
    }
    // Made on first use and kept; the page is its parent and deletes it. Connecting inside this
    // block keeps each signal connected once.
    if (!m_fisheyeWnd) {
        m_fisheyeWnd = new ZODUD::FisheyeWnd(this);
        m_fisheyeWnd->setObjectName(QStringLiteral("classic_fisheye_picker"));
        m_fisheyeWnd->setWndFormat(1);
        m_fisheyeWnd->hide();
        connect(m_fisheyeWnd, &ZODUD::FisheyeWnd::menuHideSig, m_fisheyeWnd, &QWidget::hide);
        connect(m_fisheyeWnd, &ZODUD::FisheyeWnd::fisheyeSetSig, this,
                [this](uint mode) { onFisheyeModeSet(static_cast<int>(mode)); });
    }
    if (m_fisheyeWnd->isVisible()) {
        m_fisheyeWnd->hide();
        return;
    }
    // above the fisheye button, its left edge 100 pixels left of the button's
    const QPoint corner = m_ui->m_btnFisheye->mapTo(this, QPoint(0, 0));
    const QSize size = m_fisheyeWnd->sizeHint();
    const int bottom = corner.y() - kFisheyePickerAbove;
    m_fisheyeWnd->setGeometry(corner.x() - kFisheyePickerLeft, bottom - size.height(), size.width(),
                              size.height());
    // The picker is shared by all windows, so it is set to the mode of the current one each time
    // it opens.
    m_fisheyeWnd->setFisheyeModeView(static_cast<uint>(m_videoPanel->GetFisheyeDewarpMode(grid->Index())));
    m_fisheyeWnd->show();
    m_fisheyeWnd->raise();
}

// Expects to be called through a grid's signal: sender() tells which window changed. On a direct
// call there is no grid, and only the picker and the icon are reset.
void PagePlayback::onFisheyeChanged(bool isFisheye)
{
    if (m_fisheyeWnd) {
        m_fisheyeWnd->setFisheyeModeView(0);
        m_fisheyeWnd->hide();
    }
    if (!isFisheye) {
        if (auto* grid = qobject_cast<ZODUD::VideoGrid*>(sender()))
            m_videoPanel->ClearFisheyeView(grid->Index());
        m_ui->m_btnFisheye->setIcon(QIcon(QLatin1String(kFisheyeOffIcon)));
    }
}

// Sets the current window's fisheye mode and then brings the zoom and fisheye buttons in line with
// it. A negative mode changes nothing and only refreshes the buttons; onGridSelected passes -1 for
// that.
void PagePlayback::onFisheyeModeSet(int modeView)
{
    ZODUD::VideoGrid* grid = m_videoPanel->GetCurrentVideoGrid();
    if (!grid)
        return;
    const int wnd = grid->Index();
    if (modeView >= 0)
        m_videoPanel->SetFisheyeDewarpMode(wnd, modeView, m_displayManager->GetWindowPlayer(wnd));
    if (m_videoPanel->IsFisheyeDewarpOpen(wnd)) {
        // dewarped views take the picture: no digital zoom on them
        grid->SetZoomState(false);
        grid->SetZoomPlayer(m_displayManager->GetWindowPlayer(wnd));
        if (VMSDataPBGrid* record = m_displayManager->GetWindowData(wnd))
            record->SetZoomed(false);
        m_ui->m_btnZoom->setChecked(false);
        m_ui->m_btnZoom->setEnabled(false);
        m_ui->m_btnFisheye->setIcon(QIcon(QLatin1String(kFisheyeOnIcon)));
    } else {
        // Without a player there is no picture to zoom, so the button stays disabled on an empty
        // window.
        m_ui->m_btnZoom->setEnabled(m_displayManager->GetWindowPlayer(wnd) != nullptr);
        m_ui->m_btnFisheye->setIcon(QIcon(QLatin1String(kFisheyeOffIcon)));
    }
}

// ---- Embedded settings ---------------------------------------------------------------------------------

void PagePlayback::InitSettingsPanel()
{
    // The frame and its helper are tested separately, so a second call builds neither again and
    // adds no second connection or button.
    if (!m_sysConfig) {
        m_sysConfig = new SysConfig(nullptr);
        m_sysConfig->hide();
        m_sysConfig->HidePageList();
        m_sysConfig->ShowPageByKind(kPlaybackSettingsKind);
        m_sysConfig->setFixedWidth(kSettingsWidth);
        m_sysConfig->SetEmbeddedMargins();
        // A connection by name is checked only at run time: renaming the signal or the slot still
        // compiles, but the search location would no longer reach the settings page.
        if (SysConfigPage* playback = PlaybackSettingsPage(m_sysConfig))
            connect(Panel(), SIGNAL(searchLocationChanged(int)), playback, SLOT(setSearchLocation(int)));
        connect(m_sysConfig, &SysConfig::sigSave, this, &PagePlayback::OnConfigSave);
    }
    if (m_settingsHelper)
        return;
    m_settingsHelper = ZODUD::HelperWidget::RaiseHelper(this, m_sysConfig, false, Qt::WindowFlags(),
                                                        ZODUD::HelperContainer::DockRight, true);
    QPushButton* hide = m_configHideButton;
    hide->setFixedSize(kConfigHideSize, kConfigHideSize);
    hide->setToolTip(QStringLiteral("Hide"));
    hide->setToolTipDuration(kTipMs);
    m_settingsHelper->GetTitleBar()->AddButton(hide, Qt::AlignRight);
    connect(hide, &QPushButton::clicked, this, &PagePlayback::on_m_btnconfighide_clicked);
    // The helper starts out closed; on_m_btnSetting_clicked opens it.
    m_settingsHelper->hide();
    m_settingsHelper->Dismiss();
}

void PagePlayback::OnConfigSave()
{
    if (m_settingsHelper)
        m_settingsHelper->Dismiss();
}

void PagePlayback::on_m_btnSetting_clicked()
{
    // Reloaded before the panel opens, on every click, because the page is kept alive between
    // openings.
    if (SysConfigPage* playback = PlaybackSettingsPage(m_sysConfig))
        playback->Reload();
    if (m_settingsHelper)
        m_settingsHelper->Ajust2Fit(true);
}

void PagePlayback::on_m_btnconfighide_clicked()
{
    if (m_settingsHelper)
        m_settingsHelper->Dismiss();
}
