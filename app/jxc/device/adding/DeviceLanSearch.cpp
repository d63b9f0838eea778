/*
 * Runs one search at a time and keeps its rows in the model it was given. Start attaches the
 * callback, clears the rows and starts the probe; answers arrive on the library's thread, pass
 * through the Sink to the poster and come back on the GUI thread in OnSearchResult, where new ones
 * are numbered, linked to a stored device and inserted. Probe end, time-out, a refused start and
 * destruction all go through OnSearchFinished. OnDeviceStored and OnDeviceRemoved keep the links
 * of listed rows current.
 */
#include "device/adding/DeviceLanSearch.h"

#include "base/DataServer.h"
#include "device/page/SearchDataModel.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSDataDEVSrh.h"
#include "Dovrel/IVMSList.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/JXPrintf.h"
#include "Plimsa/Applicatioin.h"
#include "Plimsa/BusyLoading.h"
#include "Plimsa/MultiMessageBox.h"

#include <QAbstractButton>
#include <QTimer>

#include <atomic>
#include <mutex>

namespace {
constexpr int kKeyMac = 1;
constexpr int kKeyAddress = 2;

// Row ids: one counter for the whole process, 1 for the first answer.
std::atomic<uint32_t> g_nextRowId{1};
// Detaching the probe callback is serialised across every search of the process.
std::mutex g_detachMutex;

// An empty MAC names no device: answers without one (ONVIF cameras that give none) are told apart by their
// address and port, or every such camera after the first would be dropped.
bool SameMac(const QString& a, const QString& b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

const QString DeviceLanSearch::kProtocolTovi = QStringLiteral("tovi");
const QString DeviceLanSearch::kProtocolOnvif = QStringLiteral("onvif");

// What the library thread posts to: cleared when the target goes, so nothing is posted to it after.
struct DeviceLanSearch::Sink
{
    std::mutex mutex;
    void* target = nullptr;
    DeviceLanSearch::Poster poster = nullptr;
};

DeviceLanSearch::DeviceLanSearch(SearchDataModel* model, QObject* parent)
    : QObject(parent), m_model(model), m_timer(new QTimer(this)), m_sink(std::make_shared<Sink>())
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kSearchTimeoutMs);
    connect(m_timer, &QTimer::timeout, this, &DeviceLanSearch::OnSearchFinished);
    // The lambda shares ownership of the sink and does not touch this object, so a callback that
    // outlives the search still finds a valid mutex and a null target.
    std::shared_ptr<Sink> sink = m_sink;
    m_callback.reset(
        IJXCallback::Create([sink](uint32_t code, intptr_t value, IJXRef* data, IJXRef*) -> long {
            // Held during the post itself, so SetProbeTarget(nullptr) returns only after a post
            // under way has ended. The mutex is not recursive: a poster that called SetProbeTarget
            // directly would deadlock.
            std::lock_guard<std::mutex> lock(sink->mutex);
            if (!sink->target || !sink->poster)
                return 0;
            return sink->poster(sink->target, code, value, data);
        }));
}

void DeviceLanSearch::SetProbeTarget(QObject* target, Poster poster)
{
    std::lock_guard<std::mutex> lock(m_sink->mutex);
    m_sink->target = target;
    m_sink->poster = target ? poster : nullptr;
}

DeviceLanSearch::~DeviceLanSearch()
{
    // Detaches while m_callback still exists; clearing the target afterwards stops a callback
    // already under way from posting. A search still running emits SigSearchFinished from here.
    OnSearchFinished();
    std::lock_guard<std::mutex> lock(m_sink->mutex);
    m_sink->target = nullptr;
}

JXCServer* DeviceLanSearch::GetServer() const
{
    return DataServer(m_server);
}

void DeviceLanSearch::SetWidgets(QWidget* cover, QAbstractButton* searchButton)
{
    m_cover = cover;
    m_button = searchButton;
}

void DeviceLanSearch::SetTimeoutMs(int ms)
{
    m_timer->setInterval(ms);
}

int DeviceLanSearch::Start(const QStringList& protocols)
{
    JXCServer* server = GetServer();
    // The callback is attached for every attempt, also one refused below.
    if (server && m_attachedTo != server) {
        Detach();
        // The server is remembered only when attaching succeeded, so the next Start tries again
        // after a failure.
        if (JXCAttachDeviceProbe(server, m_callback.get()) == JXC_OK)
            m_attachedTo = server;
    }
    // Leaves before the rows, button and timer are touched. The callback attached above stays
    // attached until the next OnSearchFinished.
    if (protocols.isEmpty()) {
        ZODUD::MultiMessageBox::Notify(tr("K2356_Fail"), tr("K0091_BadSearchPro"), 1);
        return -1;
    }
    if (m_cover && !m_spinner)
        m_spinner = ZODUD::BusyLoading::animate(m_cover);
    if (m_button)
        m_button->setEnabled(false);
    m_model->Clear();
    emit SigRowsChanged();
    m_searching = true;
    m_timer->start();
    emit SigSearchStarted();
    const int result = server ? JXCDeviceProbe(server, protocols) : int(JXC_ERR_INVALID_HANDLE);
    // A refused start ends like a time-out: the spinner, button and timer set above are undone,
    // and SigSearchStarted still gets its SigSearchFinished.
    if (result != JXC_OK)
        OnSearchFinished();
    return result;
}

void DeviceLanSearch::Detach()
{
    std::lock_guard<std::mutex> lock(g_detachMutex);
    if (m_attachedTo)
        JXCDetachDeviceProbe(m_attachedTo, m_callback.get());
    m_attachedTo = nullptr;
}

void DeviceLanSearch::OnSearchFinished()
{
    Detach();
    if (m_spinner)
        m_spinner->Stop();
    // Reset even if the stopped spinner object lives on, because Start creates a new one only
    // while this pointer is null.
    m_spinner = nullptr;
    m_timer->stop();
    if (m_button)
        m_button->setEnabled(true);
    if (m_searching) {
        // Cleared before the signal, so a repeated or nested call emits nothing more.
        m_searching = false;
        emit SigSearchFinished();
    }
}

void DeviceLanSearch::OnSearchResult(IJXRef* answer)
{
    // Fires for the end marker and for duplicates too, so listeners must accept an unchanged row
    // count.
    emit SigRowsChanged();
    if (!answer) {
        OnSearchFinished();
        return;
    }
    // An answer posted before the search ended is listed even when it is handled after: it is a device that
    // answered.
    if (auto* list = dynamic_cast<IVMSList*>(answer)) {
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* found = dynamic_cast<IVMSDataDEVSrh*>(list->At(i)))
                AddAnswer(found);
        return;
    }
    if (auto* found = dynamic_cast<IVMSDataDEVSrh*>(answer))
        AddAnswer(found);
}

void DeviceLanSearch::AddAnswer(IVMSDataDEVSrh* answer)
{
    JXPrintf("%5s, \tCloudID = %15s, \tGUID = %15s, \tURL = %s\n", qPrintable(answer->GetProtocol()),
             qPrintable(answer->GetCloudID()), qPrintable(answer->GetGUID()),
             qPrintable(answer->GetDeviceURL()));
    if (FindSearchRow(answer) >= 0)
        return;
    // Numbered after the duplicate check, so dropped answers use up no id. Linking comes before
    // the insert, so the row enters the model with its device id and login already set.
    answer->SetID(g_nextRowId++);
    LinkStoredDevice(answer);
    m_model->OnInsert(answer);
    emit SigRowsChanged();
}

int DeviceLanSearch::FindSearchRow(const IVMSDataDEVSrh* answer) const
{
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        auto* other = dynamic_cast<IVMSDataDEVSrh*>(m_model->GetRowData(row));
        if (!other)
            continue;
        // A MAC match wins whatever the address, so a device answering under two protocols keeps
        // its first row. Without a MAC match the port counts too: one address with ports 80 and
        // 8000 gives two rows.
        if (SameMac(other->GetMacAddr(), answer->GetMacAddr()))
            return row;
        if (!answer->GetIP(0).isEmpty() && other->GetIP(0) == answer->GetIP(0) &&
            other->GetPort(0) == answer->GetPort(0))
            return row;
    }
    return -1;
}

void DeviceLanSearch::LinkStoredDevice(IVMSDataDEVSrh* answer)
{
    JXCServer* server = GetServer();
    if (!server)
        return;
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    if (!answer->GetMacAddr().isEmpty())
        JXCQueryDataByKey(server, VMS_OBJ_DEV, devices.get(), kKeyMac, answer->GetMacAddr(), 0);
    else
        JXCQueryDataByKey(server, VMS_OBJ_DEV, devices.get(), kKeyAddress, answer->GetIP(0), 0);
    // The MAC query may come back empty when the stored device never reported its MAC: try the address.
    if (devices->GetCount() == 0 && !answer->GetMacAddr().isEmpty())
        JXCQueryDataByKey(server, VMS_OBJ_DEV, devices.get(), kKeyAddress, answer->GetIP(0), 0);
    for (int i = 0; i < devices->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(devices->At(i));
        if (!device)
            continue;
        // The address query passes no port, so its results are only candidates: with devices
        // stored on ports 80 and 8000 of one address, an answer from 8000 must skip the first. The
        // first match wins.
        if (SameMac(device->GetMAC(), answer->GetMacAddr()) ||
            (device->GetIPPort() == answer->GetPort(0) && device->GetAddress() == answer->GetIP(0))) {
            answer->SetDeviceID(device->GetID());
            answer->SetSrhUsr(device->GetUser());
            answer->SetSrhPwd(device->GetPwd());
            return;
        }
    }
}

void DeviceLanSearch::OnDeviceStored(const IVMSDataDEV* device)
{
    if (!device)
        return;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        auto* answer = dynamic_cast<IVMSDataDEVSrh*>(m_model->GetRowData(row));
        if (!answer)
            continue;
        const bool same =
            SameMac(device->GetMAC(), answer->GetMacAddr()) ||
            (device->GetIPPort() == answer->GetPort(0) && device->GetAddress() == answer->GetIP(0));
        // a linked row takes the device's user and password again: they may have changed since
        if (!same || (answer->GetDeviceID() == device->GetID() && answer->GetSrhUsr() == device->GetUser() &&
                      answer->GetSrhPwd() == device->GetPwd()))
            continue;
        // Reached only when the link or login differs, so an unchanged row causes no model update.
        answer->SetDeviceID(device->GetID());
        answer->SetSrhUsr(device->GetUser());
        answer->SetSrhPwd(device->GetPwd());
        m_model->OnUpdate(answer, answer);
        emit SigRowsChanged();
    }
}

void DeviceLanSearch::OnDeviceRemoved(uint32_t deviceId)
{
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        auto* answer = dynamic_cast<IVMSDataDEVSrh*>(m_model->GetRowData(row));
        // Unlinked rows carry 0, so an id of 0 must match nothing. The loop runs on after a match
        // because several rows may link to one device.
        if (!answer || deviceId == 0 || answer->GetDeviceID() != deviceId)
            continue;
        answer->SetDeviceID(0);
        answer->SetSrhUsr(QString());
        answer->SetSrhPwd(QString());
        m_model->OnUpdate(answer, answer);
        emit SigRowsChanged();
    }
}
