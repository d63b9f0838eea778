/*
 * Ties the preview, the channel table, the frame handler and the two worker threads into one page.
 * OnCellPlayInfo stores a played channel under its smart address; frames arrive through
 * OnFrameSignal and go to the handler, which refuses them until that entry exists. InitSmart
 * builds the parts before it connects the streams, and the destructor closes the handler and stops
 * the streams before it frees the workers. Full screen lends the wrapper widget to a container of
 * the screen manager, and m_fullScreenContainer alone tells whether that state is on.
 */
#include "smart/page/PageSmartBase.h"

#include "smart/frames/SmartChannelTable.h"
#include "smart/frames/SmartFrameHandler.h"
#include "smart/frames/SmartSnapshotRules.h"
#include "smart/preview/SmartPreviewWidget.h"
#include "smart/workers/IPictureSave.h"
#include "smart/workers/IShowBlend.h"
#include "ui_PageSmartBase.h"

#include "base/DevicesStatusServices.h"
#include "preview/tree/GroupChanWidget.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/CJXMsg.h"
#include "JXBase/CJXUrl.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/JXPrivateFile.h"
#include "Plimsa/DesktopOpener.h"
#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/JXCConfiguration.h"
#include "Plimsa/PageMainWindow.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QDir>
#include <QKeyEvent>
#include <QStandardPaths>
#include <QToolButton>

namespace {
constexpr int kSnapStripPosition = 2;
constexpr int kRecorderType = 1;
// the stream address a played channel is keyed by: its smart address keeps only host, port and channel
constexpr int kKeyStream = 0;
constexpr bool kKeyWithPassword = true;
constexpr uint32_t kFileSaveSettings = 1; // the settings-changed code of the file-save page
const std::set<int> kPageCategories{10, 1, 3, 5};
const std::set<int> kTreeCategories{3, 5};
} // namespace

PageSmartBase::PageSmartBase(int pageId, QWidget* parent)
    : ZODUD::PageBase(pageId, parent), JXCDispatcher(QStringLiteral("PageSmartBase"), kPageCategories, Main),
      m_ui(new Ui::PageSmartBase), m_channels(std::make_unique<SmartChannelTable>())
{
    m_ui->setupUi(this);
    m_preview = new SmartPreviewWidget(m_ui->wgtwrapper, kPreviewPageId);
    m_preview->setObjectName(QStringLiteral("wgtpanel"));
    m_ui->verticalLayout->insertWidget(0, m_preview, 1);
    m_preview->InitDeviceTree(pageId);
    // This comes last because it moves a widget of the form into the preview and hands the channel
    // table to the handler, so all three must exist.
    InitSmart();
}

PageSmartBase::~PageSmartBase()
{
    // The settings callback uses the handler, so it is detached before anything is taken down.
    ConfigChangedSignal().Detach(m_settingsCallback.get());
    // no frame is handled from here on; the streams stop (their readers end), the panels are let go and
    // the threads end before the callback the streams called goes
    m_handler->Close();
    m_preview->StopSmartStreams();
    m_blend->SetPanel(nullptr);
    m_blend->SetComparePanel(nullptr);
    m_blend->ThreadStop();
    m_saver->ThreadStop();
    // The handler still holds plain pointers to both workers. They may go only now that it is
    // closed, the streams are stopped and the threads have ended.
    m_blend.reset();
    m_saver.reset();
    m_callback.reset();
    // This frees only the form's struct of pointers; the widgets belong to the page and go with it
    // as its children.
    delete m_ui;
}

void PageSmartBase::InitSmart()
{
    m_preview->GetGroupChanWidget()->Subscribe(m_preview->GetGroupChanWidget(), kTreeCategories);
    // Inserting the strip into the preview's layout takes it out of the form and makes it a child
    // there.
    m_preview->GetPanelViewLayout()->insertWidget(kSnapStripPosition, m_ui->wgtsnap);
    m_blend = std::make_unique<IShowBlend>();
    m_saver = std::make_unique<IPictureSave>();
    // The handler takes plain pointers to the workers and the table, so they are made first.
    m_handler = std::make_unique<SmartFrameHandler>(m_blend.get(), m_saver.get(), m_channels.get());
    // Folder and hook are set before SetSmartCallback below, since frames may come in from then on
    // and the hook is read without a lock.
    m_handler->SetPictureFolder(PictureFolder());
    m_handler->SetFaceFrameHook(
        [this](IJXSmartFrame* frame, const QString& smartAddress) { OnSmartFrame(frame, smartAddress); });
    m_callback = RefPtr<IJXCallback>(IJXCallback::Create(this, &PageSmartBase::OnFrameSignal));
    m_settingsCallback = RefPtr<IJXCallback>(IJXCallback::Create(this, &PageSmartBase::OnSettingsChanged));
    ConfigChangedSignal().Attach(m_settingsCallback.get());
    m_preview->SetSmartCallback(m_callback.get());
    m_blend->ThreadStart();
    m_saver->ThreadStart();
    connect(m_preview, &SmartPreviewWidget::sigFullScreen, this, &PageSmartBase::OnFullScreen);
    connect(m_preview, &SmartPreviewWidget::sigExitFullScreen, this, &PageSmartBase::LeaveFullScreen);
    connect(m_preview, &SmartPreviewWidget::sigClearPanel, this, &PageSmartBase::ClearResults);
    connect(m_preview, &SmartPreviewWidget::sigCellPlayInfo, this, &PageSmartBase::OnCellPlayInfo);
}

int PageSmartBase::ToSmartUrl(const CJXUrl& url, QString* out)
{
    return SmartSnapshotRules::ToSmartUrl(url, out);
}

uint32_t PageSmartBase::GetKindFilter() const
{
    return m_handler->KindFilter();
}

// The handler tests the filter once, at the start of a frame, so a change applies from the next
// frame and leaves records already made as they are.
void PageSmartBase::SetKindFilter(uint32_t filter)
{
    m_handler->SetKindFilter(filter);
}

void PageSmartBase::SetKindBit(int kind, bool on)
{
    m_handler->SetKindBit(kind, on);
}

// This reads the live configuration and so belongs on the GUI thread; frames use the copy kept in
// the handler. A missing configuration is treated like an empty setting.
QString PageSmartBase::PictureFolder()
{
    const JXCConfiguration* config = JXCConfiguration::GetJXCConfig();
    QString folder =
        config ? const_cast<JXCConfiguration*>(config)->GetFileOption().pictureFolder : QString();
    // an empty setting would put the snapshots at the root of the file system
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return folder;
}

long PageSmartBase::OnFrameSignal(uint32_t code, intptr_t, IJXRef* data, IJXRef*)
{
    // A cast of null or of another type gives null, so a signal without a smart frame reaches the
    // handler as a null frame and is refused there. The sender gets 0 in either case.
    auto* message = dynamic_cast<CJXMsg*>(data);
    auto* frame = message ? dynamic_cast<IJXSmartFrame*>(message->GetObject()) : nullptr;
    HandleSmartFrame(code, frame, message);
    return 0;
}

long PageSmartBase::OnSettingsChanged(uint32_t code, intptr_t, IJXRef*, IJXRef*)
{
    // the media thread reads the handler's copy, never the settings the GUI thread writes
    if (code == kFileSaveSettings)
        m_handler->SetPictureFolder(PictureFolder());
    return 0;
}

int PageSmartBase::HandleSmartFrame(uint32_t code, IJXSmartFrame* frame, const CJXMsg* message)
{
    return m_handler->HandleSmartFrame(code, frame, message);
}

void PageSmartBase::ParseFaces(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder)
{
    m_handler->ParseFaces(frame, smartAddress, folder);
}

void PageSmartBase::ParsePlates(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder)
{
    m_handler->ParsePlates(frame, smartAddress, folder);
}

void PageSmartBase::ParseHumanShapes(IJXSmartFrame* frame, const QString& smartAddress, const QString& folder)
{
    m_handler->ParseHumanShapes(frame, smartAddress, folder);
}

void PageSmartBase::ParseVehicleShapes(IJXSmartFrame* frame, const QString& smartAddress,
                                       const QString& folder)
{
    m_handler->ParseVehicleShapes(frame, smartAddress, folder);
}

QString PageSmartBase::MakeSnapshotFolder(const QString& base, const QString& host, int kind, int channel)
{
    return SmartFrameHandler::MakeSnapshotFolder(base, host, kind, channel);
}

QString PageSmartBase::MakeSnapshotName(const QString& folder, const tag_JXSMART_FRAME_FACE_PICINFO* info,
                                        const FRAMEHEAD* head, const QString& suffix)
{
    return SmartFrameHandler::MakeSnapshotName(folder, info, head, suffix);
}

void PageSmartBase::SavePicture(CPacket* packet, const QString& path)
{
    m_handler->SavePicture(packet, path);
}

// Finds the device and channel of a cell and enters them in the table. A lookup that fails on the
// way returns early and leaves the table as it was, so frames of that channel stay refused unless
// an earlier call entered it.
void PageSmartBase::OnCellPlayInfo(int devId, int chnId, int chnIdx)
{
    JXCHandle server = DevicesStatusServices::Server();
    if (!server)
        return;
    RefPtr<IVMSData> deviceRecord(JXCGetVMSObject(server, VMS_OBJ_DEV, static_cast<uint32_t>(devId)));
    // The cast gives a plain pointer into the object deviceRecord holds, so deviceRecord has to
    // live until the last use of the device below.
    auto* device = dynamic_cast<IVMSDataDEV*>(deviceRecord.get());
    if (!device)
        return;
    RefPtr<IVMSData> channelRecord;
    if (chnId != 0)
        channelRecord.reset(JXCGetVMSObject(server, VMS_OBJ_CHN, static_cast<uint32_t>(chnId)));
    auto* channel = dynamic_cast<IVMSDataCHN*>(channelRecord.get());
    // The channel id comes first, and its record's own index then replaces the one passed in. Only
    // if the id is 0 or finds nothing is the channel looked up by device and index, where index 0
    // counts as not given.
    if (channel) {
        chnIdx = channel->GetChnIndex();
    } else if (devId != 0 && chnIdx != 0) {
        IVMSData* found = nullptr;
        JXCQueryChanByIDX(server, static_cast<uint32_t>(devId), chnIdx, &found);
        // A failed query leaves found null, which empties channelRecord and ends in the return
        // below.
        channelRecord.reset(found);
        channel = dynamic_cast<IVMSDataCHN*>(channelRecord.get());
    }
    if (!channel)
        return;
    QString stream;
    // The address is wanted only as the source of the table key; nothing is played from it here.
    if (!device->GetStreamURL(stream, chnIdx, kKeyStream, kKeyWithPassword) || stream.isEmpty())
        return;
    QString smartAddress;
    if (ToSmartUrl(CJXUrl(stream), &smartAddress) != 0)
        return;
    SmartChannelInfo info;
    info.devId = devId;
    info.chnIndex = chnIdx;
    info.cgiUrl = DevicesStatusServices::CgiUrl(device);
    info.label = channel->GetChnName() + QLatin1Char('_') + device->GetName();
    info.fromRecorder = device->GetType() == kRecorderType ? 1 : 0;
    m_channels->Upsert(smartAddress, info);
    // the folder setting may have changed since the page was built
    m_handler->SetPictureFolder(PictureFolder());
}

QWidget* PageSmartBase::GetResultColumn() const
{
    return m_ui->wgtcomp;
}

QVBoxLayout* PageSmartBase::GetResultColumnLayout() const
{
    return m_ui->verticalLayout_3;
}

bool PageSmartBase::IsInFullScreen() const
{
    // the screen manager makes its container full screen, never the wrapper it holds
    return !m_fullScreenContainer.isNull();
}

void PageSmartBase::OnFullScreen()
{
    // The signal works as a switch: a second one while in full screen leaves it again.
    if (IsInFullScreen()) {
        LeaveFullScreen();
        return;
    }
    IVMSScreenManager* screens = ZODUD::PageMainWindow::GetScreenMgr();
    if (!screens)
        return;
    // Remembered so that LeaveFullScreen can bring the controls back with the left panel as it
    // was.
    m_leftShown = m_preview->IsLeftPanelShown();
    m_preview->ShowFullScreenControls(false, m_leftShown);
    // The mask is the filter bit of kind 1, value 2; LeaveFullScreen tests the same bit before it
    // shows the strip again.
    if (GetKindFilter() & (1u << 1))
        m_ui->wgtsnap->hide();
    m_preview->SetDeviceTreeVisible(false);
    screens->PrepareFullScreen();
    m_fullScreenContainer = screens->FullscreenWidget(m_ui->wgtwrapper, GetScreen());
    if (m_fullScreenContainer) {
        // Escape reaches the container when no child has the focus
        m_fullScreenContainer->installEventFilter(this);
        m_fullScreenContainer->activateWindow();
        m_preview->setFocus();
    }
    m_preview->SetPanelFullScreen(true);
    ZODUD::PageBase::OnFullScreen();
}

void PageSmartBase::LeaveFullScreen()
{
    if (!IsInFullScreen())
        return;
    // The member is cleared before the screen manager is called, so a nested call returns at the
    // check above. The local QPointer turns null if the container is deleted on the way, which is
    // why it is tested again before hide.
    QPointer<QWidget> container = m_fullScreenContainer;
    m_fullScreenContainer.clear();
    container->removeEventFilter(this);
    if (IVMSScreenManager* screens = ZODUD::PageMainWindow::GetScreenMgr())
        screens->ExitFullscreenWidget(m_ui->wgtwrapper, container);
    // it goes later: not a moment on screen, empty
    if (container)
        container->hide();
    m_preview->SetPanelFullScreen(false);
    // The wrapper is put back only if it is not in the layout yet, so it is not added twice when
    // the screen manager has already returned it.
    if (m_ui->horizontalLayout_2->indexOf(m_ui->wgtwrapper) < 0)
        m_ui->horizontalLayout_2->addWidget(m_ui->wgtwrapper);
    m_preview->ShowFullScreenControls(true, m_leftShown);
    m_preview->SetDeviceTreeVisible(true);
    if (GetKindFilter() & (1u << 1))
        m_ui->wgtsnap->show();
    ZODUD::PageBase::ExitFullScreen();
}

bool PageSmartBase::eventFilter(QObject* watched, QEvent* event)
{
    // The filter acts only on the current container, and returning true uses the key up, so the
    // container does not handle Escape as well.
    if (watched == m_fullScreenContainer && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        LeaveFullScreen();
        return true;
    }
    return ZODUD::PageBase::eventFilter(watched, event);
}

// The folder is made first so that there is something to open before the first snapshot is saved.
// It follows the current setting instead of the handler's copy, and with an empty m_kindWord the
// base folder itself opens.
void PageSmartBase::OpenSnapshotFolder()
{
    const QString base = SmartSnapshotRules::BaseFolder(PictureFolder());
    const QString folder = base + m_kindWord;
    JXMakePrivateFolders(base, folder);
    DesktopOpener::OpenLocal(folder);
}
