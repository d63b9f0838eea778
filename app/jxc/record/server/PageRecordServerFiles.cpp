// The record-file sub-page of the record-server dialog: search, playback and download.
#include "record/server/PageRecordServerConfig.h"

#include "ui_PageRecordServerConfig.h"

#include "download/DownloadRecManager.h"
#include "download/RecordClipDialog.h"
#include "download/RecordClipInfo.h"
#include "download/player/JXCPlayer.h"
#include "download/player/PlayerWidget.h"
#include "record/server/VMRModels.h"
#include "base/GroupRights.h"
#include "record/server/rules/VMRTableRules.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHNRec.h"
#include "Dovrel/IVMSDataUSR.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/CJXString.h"
#include "JXFSBase/CJXFileDesc.h"
#include "JXFSBase/CJXFileDescList.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "JXSRecord/JXSRecord.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/VMSPermWidget.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

namespace {
constexpr uint64_t kAllChannels = 0xFFFF;
constexpr int kMediaRecord = 1;
constexpr int kAllRecordTypes = 0xFFFF;
constexpr int kSearchKind = 1;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// Copies the calendar fields one by one as the edit shows them, with no time zone conversion;
// milliseconds are dropped, so 10:15:30.900 becomes 10:15:30.
CJXTime ToJXTime(const QDateTime& value)
{
    CJXTime time;
    time.SetYear(value.date().year());
    time.SetMonth(value.date().month());
    time.SetDay(value.date().day());
    time.SetHour(value.time().hour());
    time.SetMinute(value.time().minute());
    time.SetSecond(value.time().second());
    return time;
}

// The title is a translation key, while the text must already be translated. Callers here pass
// level 1 for failures and 0 for success.
void Notify(const char* title, const QString& text, int level)
{
    ZODUD::NotifierManager::instance().notify(Tr(title), text, level, QStringLiteral("#"));
}
} // namespace

// Reads the widgets, so it must run on the GUI thread. The chosen stream is used twice, for the
// channel mask and for the stream type, and the two have to agree.
void PageRecordServerConfig::FillSearchParam(IJXFSSearchParam* param) const
{
    const Ui::PageRecordServerConfig& ui = *m_ui;
    const int stream = ui.m_cmb_stream->currentData().toInt();
    param->SetTimeS(ToJXTime(ui.m_dateTimeEdit_stime->dateTime()));
    param->SetTimeE(ToJXTime(ui.m_dateTimeEdit_etime->dateTime()));
    param->SetChannelMask(stream, kAllChannels);
    param->SetMediaType(kMediaRecord);
    param->SetRecordType(kAllRecordTypes);
    param->SetStreamType(stream);
    const QString cuid = ui.m_cmb_cuid->currentText();
    // An empty box adds no CUID, which leaves the search without that filter.
    if (!cuid.isEmpty())
        param->AddCUID(cuid.toUtf8().constData());
}

// Clears the table at once, so old rows don't stand there during the search, then asks the record
// server on the busy runner. The second lambda stores the list and hands the code to
// OnSearchReturn, which fills the table.
void PageRecordServerConfig::OnRecordFileSearch()
{
    m_fileModel->Clear(true);
    // Filled here, before the task starts, since the task must not touch widgets; the shared
    // pointer keeps it alive until the task is done with it.
    auto param = std::make_shared<IJXFSSearchParam>(kSearchKind);
    FillSearchParam(param.get());
    CJXString url;
    const bool known = GetServerUrl(url) == 0;
    // The task captures its own copy of the address bytes and does not depend on the local url,
    // which is gone when this method returns.
    const QByteArray address(url.c_str());
    struct Files
    {
        int code = -1;
        RefPtr<IVMSList> list;
    };
    // the server's answer comes to the slot the search is known by
    ZODUD::BusyLoading::Run<Files>(
        this,
        [known, address, param]() {
            Files files;
            // Without an address no request is sent, and the initial code -1 reaches
            // OnSearchReturn like a failed search.
            if (!known)
                return files;
            IVMSList* list = nullptr;
            JXSRGetFileInfo(address.constData(), param.get(), &list, kJXSRTimeoutMs);
            files.list = RefPtr<IVMSList>(list);
            // The result is judged by the list, not by the call's return value: no list and an
            // empty list both give -1, one file or more gives 0.
            files.code = files.list && files.list->GetCount() > 0 ? 0 : -1;
            return files;
        },
        [this](Files files) {
            m_fileList = files.list;
            OnSearchReturn(files.code);
        });
}

// With a failed or empty search it returns early and the table stays as OnRecordFileSearch left
// it, cleared. After filling the model the page drops its own reference to the list.
void PageRecordServerConfig::OnSearchReturn(int code)
{
    if (code != 0 || !m_fileList)
        return;
    m_fileModel->Clear(true);
    m_fileModel->SetupModelData(m_fileList.get());
    m_fileList.reset();
}

// The player lives on the stack and exec blocks until its window closes, so playback ends with
// this call. A row without a record opens nothing.
void PageRecordServerConfig::OnPlayback(int row)
{
    IVMSData* file = m_fileModel->GetRowData(row);
    if (!file)
        return;
    JXCPlayer player(this);
    player.GetPlayerWidget()->SetPlayerMode(1);
    player.AddRecordServerFile(file);
    player.StartPlay();
    player.exec(ZODUD::ShowModalWindow);
}

// Finds the channel by two keys together, this record server's ID and the file's CUID, and returns
// the first setting that matches both. An empty CUID matches nothing, so a setting with an empty
// CUID can't be taken for the file's channel.
uint32_t PageRecordServerConfig::ChannelOfFile(const IJXRFileInfoAV& file) const
{
    if (!m_device)
        return 0;
    // The CUID is a fixed array that may be filled to its end without a terminator, so the length
    // is bounded by the array size.
    const QString cuid = QString::fromUtf8(file.GetInfo().cuid,
                                           int(qstrnlen(file.GetInfo().cuid, sizeof(file.GetInfo().cuid))));
    RefPtr<IVMSList> settings(IVMSList::CreateObject());
    // the store relates a setting to its camera, not to its record server: every setting, filtered here
    JXCGetVMSObjectAll(Server(), VMS_OBJ_CHN_REC, settings.get());
    for (int i = 0; i < settings->GetCount(); ++i) {
        const auto* setting = dynamic_cast<const IVMSDataCHNRec*>(settings->At(i));
        if (setting && setting->GetRecID() == m_device->GetID() && !cuid.isEmpty() &&
            setting->GetCUID() == cuid)
            return setting->GetChnID();
    }
    return 0;
}

bool PageRecordServerConfig::MayDownload(const IJXRFileInfoAV& file) const
{
    // a file whose channel this client does not know is downloaded by nobody but the super account
    if (GroupRights::HoldsOnChannel(GroupRights::kRightDownload, ChannelOfFile(file), Server()) ||
        ZODUD::VMSPermWidget::GetUserType() == USER_TYPE_SUPER)
        return true;
    Notify("K2356_Fail", Tr("K4755_ErrNoPri"), 1);
    return false;
}

// Works in steps that each end the download when they fail: the row's file, the right on its
// channel, the clip dialog, the folder, the queue and the start. Nothing is written or queued
// before the user confirms the dialog.
void PageRecordServerConfig::OnDownload(int row)
{
    m_downloader = DownloadRecManager::GetInstance();
    const auto* file = dynamic_cast<const IJXRFileInfoAV*>(m_fileModel->GetRowData(row));
    if (!file)
        return;
    if (!MayDownload(*file))
        return;
    CJXFileDescList files(1);
    auto* desc = new CJXFileDesc();
    desc->Setup(file->GetInfo());
    desc->SetUri(file->GetURI());
    desc->SetFileName(file->GetFileName());
    files.Add(desc);

    RecordClipInfo clip;
    RecordClipDialog dialog(nullptr, RecordClipDialog::ModeDownload);
    dialog.SetTimeRange(&clip);
    dialog.InitClipInfo();
    if (dialog.exec(ZODUD::ShowModalApp) != 1)
        return;
    // The same format goes to the queued task and to the locator below, so both describe one kind
    // of output.
    const int format = dialog.GetFileFormat();

    // The folder comes first: a task is queued only where it can be written.
    const QString folder = VMRTableRules::DownloadFolder(
        JXCConfiguration::GetJXCConfig()->GetFileOption().recordFolder, QDir::homePath());
    // mkpath also succeeds when the folder already exists, so only a folder that can't be made
    // stops here.
    if (!QDir().mkpath(folder)) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K3522_MsgDownloadFileErr"), QMessageBox::Ok);
        return;
    }
    if (m_downloader->AddTask(&files, 0, 0, format, 0) != 0) {
        Notify("K4505_Fail", Tr("K3522_MsgDownloadFileErr"), 1);
        return;
    }
    Notify("K4712_Success", Tr("K3587_JoinDownloadQueueSuccess"), 0);
    const QByteArray locator = VMRTableRules::DownloadLocator(format, folder).toLocal8Bit();
    // StartDown is called only when the downloader is idle; while it is busy the new task just
    // stays in the queue. The signal below is sent in both cases, but not after a failed start.
    if (!m_downloader->IsDownloading() && m_downloader->StartDown(0, 0, locator.constData(), "", "") < 0) {
        ZODUD::MessageBox::Warning(this, QString(), Tr("K3522_MsgDownloadFileErr"), QMessageBox::Ok);
        return;
    }
    // The pointer leads into the local locator and is valid only until this method returns: a
    // receiver must be called directly and copy the text if it keeps it.
    emit signalDownLoadStar(0, 0, locator.constData(), "");
}
