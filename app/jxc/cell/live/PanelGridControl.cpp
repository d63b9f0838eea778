#include "cell/live/PanelGridControl.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/task/AudioOwner.h"
#include "cell/video/CellResult.h"

#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/VMSDBG.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/JXCOptions.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/VMSTranslator.h"

#include <QAudioDeviceInfo>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {
constexpr uint32_t kLogMask = 0x7fff;
constexpr int kMillisecondsPerSecond = 1000;
// the settings page of the video options
constexpr uint32_t kVideoSettingsKind = 3;
// the packing length a snapshot's locator names (a picture has nothing to pack), and its folder's item
constexpr int kSnapshotPackSeconds = 900;
constexpr char kPathItem[] = "pathname=";

QString Tr(const char* key)
{
    return VMSTranslator::Text(QString::fromLatin1(key));
}

void ShowError(const char* text)
{
    ZODUD::MessageBox::Information(nullptr, Tr("K0804_Error"), Tr(text));
}

// "<what> <where>" in the library's information box, shown without waiting for the operator: a recording's
// stop tells it from inside the loops that close every window and from the page's destructor.
void ShowSaved(const char* what, const QString& where)
{
    auto* box = new ZODUD::MessageBox();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(Tr("K4602_LbTitle"));
    // a folder's name is shown as it is, never read as markup
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("%1 %2").arg(Tr(what), where));
    box->setStandardButtons(QMessageBox::Ok);
    box->setModal(false);
    box->show();
}

std::function<bool()>& AudioInputProbe()
{
    static std::function<bool()> probe;
    return probe;
}

PreviewActionCtrl* Ctrl(ZODUD::VideoGrid* window)
{
    PreviewCell* cell = PreviewCell::Of(window);
    return cell ? cell->GetPreviewCtrl() : nullptr;
}
} // namespace

PanelGridControl::PanelGridControl(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &PanelGridControl::OnContinuiusSnapshot);
    CopySeriesSettings();
    m_settingsListener = RefPtr<IJXCallback>(IJXCallback::Create(this, &PanelGridControl::OnSettingsChanged));
    ConfigChangedSignal().Attach(m_settingsListener.get());
}

PanelGridControl::~PanelGridControl()
{
    ConfigChangedSignal().Detach(m_settingsListener.get());
}

void PanelGridControl::CopySeriesSettings()
{
    const JXC::VideoOption& video = JXCConfiguration::GetJXCConfig()->GetVideoOption();
    m_interval = qMax(1, video.snapshotInterval);
    m_count = qMax(1, video.snapshotCount);
}

long PanelGridControl::OnSettingsChanged(uint32_t kind, intptr_t, IJXRef*, IJXRef*)
{
    if (kind == kVideoSettingsKind)
        CopySeriesSettings();
    return 0;
}

bool PanelGridControl::GetGridAndPlayer(ZODUD::VideoGrid* window, IVMSDataPanelGrid** grid,
                                        JXPlayerHandle** player)
{
    if (grid)
        *grid = nullptr;
    if (player)
        *player = nullptr;
    if (!window)
        return false;
    if (grid)
        *grid = window->GetGridData();
    // a replay the page started plays on its strip's player; the window's own replay on its controller's
    if (player) {
        const auto* bar = qobject_cast<const InstantPlayCtrlBar*>(window->GetInstantBar());
        *player = window->IsPlayback() && bar && bar->GetPlayer() ? bar->GetPlayer() : window->GetPlayer();
    }
    return true;
}

void PanelGridControl::ForgetListener(QWidget* window)
{
    if (window && DAVIrovude::GetListen().second == window)
        DAVIrovude::SetListen(QString(), nullptr);
}

void PanelGridControl::SetAudioInputProbe(std::function<bool()> probe)
{
    AudioInputProbe() = std::move(probe);
}

bool PanelGridControl::HasAudioInput()
{
    const bool present = AudioInputProbe()
                             ? AudioInputProbe()()
                             : !QAudioDeviceInfo::availableDevices(QAudio::AudioInput).isEmpty();
    if (!present)
        ShowError("K0803_OpenAudioCaptureFailed");
    return present;
}

bool PanelGridControl::DiskHasRoom()
{
    if (DAVIrovude::CheckDiskFreeSpace(DAVIrovude::GetRecordFolder(),
                                       DAVIrovude::getGBtoByte(kRecordSpaceGigabytes)))
        return true;
    ShowError("K0806_DiskFreeLittle");
    return false;
}

int PanelGridControl::SwitchRecord(ZODUD::VideoGrid* window, bool on)
{
    if (!on)
        return StopRecord(window, true, true);
    IVMSDataPanelGrid* grid = nullptr;
    GetGridAndPlayer(window, &grid, nullptr);
    if (!grid)
        return -1;
    if (!DiskHasRoom())
        return CELL_ERR_DISK_SPACE;
    // the start's own code, not 0 whatever it gave: a refused start would be told as a recording; the
    // button falls back on it
    return StartRecord(window);
}

int PanelGridControl::ResumeRecord(ZODUD::VideoGrid* window)
{
    IVMSDataPanelGrid* grid = nullptr;
    GetGridAndPlayer(window, &grid, nullptr);
    if (!grid)
        return -1;
    StopRecord(window, false, false);
    // a recording that cannot go on says so: the window does not show "recording" with nothing written
    if (!DiskHasRoom())
        return CELL_ERR_DISK_SPACE;
    return StartRecord(window);
}

int PanelGridControl::StartRecord(ZODUD::VideoGrid* window)
{
    IVMSDataPanelGrid* grid = nullptr;
    GetGridAndPlayer(window, &grid, nullptr);
    PreviewActionCtrl* ctrl = Ctrl(window);
    if (!grid || !ctrl)
        return -1;
    const int rc = ctrl->SetLocalRecord(true);
    VMSDBG_Printf_f(kLogMask, 1, "PanelGridControl::StartRecord", "window %d: %d", window->Index(), rc);
    window->GetGridData();
    return rc;
}

int PanelGridControl::StopRecord(ZODUD::VideoGrid* window, bool resetStatus, bool report)
{
    IVMSDataPanelGrid* grid = nullptr;
    GetGridAndPlayer(window, &grid, nullptr);
    PreviewActionCtrl* ctrl = Ctrl(window);
    if (!grid || !ctrl || ctrl->GetPreviewState()->recording == 0)
        return -1;
    const int rc = ctrl->SetLocalRecord(false);
    if (rc != CELL_OK)
        return rc;
    // the controller leaves the window idle either way; a quiet stop is followed by a new start at once
    Q_UNUSED(resetStatus);
    window->GetGridData();
    // the record path: the folder the recording's files went to
    const QString recorded = ctrl->GetRecordPath();
    if (report && !recorded.isEmpty())
        ShowSaved("K8666_RecordingFilesSavePath", QFileInfo(recorded).absolutePath());
    return rc;
}

int PanelGridControl::TakeSnapshot(ZODUD::VideoGrid* window, QString* path)
{
    if (path)
        path->clear();
    IVMSDataPanelGrid* grid = nullptr;
    JXPLAYER player = nullptr;
    GetGridAndPlayer(window, &grid, &player);
    if (!grid)
        return -1;
    const QString saveUrl = DAVIrovude::getSaveUrl(false, grid->GetDevID(), 0, kSnapshotPackSeconds, 0);
    const QString locator =
        saveUrl + QStringLiteral("&filename=") +
        DAVIrovude::getSaveFileName(grid->GetDevID(), grid->GetChanIndex(), grid->GetRealStream(),
                                    QDateTime::currentDateTime(), false, false, true);
    if (!player)
        return -1;
    // the locator goes as it is (UTF-8), not through 512 bytes of the local code page, which would cut a
    // long folder and write the picture elsewhere or lose it
    const bool bmp = locator.contains(QLatin1String("&format=bmp"));
    QDir().mkpath(saveUrl.mid(saveUrl.indexOf(QLatin1String(kPathItem)) + int(qstrlen(kPathItem))));
    QString saved;
    const int rc = JXPlayerSnapshot(player, 0, locator.toUtf8().constData(), &saved,
                                    bmp ? kSnapshotFlagsBmp : kSnapshotFlagsJpg);
    if (rc != 0)
        return rc;
    m_lastSnapshot = saved;
    if (path)
        *path = saved;
    // a fisheye window keeps its dewarped views beside the plain picture
    if (window->IsFisheye())
        window->SnapShotFisheyeView(saved, bmp);
    return rc;
}

int PanelGridControl::CaptureAndShow(ZODUD::VideoGrid* window)
{
    QString path;
    const int rc = TakeSnapshot(window, &path);
    if (rc != 0) {
        ShowError("K0805_CaptureFailed");
        return rc;
    }
    if (path.isEmpty())
        return rc;
    QTimer::singleShot(kShowDelayMs, this, [path] {
        ShowSaved("K8665_PictureSavePath", QFileInfo(path).absolutePath());
        // the desktop's own viewer (never a shell) opens the picture beside the message
        DesktopOpener::OpenLocal(path);
    });
    return rc;
}

bool PanelGridControl::IsInSeries(ZODUD::VideoGrid* window) const
{
    for (const QPointer<ZODUD::VideoGrid>& listed : m_windows) {
        if (listed == window)
            return true;
    }
    return false;
}

void PanelGridControl::StartContinuousSnapshot(ZODUD::VideoGrid* window)
{
    if (!window || IsInSeries(window))
        return;
    m_windows.append(window);
    m_counts.append(0);
    if (m_timer->isActive())
        return;
    OnContinuiusSnapshot();
    // a series finished at once by its first pass leaves the timer off
    if (!m_windows.isEmpty())
        m_timer->start(m_interval * kMillisecondsPerSecond);
}

void PanelGridControl::DropWindow(ZODUD::VideoGrid* window)
{
    for (int i = m_windows.size() - 1; i >= 0; --i) {
        if (m_windows[i] == window || !m_windows[i]) {
            m_windows.removeAt(i);
            m_counts.removeAt(i);
        }
    }
    if (m_windows.isEmpty())
        m_timer->stop();
}

void PanelGridControl::OnContinuiusSnapshot()
{
    const int wanted = m_count;
    for (int i = 0; i < m_windows.size(); ++i) {
        ZODUD::VideoGrid* window = m_windows[i];
        if (!window || m_counts[i] >= wanted)
            continue;
        QString path;
        if (TakeSnapshot(window, &path) == 0 && !path.isEmpty() && ++m_counts[i] >= wanted)
            ShowSaved("K8665_PictureSavePath", QFileInfo(path).absolutePath());
    }
    // a window that went can take no more pictures; the series ends once every other one has its own
    DropWindow(nullptr);
    for (int taken : qAsConst(m_counts)) {
        if (taken < wanted)
            return;
    }
    m_windows.clear();
    m_counts.clear();
    m_timer->stop();
}

int PanelGridControl::SwitchListen(ZODUD::VideoGrid* window, bool on)
{
    IVMSDataPanelGrid* grid = nullptr;
    JXPlayerHandle* player = nullptr;
    GetGridAndPlayer(window, &grid, &player);
    PreviewActionCtrl* ctrl = Ctrl(window);
    if (!grid || !ctrl)
        return -1;
    if (on && (!DAVIrovude::GetTalkUrl().first.isEmpty() || AudioOwner::Instance().IsTalkTaken())) {
        ZODUD::MessageBox::Information(nullptr, Tr("K4602_LbTitle"), Tr("K6873_OpenAudioFail"));
        return -1;
    }
    if (!player)
        return -1;
    if (on) {
        // listening moves: the window that listens now lets go first
        auto* listening = qobject_cast<PreviewCell*>(DAVIrovude::GetListen().second);
        if (listening && listening != window)
            SwitchListen(listening, false);
    }
    const int rc = ctrl->SetAudioEnabled(on);
    if (rc == CELL_OK) {
        if (on)
            DAVIrovude::SetListen(QStringLiteral("%1-%2").arg(grid->GetDevID()).arg(grid->GetChanIndex()),
                                  window);
        else
            ForgetListener(window);
    }
    window->GetGridData();
    return rc;
}

int PanelGridControl::SetZoom(ZODUD::VideoGrid* window, bool on)
{
    IVMSDataPanelGrid* grid = nullptr;
    GetGridAndPlayer(window, &grid, nullptr);
    if (!grid)
        return -1;
    window->SetZoomState(on);
    grid->SetZoomIn(on);
    return 0;
}

int PanelGridControl::CloseWindow(ZODUD::VideoGrid* window, bool flag)
{
    IVMSDataPanelGrid* grid = nullptr;
    GetGridAndPlayer(window, &grid, nullptr);
    if (!grid)
        return -1;
    StopRecord(window, true, true);
    SwitchListen(window, false);
    SetZoom(window, false);
    DropWindow(window);
    // the window's panel closes it; a window out of any panel closes by itself
    if (ZODUD::VideoPanel* panel = window->GetPanel())
        return panel->CloseGrid(window, flag);
    if (PreviewCell* cell = PreviewCell::Of(window))
        cell->CloseCell();
    return 0;
}
