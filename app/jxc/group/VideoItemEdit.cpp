/*
 * Runs a dialog that previews one video item of a group and saves its name and stream settings.
 * SetItem resolves the item's device through Server(), so a server given to SetServer must be
 * there first; it then keeps the records, starts playback and fills the controls.
 * OnProtocolChanged adapts the stream list to the protocol, and OnDeviceKeyChanged reloads the
 * device and restarts playback. Confirming edits a copy of the group, sends it with JXCModifyGroup
 * and reports the outcome. The button slots, the close event and the destructor stop the preview.
 */
#include "group/VideoItemEdit.h"

#include "ui_VideoItemEdit.h"

#include "base/DataServer.h"
#include "group/CopyToDlg.h"
#include "group/GroupEdits.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataGRP.h"
#include "Dovrel/IVMSDataPanelGrid.h"
#include "Dovrel/VMSDBG.h"
#include "Dovrel/VMSUrlText.h"
#include "Plimsa/Customization.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/ToastLabel.h"
#include "Plimsa/VideoDisplayPanel.h"
#include "Plimsa/VideoGrid.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace {
constexpr int kStreamMain = 1;
constexpr int kStreamSub = 2;
constexpr int kStreamThird = 3;
constexpr int kTransTcp = 1;
constexpr int kTransUdp = 2;
constexpr int kTransMulticast = 3;
// Compared case-sensitively with the protocol texts held by items and devices, so "ONVIF" would
// not match here.
const QString kProtocolOnvif = QStringLiteral("onvif");
const QString kProtocolTovi = QStringLiteral("tovi");
const QString kProtocolRtsp = QStringLiteral("rtsp");

// The keys are looked up in the "QObject" context, so translations filed under this class's name
// would not be found. A key without a translation is returned unchanged and appears on screen as
// it is.
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

int ProtocolValue(const QString& protocol)
{
    if (protocol == kProtocolOnvif)
        return VMS_STREAM_ONVIF;
    if (protocol == kProtocolTovi)
        return VMS_STREAM_PRIVATE;
    if (protocol == kProtocolRtsp)
        return VMS_STREAM_RTSP;
    // Zero means the text is not recognised; SetItem then leaves the protocol box on its current
    // entry.
    return 0;
}
} // namespace

VideoItemEdit::VideoItemEdit(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui::VideoItemEdit>()),
      m_panel(nullptr)
{
    m_ui->setupUi(GetMainWidget());
    SetDefaultButton(NoButton);
    SetTitle(Tr("K0643_ModifyMonitor"));
    // Every entry of the three boxes carries its number as item data. Select and the OK handler
    // work with that data, so labels may change freely. The third stream must stay last, because
    // OnProtocolChanged removes it by index 2.
    m_ui->comboBoxStreamType->addItem(Tr("K0435_MainStream"), kStreamMain);
    m_ui->comboBoxStreamType->addItem(Tr("K0436_SubStream"), kStreamSub);
    m_ui->comboBoxStreamType->addItem(Tr("K0642_ThirdStream"), kStreamThird);
    m_ui->comboBoxProtocol->addItem(ZODUD::Customization().GetProtocol(), int(VMS_STREAM_PRIVATE));
    m_ui->comboBoxProtocol->addItem(QStringLiteral("RTSP"), int(VMS_STREAM_RTSP));
    m_ui->comboBoxProtocol->addItem(QStringLiteral("onvif"), int(VMS_STREAM_ONVIF));
    m_ui->comboBoxTransProtocol->addItem(QStringLiteral("TCP"), kTransTcp);
    m_ui->comboBoxTransProtocol->addItem(QStringLiteral("UDP"), kTransUdp);
    m_ui->comboBoxTransProtocol->addItem(QStringLiteral("MULTICAST"), kTransMulticast);
    m_ui->checkBoxMediaServer->hide();
    m_ui->comboBoxMediaSever->hide();

    auto* previewLayout = new QVBoxLayout(m_ui->openGLWidget);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new ZODUD::VideoDisplayPanel(m_ui->openGLWidget);
    previewLayout->addWidget(m_panel);
    // One cell is all the preview needs; startPreview plays in the grid with index 0.
    m_panel->SetGridLayout(1, 1, -1, -1);

    SetMovementMode(MoveAnywhere);
    resize(kWidth, kHeight);
    connect(m_ui->btnOk, &QPushButton::clicked, this, &VideoItemEdit::on_btnOk_clicked);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &VideoItemEdit::on_btnCancel_clicked);
    connect(m_ui->btnCopyTo, &QPushButton::clicked, this, &VideoItemEdit::on_btnCopyTo_clicked);
    // Connected after the boxes are filled, because adding the first entry to an empty box already
    // changes its current index and would call the slot too early.
    connect(m_ui->comboBoxProtocol, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VideoItemEdit::OnProtocolChanged);
    connect(m_ui->checkBoxMediaServer, &QCheckBox::stateChanged, this,
            &VideoItemEdit::on_checkBox_stateChanged);
    // The dialog listens to its own signal, so other code can emit it to announce new device keys.
    // With Qt's automatic connection type, an emission from another thread is queued and handled
    // in the dialog's thread.
    connect(this, &VideoItemEdit::SignalDeviceKeyChanged, this, &VideoItemEdit::OnDeviceKeyChanged);
}

// Defined here because the header only forward-declares Ui::VideoItemEdit, and the unique_ptr
// needs the complete type to delete it. The panel is a child widget, destroyed later by the base
// class, so it still exists when StopPreview uses it.
VideoItemEdit::~VideoItemEdit()
{
    StopPreview();
}

JXCServer* VideoItemEdit::Server() const
{
    return DataServer(m_server);
}

void VideoItemEdit::Select(QComboBox* box, int value)
{
    // findData gives -1 for a value the box does not offer; the current entry then stays selected
    // instead of the box going blank.
    const int index = box->findData(value);
    if (index >= 0)
        box->setCurrentIndex(index);
}

void VideoItemEdit::SetItem(IVMSData* groupRecord, IVMSData* itemRecord)
{
    auto* group = dynamic_cast<IVMSDataGRP*>(groupRecord);
    auto* item = dynamic_cast<IVMSDataGRPVideoItem*>(itemRecord);
    // Checked before any member changes, so a null or wrongly typed record leaves the dialog with
    // its earlier item.
    if (!group || !item)
        return;
    RefPtr<IVMSData> device(JXCGetVMSObject(Server(), VMS_OBJ_DEV, item->GetDevId()));
    // The cast gives null when the record is not a device, so m_device can be empty and later code
    // tests it. Share takes a reference of its own, since the local one ends with this method.
    m_device = RefPtr<IVMSDataDEV>::Share(dynamic_cast<IVMSDataDEV*>(device.get()));
    m_item = RefPtr<IVMSDataGRPVideoItem>::Share(item);
    m_group = RefPtr<IVMSDataGRP>::Share(group);
    // Must follow the assignment of m_device, which decides between the cloud address and the
    // item's own. It must also precede the stream selection below, because it turns stream type 0
    // into the main stream.
    startPreview(item);
    m_ui->lineEditName->setText(item->GetName());
    // The protocol decides which streams are offered; only then is the stored stream chosen, so that
    // a third stream is not lost to the order of the two lists.
    const int protocol = ProtocolValue(item->GetProtocol());
    if (protocol != 0)
        Select(m_ui->comboBoxProtocol, protocol);
    // Called directly because selecting the entry that is already current emits no signal. An item
    // using the first protocol in a new dialog, for example, would otherwise skip this step.
    OnProtocolChanged(m_ui->comboBoxProtocol->currentIndex());
    Select(m_ui->comboBoxStreamType, item->GetStreamType());
    Select(m_ui->comboBoxTransProtocol, item->GetTransProtocol());

    const bool cloud = m_device && m_device->IsCloudTunnel();
    m_ui->labelProtocol->setVisible(!cloud);
    m_ui->comboBoxProtocol->setVisible(!cloud);
    m_ui->labelTranProtocol->setVisible(!cloud);
    m_ui->comboBoxTransProtocol->setVisible(!cloud);
    // The two boxes only display the stored values. The OK handler still reads them, so they must
    // be filled even when a cloud device hides them.
    m_ui->comboBoxProtocol->setEnabled(false);
    m_ui->comboBoxTransProtocol->setEnabled(false);
    const bool rtsp = m_device && m_device->GetProtocal() == kProtocolRtsp;
    m_ui->labelStreamType->setVisible(!rtsp);
    m_ui->comboBoxStreamType->setVisible(!rtsp);
    m_ui->btnCopyTo->hide();
}

void VideoItemEdit::startPreview(IVMSDataGRPVideoItem* item)
{
    // This changes the item itself, which m_item shares. The stream box and the comparison in the
    // OK handler therefore see 1 and not 0, and leaving the main stream selected does not count as
    // a change.
    if (item->GetStreamType() == 0)
        item->SetStreamType(kStreamMain);
    QString address;
    // A tunnelled device builds the address itself from the channel and stream. In the other case,
    // including an unknown device, the item builds it with its own user and password.
    if (m_device && m_device->IsCloudTunnel()) {
        address = m_device->GetStreamURL(item->GetChnIndex(), item->GetStreamType(), true);
        // the address carries the device's password: the log shows it masked
        VMSDBG_Printf_f(0x1, 5, "VideoItemEdit::startPreview", "videoitemedit==>url=%s,chidx=%d,stream=%d",
                        VMSUrlText::MaskSecrets(address).toUtf8().constData(), item->GetChnIndex(),
                        item->GetStreamType());
        // Cloud addresses carry the installation's stream credential when it sets one.
        const QString user = DevicesStatusServices::PreviewStreamUser();
        address = VMSUrlText::WithUser(VMSUrlText::WithoutUser(address), user, user, true);
    } else {
        address = item->GetURL(item->GetStreamType(), item->GetDevUser(), item->GetDevPwd());
    }
    if (address.isEmpty())
        return;
    ZODUD::VideoGrid* window = m_panel->GetIndexGrid(0);
    if (!window)
        return;
    // The old playback is stopped before the grid data is replaced, so the window never plays one
    // address while holding the data of another.
    window->StopPlay();
    // the window's grid data: the device as stored now, its keys and the address played
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    JXCGetDev(Server(), item->GetDevId(), device.get());
    RefPtr<IVMSDataPanelGrid> grid(IVMSDataPanelGrid::CreateObject());
    grid->SetDevID(item->GetDevId());
    grid->SetStreamPwd(device->GetPwd());
    grid->SetAccessKey(device->GetAccessKey());
    grid->SetChanIndex(item->GetChnIndex());
    grid->SetStreamURL(address);
    grid->SetStream(item->GetStreamType());
    grid->SetRealStream(item->GetStreamType());
    window->SetGridData(grid.get());
    window->PlayLive(address);
}

void VideoItemEdit::StopPreview()
{
    // Several paths lead here for one dialog: the OK handler stops the preview, for instance, and
    // the destructor does so again. ClosePanel therefore has to tolerate repeated calls.
    if (m_panel)
        m_panel->ClosePanel();
}

void VideoItemEdit::OnProtocolChanged(int /*index*/)
{
    const int protocol = m_ui->comboBoxProtocol->currentData().toInt();
    QComboBox* streams = m_ui->comboBoxStreamType;
    if (protocol == VMS_STREAM_ONVIF) {
        // ONVIF offers two streams. The count test makes a repeated call harmless: with the third
        // entry already gone, the user's choice is not reset to the main stream.
        if (streams->count() == 3) {
            streams->removeItem(2);
            streams->setCurrentIndex(0);
        }
    } else if (streams->count() < 3) {
        // Appending puts the entry back at index 2, where the removal above expects it. The
        // selection does not move.
        streams->addItem(Tr("K0642_ThirdStream"), kStreamThird);
    }
}

void VideoItemEdit::on_comboBoxStreamType_currentIndexChanged(int /*index*/) {}

void VideoItemEdit::on_checkBox_stateChanged(int state)
{
    // Qt passes 0 for unchecked; the partly checked and checked states both show the server list.
    m_ui->comboBoxMediaSever->setVisible(state != 0);
}

void VideoItemEdit::on_btnOk_clicked()
{
    // Spaces at both ends are dropped before the test, so a name made up of blanks counts as empty
    // and the dialog stays open.
    const QString name = m_ui->lineEditName->text().trimmed();
    if (name.isEmpty()) {
        ZODUD::ToastLabel::pop(m_ui->lineEditName, Tr("K0051_UsernameIsEmpty"), ZODUD::ToastLabel::Below, 12,
                               ZODUD::ToastLabel::kDefaultMs);
        return;
    }
    if (!m_group || !m_item)
        return;
    // The edits go into a copy, so the group held by the dialog keeps its old values if the server
    // refuses the change. The item is looked up again by its ID because m_item does not belong to
    // the copy.
    RefPtr<IVMSDataGRP> copy = GroupEdits::CopyOf(m_group.get());
    IVMSDataGRPVideoItem* target = copy->GetVideoItem(m_item->GetID());
    if (!target)
        return;
    // A hidden stream list (RTSP devices) keeps the stored stream: the list may not offer it, and its first
    // entry would replace it unseen.
    const int stream = !m_ui->comboBoxStreamType->isHidden() ? m_ui->comboBoxStreamType->currentData().toInt()
                                                             : m_item->GetStreamType();
    const int protocol = m_ui->comboBoxProtocol->currentData().toInt();
    const int transport = m_ui->comboBoxTransProtocol->currentData().toInt();
    // Compared with m_item, which still holds the old values, since the setters below write to the
    // copy. A changed name alone does not need the stream to be reopened and so adds no hint to
    // the success message.
    const bool reopen = stream != m_item->GetStreamType() || protocol != m_item->GetProtocolType() ||
                        transport != m_item->GetTransProtocol();
    target->SetName(name);
    target->SetStreamType(stream);
    target->SetProtocolType(protocol);
    target->SetTransProtocol(transport);
    const int result = JXCModifyGroup(Server(), copy.get());
    if (result != 0) {
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K0645_SaveFailed"), 1, "#");
    } else {
        QString text = Tr("K0646_SaveSuccess");
        if (reopen)
            text += Tr("K0647_EffectiveAfterReopenStream");
        ZODUD::NotifierManager::instance().notify(Tr("K2354_Success"), text, 0, "#");
    }
    StopPreview();
    accept();
}

void VideoItemEdit::on_btnCopyTo_clicked()
{
    if (!m_item)
        return;
    CopyToDlg dialog(this);
    dialog.SetServer(m_server);
    dialog.SetSourceItem(m_item.get());
    // 1 is the accepted result of a dialog; with any other result nothing is copied.
    if (dialog.exec(ZODUD::ShowModalWindow) == 1)
        dialog.CopyToGroups(m_item.get(), m_group.get());
}

void VideoItemEdit::on_btnCancel_clicked()
{
    StopPreview();
    reject();
}

void VideoItemEdit::OnDeviceKeyChanged(int deviceId)
{
    // The signal may name any device, so those not shown here are ignored. The ID is cast to match
    // the signed parameter.
    if (!m_device || !m_item || static_cast<int>(m_device->GetID()) != deviceId)
        return;
    RefPtr<IVMSData> fresh(JXCGetVMSObject(Server(), VMS_OBJ_DEV, static_cast<uint32_t>(deviceId)));
    // If the device can no longer be read, the cast gives null, and both the old record and the
    // running preview stay.
    if (auto* device = dynamic_cast<IVMSDataDEV*>(fresh.get())) {
        m_device = RefPtr<IVMSDataDEV>::Share(device);
        startPreview(m_item.get());
    }
}

void VideoItemEdit::closeEvent(QCloseEvent* event)
{
    // Covers a close that comes through neither button, such as the one in the title bar; without
    // it the stream would run on until the dialog is destroyed.
    StopPreview();
    ZODUD::FrameLessDialog::closeEvent(event);
}
