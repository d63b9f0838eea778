// Clips cut from the current window's recordings into the download service, and local record files
// played in the current window.
#include "playback/classic/page/PagePlayback.h"

#include "playback/classic/engine/CDisplayManager.h"
#include "playback/classic/engine/VMSDataPBGrid.h"
#include "playback/classic/page/ClassicPageRules.h"
#include "playback/classic/page/PageText.h"
#include "playback/classic/panel/VideoPanelPlayback.h"
#include "playback/classic/search/RecordSearchManager.h"
#include "playback/classic/search/SearchManager.h"

#include "base/DevicesStatusServices.h"
#include "download/DownloadRecManager.h"
#include "download/RecordClipDialog.h"

#include "ui_PagePlayback.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCRecordServer.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRPItem.h"
#include "Dovrel/VMSDBG.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"
#include "VAZavu/JXMediaSearch.h"

#include <QDir>

using namespace ClassicPageText;

namespace {
constexpr int kMaskBits = 64;
constexpr int kAllRecordTypes = 0xFFFF;
} // namespace

void PagePlayback::on_m_btnRecord_clicked()
{
    if (m_ui->m_btnRecord->isChecked()) {
        m_displayManager->setClipStartPos();
        return;
    }
    m_displayManager->setClipEndPos();
    CutRecord();
}

void PagePlayback::on_m_btnRecord_2_clicked()
{
    if (m_ui->m_btnRecord_2->isChecked())
        m_displayManager->setClipStartPos();
    else
        m_displayManager->setClipEndPos();
}

void PagePlayback::CutRecord()
{
    CJXTime* start = m_displayManager->GetClipStart();
    CJXTime* end = m_displayManager->GetClipEnd();
    if (!start || !end || start->IsEmpty() || end->IsEmpty())
        return;
    if (*start == *end) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K3590_CutTimesInvalid"));
        return;
    }
    VMSDataPBGrid* record = m_displayManager->GetWindowData(m_curWnd);
    if (!record)
        return;
    __AolAct act;
    act.flag = true;
    act.id = static_cast<int>(record->GetChanID());
    act.groupId = static_cast<int>(record->GetGroupID());
    act.kind = 0;
    if (!ZODUD::VMSPermWidget::VerifyUserPermission(kClipRight, act)) {
        Notify(QStringLiteral("K2356_Fail"), Tr("K4755_ErrNoPri"));
        return;
    }
    RecordClipDialog dialog(nullptr, RecordClipDialog::ModeCut);
    const bool ordered = *start < *end;
    m_clipRange.SetClipStart(ordered ? *start : *end);
    m_clipRange.SetClipEnd(ordered ? *end : *start);
    dialog.SetTimeRange(&m_clipRange);
    dialog.InitClipInfo();
    if (dialog.exec(ZODUD::ShowModalApp) != 1)
        return;
    const int deviceId = static_cast<int>(record->GetDevID());
    const int channelIndex = record->GetChanIndex();
    const QByteArray key = GetWindowAccessKey(m_displayManager, m_curWnd);
    CJXFileDescList found;
    getCutFileList(m_curWnd, &found);
    // the recordings cut to the clip: the download fetches the clip, not the whole files around it
    CJXFileDescList files;
    files.AddClipped(found, m_clipRange.GetClipStart(), m_clipRange.GetClipEnd());
    if (files.IsEmpty()) {
        // nothing recorded in the range: no empty task is queued
        Notify(QStringLiteral("K4602_LbTitle"), Tr("K3585_NoRecord"));
        return;
    }
    const int format = dialog.GetFileFormat();
    m_downloadManager = DownloadRecManager::GetInstance();
    m_downloadManager->AddTask(&files, deviceId, channelIndex, format, 1);
    QString folder =
        ClassicPageRules::ClipFolder(JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder);
    QDir().mkpath(folder);
    const QByteArray locator = ClassicPageRules::ClipLocator(format, folder);
    if (!m_downloadManager->IsDownloading()) {
        if (m_downloadManager->StartDown(deviceId, channelIndex, locator.constData(), key.constData(), "") <
            0) {
            ZODUD::MessageBox::Warning(this, QString(), Tr("K3522_MsgDownloadFileErr"));
            return;
        }
    }
    emit signalDownLoadStar(deviceId, static_cast<uint>(channelIndex), locator.constData(), key.constData());
}

int PagePlayback::getCutFileList(int wnd, CJXFileDescList* list)
{
    RecordSearchManager* manager = m_searchManager->GetWindowManager(wnd);
    auto* channel = manager ? dynamic_cast<IVMSDataGRPItem*>(manager->GetFirstChannel()) : nullptr;
    if (!channel)
        return -1;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    if (JXCGetDev(DevicesStatusServices::Server(), channel->GetDevId(), device.get()) != 0)
        return -1;
    IJXFSSearchParam param(1);
    param.SetMediaType(1);
    param.SetTimeS(m_clipRange.GetClipStart());
    param.SetTimeE(m_clipRange.GetClipEnd());
    const int stream = std::max(0, manager->GetStream() - 1);
    param.SetStreamType(stream);
    param.SetRecordType(kAllRecordTypes);
    param.SetChannelMask(stream, uint64_t(1) << ((channel->GetChnIndex() - 1 + kMaskBits) % kMaskBits));
    const QByteArray key = device->GetAccessKey().toUtf8();
    QString url;
    if (manager->GetLocation() == RecordSearchManager::kRecordServers) {
        CJXString serverUrl;
        if (JXCRECGetDeviceURL(DevicesStatusServices::Server(), channel->GetDevId(), serverUrl) != 0)
            return -1;
        url = serverUrl.ToQString();
    } else if (!device->GetDeviceURL(url) || url.isEmpty()) {
        return -1;
    }
    return JXMediaSearch(url.toUtf8().constData(), &param, list, 0, key.constData(), key.constData());
}

// ---- Local files ---------------------------------------------------------------------------------------

void PagePlayback::on_m_btnOpenFile_clicked()
{
    const int wnd = std::max(0, m_displayManager->GetCurrentWindow());
    QString folder = JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder;
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    const QString path = m_fileAsker ? m_fileAsker(this, folder) : QString();
    if (path.isEmpty())
        return;
    close(wnd, true);
    const QByteArray locator = ClassicPageRules::LocalFileLocator(path);
    int result = -1;
    if (!locator.isEmpty()) {
        auto* files = new CJXFileDescList();
        CJXFileDesc file;
        file.SetUri(locator.constData());
        files->AddCopy(file);
        m_displayManager->SetWindowFiles(wnd, files);
        result = m_displayManager->PlayFiles(wnd, nullptr, true, false, nullptr);
    }
    if (result != 0) {
        VMSDBG_Printf_f(0x7fff, 1, "PagePlayback::on_m_btnOpenFile_clicked", "open failed: %d", result);
        ZODUD::MessageBox::Warning(this, QString(), Tr("K4757_OpenFileFailed"));
        return;
    }
    RefreshWindowControls();
}

void PagePlayback::on_m_sliderDlg_sliderMoved(int position)
{
    SeekLocalFile(position);
}

void PagePlayback::ShowPlayTime(qint64 playedMs, qint64 totalMs)
{
    m_ui->label_localtime->setText(
        ClassicPageRules::PlayTimeLabel(playedMs, totalMs, m_curTimeColor, m_totalTimeColor));
}
