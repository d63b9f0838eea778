/*
 * Lets the operator add or edit devices through one of several forms, of which one at a time sits
 * in the dialog. The constructor copies the given data, builds and initialises a form per mode,
 * and SetMode places the wanted one in the host layout. Confirming depends on m_mode: AddDevices
 * collects records from the current form and creates them on the server, UpdateDevice changes a
 * stored device, ConfirmSearch repeats AddDevices over the found devices, and ImportFile stores a
 * whole list in the background. Adding and updating report 0 for success, and ShowAddError turns
 * other codes into a notice.
 */
#include "device/adding/AddDeviceDialog.h"

#include "device/adding/AddDeviceByCloud.h"
#include "device/adding/AddDeviceByCloudId.h"
#include "device/adding/AddDeviceByFile.h"
#include "device/adding/AddDeviceByIP.h"
#include "device/adding/AddDeviceBySearch.h"
#include "device/adding/AddEventServer.h"
#include "device/page/DeviceListFile.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSArray.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/autoFitLabel.h"
#include "Plimsa/autoFitPushButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int kDesignWidth = 506;
constexpr int kDesignHeight = 432;
constexpr int kSelectorSpacing = 36;
constexpr int kSelectorMargin = 18;
constexpr int kModeLabelWidth = 100;
// Passed to JXCQueryDataByKey when AddDevices looks up a device by its GUID.
constexpr int kKeyGuid = 0;

// Shared by all dialogs. While it is null, AddDevices calls JXCCreateData.
AddDeviceDialog::CreateFunction g_create = nullptr;

struct ModeLook
{
    const char* title;
    int width;
    int height;
};

// Size and title per mode; modes 1 and 6 take their width from the protocol.
const QHash<int, ModeLook>& ModeLooks()
{
    static const QHash<int, ModeLook> looks = {
        {ADD_MODE_IP, {"K0438_ManAdd", AddDeviceDialog::kNarrowWidth, AddDeviceDialog::kIpHeight}},
        {ADD_MODE_FILE, {"K0440_IMPORT", 500, 300}},
        {ADD_MODE_CLOUD, {"K0440_CLOUD", 500, 650}},
        {ADD_MODE_SEARCH, {"K0440_SearchAdd", 480, 600}},
        {ADD_MODE_CLOUD_ID, {"K0442_CloudIDAdd", 480, 540}},
        {ADD_MODE_EDIT, {"K0456_DeviceEdit", AddDeviceDialog::kNarrowWidth, AddDeviceDialog::kIpHeight}},
        {ADD_MODE_EDIT_CLOUD_ID, {"K0456_DeviceEdit", 500, 600}},
        {ADD_MODE_EVENT_SERVER, {"K5019_EventServer", 500, 600}},
        {ADD_MODE_EDIT_EVENT_SERVER, {"K5019_EventServer", 500, 600}},
    };
    return looks;
}

const QHash<int, const char*>& ErrorKeys()
{
    // A code without an entry is shown as a number by ErrorText. kAddErrListRefused is not listed
    // because ErrorText answers it before it looks here.
    static const QHash<int, const char*> keys = {
        {kAddErrNameEmpty, "K1001_DevNameEmpty"},
        {kAddErrAddressEmpty, "K1002_DevAddressEmpty"},
        {kAddErrUserEmpty, "K1003_DevUserEmpty"},
        {kAddErrPortEmpty, "K8697_PortEmpty"},
        {JXC_ERR_DEV_EXIST, "K6867_DevExist"},
        {JXC_ERR_DEV_IP_EXIST, "K6868_IPExist"},
        {JXC_ERR_DEV_NAME_EXIST, "K6869_DevNameExist"},
        {JXC_ERR_DEV_CLOUD_EXIST, "K0114_DevCloudExist"},
        {JXC_ERR_ALLOCATE_REFUSED, "K10351_Allocatetfailed"},
        {JXC_ERR_ALLOCATE_FAILED, "K10351_Allocatetfailed"},
        {kAddErrRtspRowEmpty, "K8612_RTSPChnParamEmpty"},
        {JXC_ERR_ADD_CHN_FAILED, "K8613_AddChnFailed"},
        {JXC_ERR_MODIFY_CHN_FAILED, "K8614_ModifyChnFailed"},
        {kAddErrMapHttpEmpty, "K8694_PortMapHttpEmpty"},
        {kAddErrMapHttpsEmpty, "K8695_PortMapHttpsEmpty"},
        {kAddErrMapRtspEmpty, "K8696_PortMapRtspEmpty"},
        {kAddErrAddressBad, "K1011_DevAddressInvalid"},
        {kAddErrFileEmpty, "K0431_Selmport"},
    };
    return keys;
}

// The dialog's own copy of what it was given: a device record or an array of device records.
IVMSData* CopyOf(IVMSData* data)
{
    if (!data)
        return nullptr;
    // A single device is copied field by field into a fresh record, so edits in the forms do not
    // reach the caller's object.
    if (data->GetObjectID() == VMS_OBJ_DEV) {
        IVMSDataDEV* copy = IVMSDataDEV::CreateObject();
        copy->Copy(data, 1);
        return copy;
    }
    auto* array = dynamic_cast<IVMSArray*>(data);
    // Data of any other type gives null, and the forms are then initialised as if nothing had been
    // handed in.
    if (!array || data->GetObjectID() != VMS_OBJ_ARRAY)
        return nullptr;
    // The search form writes into the entries and deletes them one by one, so the array is
    // duplicated together with its entries and the caller's array keeps its length. Null entries
    // are left out, which can make the copy shorter than the source.
    IVMSArray* copy = IVMSArray::CreateObject();
    for (int i = 0; i < array->GetCount(); ++i) {
        if (IVMSData* entry = array->Get(i)) {
            RefPtr<IVMSData> clone(entry->Clone());
            copy->Add(clone.get());
        }
    }
    return copy;
}
} // namespace

AddDeviceDialog::AddDeviceDialog(QWidget* parent, int mode, IVMSData* data, int reloginForm)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_mode(mode), m_initMode(mode),
      m_data(CopyOf(data)), m_reloginForm(reloginForm)
{
    setObjectName(QStringLiteral("AddDeviceDialog"));
    SetDefaultButton(NoButton);
    BuildForm();
    BuildForms();
    // SetMode assigns m_mode only after it has found a form, so a mode without one leaves 0 here.
    m_mode = 0;
    SetMode(mode);

    // Visibility follows the mode the dialog was opened with, not the current one, so these
    // selectors stay on offer after the operator has switched from the address form to another.
    m_RdoModeCloudId->setVisible(mode == ADD_MODE_IP);
    // The file import and a cloud account's devices are offered beside the address.
    m_RdoModelImport->setVisible(mode == ADD_MODE_IP);
    m_RdoModeCloud->setVisible(mode == ADD_MODE_IP);
    m_RdoModeCloud->setEnabled(true);
    btnNext->SetFulltextWithIcon(true);
    // The two buttons are of different classes; taking over the hinted height keeps them level in
    // the row.
    btnNext->setFixedHeight(btnAdd->sizeHint().height());
    lblAddModel->setFixedWidth(kModeLabelWidth);
    // Has to come after SetMode, because ApplyModeSize sets a height and a title that would
    // replace these. The width stays the one chosen for the mode.
    if (reloginForm == 1) {
        SetMovementMode(MoveByTitle);
        setFixedHeight(kReloginHeight);
        SetTitle(tr("K4528_BtnEditPort"));
    }
}

AddDeviceDialog::~AddDeviceDialog() = default;

QPushButton* AddDeviceDialog::GetNextButton() const
{
    return btnNext;
}

void AddDeviceDialog::BuildForm()
{
    auto* main = new QWidget(this);
    main->setObjectName(QStringLiteral("AddDeviceDialogForm"));
    main->resize(kDesignWidth, kDesignHeight);
    auto* layout = new QVBoxLayout(main);

    auto* selectors = new QGridLayout();
    selectors->setHorizontalSpacing(kSelectorSpacing);
    selectors->setContentsMargins(kSelectorMargin, 0, 0, 0);
    lblAddModel = new autoFitLabel(main);
    lblAddModel->setObjectName(QStringLiteral("lblAddModel"));
    lblAddModel->setText(tr("K0455_AddMode"));
    m_RdoModeIP = new QRadioButton(tr("K0408_AddIPDomain"), main);
    m_RdoModeIP->setObjectName(QStringLiteral("m_RdoModeIP"));
    m_RdoModeCloudId = new QRadioButton(tr("K0442_CloudIDAdd"), main);
    m_RdoModeCloudId->setObjectName(QStringLiteral("m_RdoModeCloudId"));
    m_RdoModeCloudId->setToolTip(tr("K0442_CloudIDAdd"));
    m_RdoModeCloud = new QRadioButton(tr("K0441_CloudAdd"), main);
    m_RdoModeCloud->setObjectName(QStringLiteral("m_RdoModeCloud"));
    m_RdoModelImport = new QRadioButton(tr("K0439_ImportAdd"), main);
    m_RdoModelImport->setObjectName(QStringLiteral("m_RdoModelImport"));
    selectors->addWidget(lblAddModel, 0, 0);
    selectors->addWidget(m_RdoModeIP, 0, 1);
    selectors->addWidget(m_RdoModeCloudId, 0, 2);
    // The expanding column takes up the spare width and keeps the selectors together on the left.
    selectors->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    selectors->addWidget(m_RdoModeCloud, 1, 1);
    selectors->addWidget(m_RdoModelImport, 1, 2);
    layout->addLayout(selectors);

    frmSubWidget = new QFrame(main);
    frmSubWidget->setObjectName(QStringLiteral("frmSubWidget"));
    // The stretch factor gives the form's frame the spare height, while the selectors and buttons
    // keep their own.
    layout->addWidget(frmSubWidget, 1);
    m_hostLayout = new QHBoxLayout(frmSubWidget);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnNext = new autoFitPushButton(tr("K0411_AddContinue"), main);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnAdd = new QPushButton(tr("K0007_Add"), main);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnCancel = new QPushButton(tr("K0010_Cancel"), main);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setProperty("uitype", QStringLiteral("NagaitveButton"));
    buttons->addWidget(btnNext);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    SetMainWidget(main, true);

    // The selectors are connected by clicked, which setChecked does not emit. SetMode can
    // therefore tick a selector without being called again through these slots.
    connect(m_RdoModeIP, &QRadioButton::clicked, this, &AddDeviceDialog::OnModelIP);
    connect(m_RdoModelImport, &QRadioButton::clicked, this, &AddDeviceDialog::OnModeFile);
    connect(m_RdoModeCloud, &QRadioButton::clicked, this, &AddDeviceDialog::OnModeCloud);
    connect(m_RdoModeCloudId, &QRadioButton::clicked, this, &AddDeviceDialog::OnModeCloudId);
    connect(btnNext, &QPushButton::clicked, this, &AddDeviceDialog::OnContinueAdd);
    connect(btnAdd, &QPushButton::clicked, this, &AddDeviceDialog::OnAddDevice);
    connect(btnCancel, &QPushButton::clicked, this, &AddDeviceDialog::OnCancel);
}

void AddDeviceDialog::SetMode(int mode)
{
    if (m_current) {
        // The old form leaves the layout but is not deleted. m_forms still holds it, so its
        // entries are there when the operator switches back.
        m_current->hide();
        m_hostLayout->removeWidget(m_current);
    }
    AddDeviceWidgetBase* form = GetForm(mode);
    m_current = form;
    if (!form)
        return;
    m_mode = mode;
    m_hostLayout->addWidget(form);
    form->show();

    const QHash<int, QRadioButton*> selectors = {{ADD_MODE_IP, m_RdoModeIP},
                                                 {ADD_MODE_FILE, m_RdoModelImport},
                                                 {ADD_MODE_CLOUD, m_RdoModeCloud},
                                                 {ADD_MODE_CLOUD_ID, m_RdoModeCloudId}};
    if (QRadioButton* selector = selectors.value(mode))
        selector->setChecked(true);
    // The comparison relies on the numbering of the modes: those from ADD_MODE_EDIT upwards have
    // no selector. A new mode that the operator may switch to must be numbered below it, or the
    // whole selector row disappears.
    if (mode == ADD_MODE_SEARCH || mode >= ADD_MODE_EDIT) {
        for (QRadioButton* selector : selectors)
            selector->hide();
        lblAddModel->hide();
        btnNext->hide();
    }
    // The button is set in both directions because the selectors lead back and forth between these
    // four modes: after the file form has hidden it, the address form needs it again.
    if (mode == ADD_MODE_IP || mode == ADD_MODE_CLOUD_ID)
        btnNext->show();
    else if (mode == ADD_MODE_FILE || mode == ADD_MODE_CLOUD)
        btnNext->hide();
    if (mode == ADD_MODE_EDIT || mode == ADD_MODE_EDIT_CLOUD_ID || mode == ADD_MODE_EDIT_EVENT_SERVER) {
        btnAdd->setText(tr("K0048_OK"));
        // The fields are loaded each time an edit mode is entered, after the form has been placed
        // and shown.
        form->LoadForEdit();
    }
    // Comes last, since the size depends on both m_mode and m_current.
    ApplyModeSize();
}

AddDeviceWidgetBase* AddDeviceDialog::GetForm(int mode)
{
    return m_forms.value(mode, nullptr);
}

void AddDeviceDialog::BuildForms()
{
    // One form per mode, all initialised with the dialog's mode and record, also those the mode does not
    // show; each mode keeps its own entries.
    m_forms.insert(ADD_MODE_IP, new AddDeviceByIP(this));
    m_forms.insert(ADD_MODE_FILE, new AddDeviceByFile(this));
    m_forms.insert(ADD_MODE_CLOUD, new AddDeviceByCloud(this));
    m_forms.insert(ADD_MODE_SEARCH, new AddDeviceBySearch(this));
    m_forms.insert(ADD_MODE_CLOUD_ID, new AddDeviceByCloudId(this));
    m_forms.insert(ADD_MODE_EDIT, new AddDeviceByIP(this));
    m_forms.insert(ADD_MODE_EDIT_CLOUD_ID, new AddDeviceByCloudId(this));
    m_forms.insert(ADD_MODE_EVENT_SERVER, new AddEventServer(this));
    m_forms.insert(ADD_MODE_EDIT_EVENT_SERVER, new AddDeviceByIP(this));
    for (auto it = m_forms.cbegin(); it != m_forms.cend(); ++it) {
        AddDeviceWidgetBase* form = it.value();
        // The forms get a plain pointer to the dialog's copy, and the search form keeps it. m_data
        // must therefore not be replaced while the forms are in use.
        form->Init(m_initMode, m_data.get(), m_reloginForm);
        // Connecting after Init means that signals emitted while Init fills the fields do not
        // reach the dialog, which has no current form yet.
        connect(form, &AddDeviceWidgetBase::SignalLastItem, this, &AddDeviceDialog::OnContinueAddLast);
        // The cast also succeeds for classes derived from AddDeviceByIP, such as the search form.
        if (auto* ip = qobject_cast<AddDeviceByIP*>(form))
            connect(ip, &AddDeviceByIP::showRtsp, this, &AddDeviceDialog::showRtspWidget);
    }
}

void AddDeviceDialog::ApplyModeSize()
{
    const ModeLook look = ModeLooks().value(m_mode);
    int width = look.width;
    // Only these two modes widen for the RTSP channel table. ADD_MODE_EDIT_EVENT_SERVER uses an
    // AddDeviceByIP form as well but keeps the fixed width of its entry.
    if (m_mode == ADD_MODE_IP || m_mode == ADD_MODE_EDIT) {
        auto* ip = qobject_cast<AddDeviceByIP*>(m_current);
        width = ip && ip->IsRtspProtocol() ? kWideWidth : kNarrowWidth;
    }
    setFixedSize(width, look.height);
    SetTitle(tr(look.title));
}

void AddDeviceDialog::showRtspWidget(bool show)
{
    // Makes the same choice between the two widths as ApplyModeSize, so a change of protocol and a
    // change of mode end in the same size.
    setFixedSize(show ? kWideWidth : kNarrowWidth, kIpHeight);
}

void AddDeviceDialog::OnContinueAddLast()
{
    // The search form emits the signal once a single record is left, when there is no further
    // device to continue with.
    btnNext->hide();
}

void AddDeviceDialog::OnModelIP(bool)
{
    SetMode(ADD_MODE_IP);
}

void AddDeviceDialog::OnModeFile(bool)
{
    SetMode(ADD_MODE_FILE);
}

void AddDeviceDialog::OnModeCloud(bool)
{
    SetMode(ADD_MODE_CLOUD);
}

void AddDeviceDialog::OnModeCloudId(bool)
{
    SetMode(ADD_MODE_CLOUD_ID);
}

void AddDeviceDialog::OnCancel()
{
    OnClose();
}

void AddDeviceDialog::OnConfirm()
{
    OnAddDevice();
}

void AddDeviceDialog::OnAddDevice()
{
    int result = 0;
    // Search and import decide for themselves when to close the dialog and return early. The other
    // cases leave a code in result, which either keeps the dialog open with a notice or closes it
    // with 1.
    switch (m_mode) {
    case ADD_MODE_IP:
    case ADD_MODE_CLOUD:
    case ADD_MODE_CLOUD_ID:
    case ADD_MODE_EVENT_SERVER:
        if (!m_current)
            return;
        result = AddDevices();
        break;
    case ADD_MODE_SEARCH:
        ConfirmSearch();
        return;
    case ADD_MODE_FILE:
        ImportFile();
        return;
    case ADD_MODE_EDIT:
    case ADD_MODE_EDIT_EVENT_SERVER:
        result = UpdateDevice();
        break;
    case ADD_MODE_EDIT_CLOUD_ID: {
        // Sends the filled record straight to the server. Unlike UpdateDevice it sets neither the
        // re-login nor the synced flag and handles no channels.
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        result = m_current ? m_current->FillDeviceForUpdate(device.get()) : -1;
        if (result == 0)
            result = JXCUpdateDev(AddDeviceWidgetBase::GetServer(), device.get());
        break;
    }
    default:
        return;
    }
    if (result != 0) {
        ShowAddError(result);
        return;
    }
    done(1);
}

void AddDeviceDialog::OnContinueAdd()
{
    if (!m_current)
        return;
    const int result = AddDevices();
    if (result != 0) {
        ShowAddError(result);
        return;
    }
    // Reached only after success, so on an error the form keeps its entries for correction.
    m_current->NextDevice();
}

int AddDeviceDialog::AddDevices()
{
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    RefPtr<IVMSArray> array(IVMSArray::CreateObject());
    if (!m_current)
        return -1;
    const int collected = m_current->CollectNewDevices(array.get());
    // The form fills an array while the server calls take a list, so the records are carried over
    // before anything is sent.
    array->Get(list.get(), false);
    if (collected != 0)
        return collected;
    JXCServer* server = AddDeviceWidgetBase::GetServer();
    // Every refusal of the server, allocation failures included, keeps the dialog open with its notice.
    const int created = g_create ? g_create(server, VMS_CAT_DEVICE, list.get())
                                 : JXCCreateData(server, VMS_CAT_DEVICE, list.get());
    if (created != 0)
        return created;
    auto* ip = qobject_cast<AddDeviceByIP*>(m_current);
    // Only an RTSP device entered by address brings a channel table; for everything else the work
    // is done once the records are created.
    if (m_mode != ADD_MODE_IP || !ip || !ip->IsRtspProtocol() || list->GetCount() == 0)
        return 0;
    auto* device = dynamic_cast<IVMSDataDEV*>(list->At(0));
    if (!device)
        return JXC_ERR_ADD_CHN_FAILED;
    // Holds the record beyond RemoveAll, which empties the list so that it can receive the query
    // result.
    RefPtr<IVMSDataDEV> added = RefPtr<IVMSDataDEV>::Share(device);
    list->RemoveAll();
    // The channels need the ID of the stored device, so the record just created is read back by
    // its GUID. The device already exists on the server from here on, and the failures below
    // concern its channels alone.
    if (JXCQueryDataByKey(server, VMS_OBJ_DEV, list.get(), kKeyGuid, added->GetGUID(), 0) <= 0 ||
        list->GetCount() == 0)
        return JXC_ERR_ADD_CHN_FAILED;
    auto* stored = dynamic_cast<IVMSDataDEV*>(list->At(0));
    if (!stored)
        return JXC_ERR_ADD_CHN_FAILED;
    // BuildRtspChannels works from this record, so the stored ID and access URL have to be in it
    // before the call.
    added->SetID(stored->GetID());
    added->SetAccessUrl(stored->GetAccessUrl());
    list->RemoveAll();
    ip->BuildRtspChannels(list.get(), added.get(), true);
    // An empty channel table is no error: the device is then added without channels.
    if (list->GetCount() == 0)
        return 0;
    // Whatever code the server gives is replaced by the channel error, so the notice speaks of the
    // channels and not of the device.
    return JXCBatchAddChn(server, list.get(), added->IsGrouped()) == 0 ? 0 : int(JXC_ERR_ADD_CHN_FAILED);
}

int AddDeviceDialog::UpdateDevice()
{
    if (!m_current)
        return -1;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    int result = m_current->FillDeviceForUpdate(device.get());
    if (result != 0)
        return result;
    // Both flags have to be set before JXCUpdateDev, which sends the record.
    device->SetReLogin(true);
    device->SetSynced(false);
    JXCServer* server = AddDeviceWidgetBase::GetServer();
    result = JXCUpdateDev(server, device.get());
    if (result != 0)
        return result;
    auto* ip = qobject_cast<AddDeviceByIP*>(m_current);
    // An event server is edited through this method too, but stops here because it has no channel
    // rows to store.
    if (m_mode != ADD_MODE_EDIT || !ip || !ip->IsRtspProtocol())
        return 0;
    // Channels whose rows were deleted go only now that the edit is confirmed.
    if (ip->ApplyRtspDeletions() != 0)
        return JXC_ERR_MODIFY_CHN_FAILED;
    // After the deletions the changed stored rows are sent first and the new rows second, each as
    // one batch. A failing step ends the sequence: if the update of changed rows is refused, the
    // new rows are not sent.
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    ip->BuildRtspChannels(list.get(), device.get(), false);
    if (list->GetCount() > 0 && JXCBatchUpdateChn(server, list.get()) != 0)
        return JXC_ERR_MODIFY_CHN_FAILED;
    // The list is used again for the new rows and must not carry the updated ones along, or they
    // would be added a second time.
    list->RemoveAll();
    ip->BuildRtspChannels(list.get(), device.get(), true);
    if (list->GetCount() > 0 && JXCBatchAddChn(server, list.get(), device->GetChanNumber() == 0) != 0)
        return JXC_ERR_ADD_CHN_FAILED;
    return 0;
}

void AddDeviceDialog::ConfirmSearch()
{
    auto* search = qobject_cast<AddDeviceBySearch*>(m_current);
    if (!search)
        return;
    const int remaining = search->GetRemainingCount();
    // With a single record left the dialog closes either way, and its result, 1 or 0, tells the
    // caller how the add went.
    if (remaining == 1) {
        const int result = AddDevices();
        if (result != 0)
            ShowAddError(result);
        done(result == 0 ? 1 : 0);
        return;
    }
    if (search->IsBatchChecked()) {
        // Puts the first record's own values back into the fields, dropping a changed port, before
        // the run starts. The user name, password and TLS tick stay as entered and apply to every
        // device.
        search->ShowFirstDevice();
        int more = 0;
        // AddDevices takes one record out of the array and NextDevice returns how many are left.
        // With three devices the loop sees 2, then 1, then 0, and ends after the third add.
        do {
            const int result = AddDevices();
            // The user name is the same for the whole run, so if it is missing this happens on the
            // first pass, before a record has been taken out. The dialog stays open for the
            // operator to fill it in.
            if (result == kAddErrUserEmpty)
                return;
            // A refused device gets its notice and the run goes on with the next one.
            if (result != 0)
                ShowAddError(result);
            more = search->NextDevice();
        } while (more != 0);
        done(1);
        return;
    }
    // Without the batch tick each press handles one device. A record the server refuses has
    // already left the array, so the next one is shown; if the user name was missing, the same
    // record comes up again.
    const int result = AddDevices();
    if (result != 0)
        ShowAddError(result);
    if (search->NextDevice() == 0)
        done(1);
}

void AddDeviceDialog::ImportFile()
{
    auto* form = qobject_cast<AddDeviceByFile*>(m_current);
    if (!form)
        return;
    // Held by a shared pointer because this method returns while the background job is still
    // reading the list; the job's copy of the pointer keeps it alive.
    auto records = std::make_shared<QList<DeviceImportRecord>>();
    const int read = form->ReadList(*records);
    if (read == kAddErrFileEmpty || read == kAddErrListCancelled)
        return; // the field's toast says it, or the operator cancelled the passphrase
    if (read != 0) {
        ShowAddError(read);
        return;
    }
    // A list may hold thousands of devices: they are stored off the GUI thread under a spinner.
    JXCServer* server = AddDeviceWidgetBase::GetServer();
    // The job captures the server and the records but not the dialog, so it does not touch widgets
    // from outside the GUI thread.
    ZODUD::BusyLoading* busy = ZODUD::BusyLoading::Start(
        this, this, [server, records]() { return DeviceListFile::StoreDevices(server, *records); },
        "StoreDevices");
    if (!busy)
        return;
    // Naming the dialog as context drops the connection when the dialog is destroyed, so a late
    // result does not reach a deleted object.
    connect(busy, &ZODUD::BusyLoading::returned, this, [this](int stored) {
        // A negative value is an error code and 0 means that no device was stored; both keep the
        // dialog open. One stored device is enough to count as a finished import.
        if (stored <= 0) {
            ShowAddError(stored < 0 ? stored : kAddErrListRefused);
            return;
        }
        ZODUD::NotifierManager::instance().notify(tr("K4602_LbTitle"), tr("K8591_ImportOver"), 0,
                                                  QStringLiteral("#"));
        done(1);
    });
}

void AddDeviceDialog::SetCreateFunction(CreateFunction create)
{
    // Takes effect with the next add in every open dialog; null brings back JXCCreateData.
    g_create = create;
}

QString AddDeviceDialog::ErrorText(int code)
{
    // Handled apart from the table because DeviceListFile supplies this text itself.
    if (code == kAddErrListRefused)
        return DeviceListFile::RefusedText();
    const char* key = ErrorKeys().value(code, nullptr);
    if (key)
        return tr(key);
    // The two translated texts fill %1 and %2 in one call, and the number then takes %3. An
    // unlisted code 77 gives a text ending in "= 77".
    return QStringLiteral("%1 %2 = %3")
        .arg(tr("K0517_AddFail"), tr("K0074_ErrorCode"))
        .arg(static_cast<int32_t>(code));
}

void AddDeviceDialog::ShowAddError(int code)
{
    ZODUD::NotifierManager::instance().notify(tr("K2356_Fail"), ErrorText(code), 1, QStringLiteral("#"));
}
