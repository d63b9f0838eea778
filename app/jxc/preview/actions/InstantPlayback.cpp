#include "preview/actions/InstantPlayback.h"

#include "preview/PagePreview.h"
#include "preview/actions/ActionRights.h"
#include "preview/actions/WindowMenu.h"

#include "cell/live/PreviewActionCtrl.h"
#include "cell/live/PreviewCell.h"
#include "cell/live/PreviewCellPanel.h"
#include "cell/live/bars/InstantPlayCtrlBar.h"
#include "cell/live/bars/SubWinToolbar.h"
#include "cell/notice/OperationNotices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCRecordServer.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXTime.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/BusyLoading.h"
#include "VAZavu/JXMediaSearch.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

namespace {
constexpr int kChannelsPerMask = 64;
constexpr int kCuidLength = 19;
} // namespace

InstantPlayback::InstantPlayback(PagePreview* page, WindowMenu* menu)
    : QObject(page), m_page(page), m_menu(menu)
{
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
    return rc;
}

void InstantPlayback::Offer(PreviewCell* window)
{
    if (!window)
        return;
    // an answer for a window the tool bar left while it shows elsewhere
    SubWinToolbar* bar = m_page->GetToolBar();
    if (bar->GetAttachedWindow() != window && bar->isVisible())
        return;
    if (window->IsPlayback() && window->InstantBar()) {
        window->InstantBar()->OnClose();
        return;
    }
    m_page->GetVideoPanel()->SetCurrentGrid(window->Index());
    m_menu->InstantMenu()->popup(QCursor::pos());
}

void InstantPlayback::Choose(QAction* length)
{
    PreviewCell* window = m_page->GetVideoPanel()->GetCurrentVideoGrid();
    const IVMSDataPanelGrid* grid = window ? window->GetGridData() : nullptr;
    if (!length || !grid)
        return;
    if (!ActionRights::Allowed(WindowAction::InstantPlayback, window->Channel()))
        return;
    m_page->OnRecordSearch(window);
}

int InstantPlayback::StartSearch(PreviewCell* window)
{
    const IVMSDataPanelGrid* grid = window ? window->GetGridData() : nullptr;
    if (!grid || m_menu->InstantSeconds() <= 0)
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
    CJXString server;
    if (JXCRECGetDeviceURL(m_page->Server(), grid->GetDevID(), server) == 0) {
        QString cuid;
        device->GetCUID(cuid, target.channelIndex);
        target.serverUrl = QByteArray(server.c_str());
        target.cuid = cuid.left(kCuidLength).toUtf8();
    }
    QPointer<PreviewCell> cell(window);
    QPointer<PagePreview> page(m_page);
    const auto started = ZODUD::BusyLoading::Run(
        window,
        [target] {
            CJXFileDescList files(1);
            return Search(target, &files);
        },
        [cell, page](int code) {
            if (!cell || !page)
                return;
            emit page->sigStopPreview(cell, code);
            emit page->sigInstantPlayback(cell, code, cell->IsFisheye(),
                                          static_cast<uint>(cell->GetFisheyeDewarpMode()));
        });
    return started ? 0 : -1;
}

void InstantPlayback::Answer(PreviewCell* window, int code)
{
    if (!window)
        return;
    if (code != 0) {
        // the window keeps its live video; the operator hears which channel found nothing
        NotifyInstantPlaybackFailed(true, window->GetPreviewCtrl()->GetCellName(0));
        return;
    }
    window->InstantPlay(m_menu->InstantType());
}
