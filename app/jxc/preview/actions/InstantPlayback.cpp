#include "preview/actions/InstantPlayback.h"

#include "preview/PagePreview.h"
#include "preview/actions/ActionRights.h"
#include "preview/actions/WindowMenu.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/media/MediaLocators.h"
#include "cell/media/PlayerWrappers.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCRecordServer.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/MultiMessageBox.h"
#include "VAZavu/JXMediaSearch.h"
#include "VAZavu/JXPlayerRecord.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int kChannelsPerMask = 64;
constexpr int kCuidLength = 19;
constexpr int kFailureLevel = 1;
// Cloud devices logged in through their account: their files' addresses need no credentials of ours.
constexpr int kCloudLoginByAccount = 4;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// The name a live window shows for its channel (empty for a window of another kind). The failure notice
// names it rather than the group's item at position "channel index - 1": the device's channel number is no
// position in the group, so that item is another channel whenever the group does not list the device's
// channels from the first in their order.
QString CellName(ZODUD::VideoGrid* window)
{
    PreviewCell* cell = PreviewCell::Of(window);
    return cell ? cell->GetPreviewCtrl()->GetCellName(0) : QString();
}
} // namespace

InstantPlayback::InstantPlayback(PagePreview* page, WindowMenu* menu)
    : QObject(page), m_page(page), m_menu(menu)
{
}

InstantPlayback::~InstantPlayback()
{
    if (m_task)
        JXPlayerTaskDelete(m_task);
}

void InstantPlayback::FillParam(IJXFSSearchParam* param, int channelIndex, const CJXTime& end, int seconds)
{
    CJXTime start = end;
    start -= seconds;
    param->SetTimeS(start);
    param->SetTimeE(end);
    param->SetStreamType(kStreamType);
    param->SetRecordType(kRecordTypes);
    using Setter = int (IJXFSSearchParam::*)(int, uint64_t);
    static constexpr Setter kWords[] = {
        &IJXFSSearchParam::SetChannelMask, &IJXFSSearchParam::SetChannelMaskEx128,
        &IJXFSSearchParam::SetChannelMaskEx192, &IJXFSSearchParam::SetChannelMaskEx256};
    // channels above the last word's search none
    const int word = channelIndex >= 1 ? (channelIndex - 1) / kChannelsPerMask : -1;
    for (int i = 0; i < IJXFSSearchParam::kMaskWords; ++i) {
        const uint64_t mask = i == word ? uint64_t(1) << ((channelIndex - 1) % kChannelsPerMask) : 0;
        (param->*kWords[i])(kStreamType, mask);
    }
}

int InstantPlayback::Search(const Target& target, CJXFileDescList* files)
{
    CJXTime now;
    now.FillCurrentTime();
    IJXFSSearchParam param(1);
    FillParam(&param, target.channelIndex, now, target.seconds);
    files->RemoveAll();
    int rc = JXMediaSearch(target.deviceUrl.constData(), &param, files, 0, target.key.constData(),
                           target.key.constData());
    if (rc != 0 && !target.serverUrl.isEmpty()) {
        param.AddCUID(target.cuid.constData());
        files->RemoveAll();
        rc = JXMediaSearch(target.serverUrl.constData(), &param, files, 0, "", "");
    }
    AddCredentials(files, target.credentials);
    return rc;
}

InstantPlayback::FileCredentials InstantPlayback::CredentialsOf(const IVMSDataDEV& device)
{
    FileCredentials credentials;
    credentials.user = device.GetUser();
    if (!device.GetSubDevPwd().isEmpty()) {
        credentials.perChannel = true;
        for (int channel = 1; channel <= device.GetChanNumber(); ++channel) {
            QString password;
            if (device.CheckSubDevList(channel, password, 0) && !password.isEmpty())
                credentials.channelPasswords.insert(channel, password);
        }
    } else if (device.GetCloud() != 0 && device.GetCloudLoginType() != kCloudLoginByAccount) {
        credentials.whole = true;
        credentials.password = device.GetPwd();
    }
    return credentials;
}

void InstantPlayback::AddCredentials(CJXFileDescList* files, const FileCredentials& credentials)
{
    if (!files || (!credentials.perChannel && !credentials.whole))
        return;
    for (CJXFileDesc* file : *files) {
        // a file of a channel without a sub-device password keeps its address
        const QString password = credentials.perChannel
                                     ? credentials.channelPasswords.value(file->GetChannelNum() + 1)
                                     : credentials.password;
        if (credentials.perChannel && password.isEmpty())
            continue;
        const QString address = QString::fromUtf8(file->GetUri().ToByteArray());
        const QString authenticated = AddCloudAuthentication(address, credentials.user, password);
        if (authenticated != address)
            file->SetUri(authenticated);
    }
}

void InstantPlayback::Offer(ZODUD::VideoGrid* window)
{
    if (!window)
        return;
    // an answer for a window the tool bar left while it shows elsewhere
    SubWinToolbar* bar = m_page->GetToolBar();
    if (bar->GetAttachedWindow() != window && bar->isVisible())
        return;
    auto* strip = qobject_cast<InstantPlayCtrlBar*>(window->GetInstantBar());
    if (window->IsPlayback() && strip) {
        strip->OnClose();
        return;
    }
    m_page->GetVideoPanel()->SetCurrentGrid(window->Index());
    m_menu->InstantMenu()->popup(QCursor::pos());
}

void InstantPlayback::Choose(QAction* length)
{
    PreviewCell* window = PreviewCell::Of(m_page->GetVideoPanel()->GetCurrentVideoGrid());
    const IVMSDataPanelGrid* grid = window ? window->GetGridData() : nullptr;
    if (!length || !grid)
        return;
    if (!ActionRights::Allowed(WindowAction::InstantPlayback, window->Channel()))
        return;
    m_page->OnRecordSearch(window);
}

int InstantPlayback::StartSearch(ZODUD::VideoGrid* window)
{
    const IVMSDataPanelGrid* grid = window ? window->GetGridData() : nullptr;
    // with no length checked the search spans no time
    if (!grid)
        return -1;
    // the records are read here, on the GUI thread; the device is asked on the busy runner's thread
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    const int read = JXCGetDev(m_page->Server(), grid->GetDevID(), device.get());
    if (read != 0)
        return read;
    Target target;
    QString address;
    device->GetDeviceURL(address);
    target.deviceUrl = address.toUtf8();
    target.key = device->GetAccessKey().toUtf8();
    target.channelIndex = static_cast<int>(grid->GetChanIndex());
    target.seconds = m_menu->InstantSeconds();
    target.credentials = CredentialsOf(*device);
    CJXString server;
    if (JXCRECGetDeviceURL(m_page->Server(), grid->GetDevID(), server) == 0) {
        QString cuid;
        device->GetCUID(cuid, target.channelIndex);
        target.serverUrl = QByteArray(server.c_str());
        target.cuid = cuid.left(kCuidLength).toUtf8();
    }
    // each search fills a list of its own, which becomes the page's list when it answers: a second search
    // never writes into the files a replay is opening
    const auto files = std::make_shared<CJXFileDescList>(1);
    QPointer<ZODUD::VideoGrid> cell(window);
    QPointer<PagePreview> page(m_page);
    QPointer<InstantPlayback> self(this);
    const auto started = ZODUD::BusyLoading::Run(
        window, [target, files] { return Search(target, files.get()); },
        [cell, page, self, files](int code) {
            if (!cell || !page || !self)
                return;
            self->m_files = files;
            emit page->sigStopPreview(cell, code);
            // the replay starts once the window let go of its live video
            QTimer::singleShot(kReplayDelayMs, page, [cell, page, code] {
                if (cell)
                    emit page->sigInstantPlayback(cell, code, cell->IsFisheye(),
                                                  static_cast<uint>(cell->GetFisheyeDewarpMode()));
            });
        });
    return started ? 0 : -1;
}

void InstantPlayback::StopLive(ZODUD::VideoGrid* window, int code)
{
    if (!window || code != 0)
        return;
    window->StopPlay(true);
    window->SetErr(0);
    window->OnRefresh(false);
}

void InstantPlayback::Answer(ZODUD::VideoGrid* window, int code, bool fisheye, uint mode)
{
    if (!window)
        return;
    if (code != 0) {
        // the window keeps its live video; the operator hears which channel found nothing
        window->SetIsPlayback(false);
        ZODUD::MultiMessageBox::Notify(
            Tr("K2356_Fail"), Tr("K9534_InstantPlayback_failed").arg(CellName(window)), kFailureLevel);
        return;
    }
    const IVMSDataPanelGrid* grid = window->GetGridData();
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (!grid || !m_files || JXCGetDev(m_page->Server(), grid->GetDevID(), device.get()) != 0)
        return;
    JXPLAYER player = nullptr;
    if (OpenReplay(window, device->GetAccessKey().toUtf8(), &player) != 0) {
        // the window goes back to its live video rather than staying dark
        window->DelegatePainting(nullptr);
        window->SetIsPlayback(false);
        window->OnRefresh(true);
        return;
    }
    auto* bar = qobject_cast<InstantPlayCtrlBar*>(window->GetInstantBar());
    if (!bar) {
        bar = new InstantPlaybackControlBar(window);
        window->SetInstantBar(bar);
    }
    bar->StopPlayer();
    bar->SetFileList(*m_files);
    bar->SetPlayer(player);
    window->ShowInstantBar(true);
    if (fisheye)
        window->SetFisheyeDewarpMode(static_cast<int>(mode), player);
}

int InstantPlayback::OpenReplay(ZODUD::VideoGrid* window, const QByteArray& key, JXPLAYER* player)
{
    QWidget* surface = m_page->GetVideoPanel()->CreatePlayerWnd(window->Index());
    if (!surface)
        return -1;
    CJXTime start;
    start.FillCurrentTime();
    start -= m_menu->InstantSeconds();
    int rc = m_task ? 0 : JXPlayerTaskCreate(&m_task, kTaskMode);
    JXPLAYER created = nullptr;
    if (rc == 0)
        rc = JXPlayerCreate(&created, surface, m_task);
    if (rc != 0)
        return rc;
    if (window->IsFisheye())
        window->DelegatePainting(created);
    window->SetStop(false);
    window->SetIsPlayback(true);
    rc = JXPlayerOpenFile(created, m_files.get());
    if (rc == 0)
        rc = JXPlayerSetKey(created, key.constData(), key.constData(), key.constData());
    if (rc == 0)
        rc = JXPlayerStart(created);
    if (rc == 0)
        rc = JXPlayerSeekTime(created, start);
    if (rc == 0)
        rc = JXPlayerSetPlayBackMode(created, kForwards);
    if (rc != 0) {
        ::StopPlayer(&created);
        return rc;
    }
    *player = created;
    return 0;
}
