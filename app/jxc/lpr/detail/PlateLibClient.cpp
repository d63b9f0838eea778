/*
 * Reads a device's plate libraries into a record tree and adds one plate to the chosen libraries,
 * blocking until the device answers. SetPlate comes first, as both tasks resolve the device
 * through Open and then work in one CGI session on request and result records owned by the object.
 * LoadLibraries leaves its outcome in the tree, AddPlate in the refusals and the failed library.
 */
#include "lpr/detail/PlateLibClient.h"

#include "lpr/PlateCgiSession.h"
#include "lpr/records/IVMSDataPLIB.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "ZOZizIRI/JXCGIFields.h"
#include "ZOZizIRI/JXCGIPlate.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <algorithm>
#include <cstring>

namespace {
// Wipes the whole struct byte by byte, so it suits only plain records without constructors of
// their own, and the pointer must not be null.
template <class T> void Zero(const std::unique_ptr<T>& record)
{
    std::memset(record.get(), 0, sizeof(T));
}
} // namespace

PlateLibClient::PlateLibClient()
    : m_libRequest(new PlateLibRequest), m_libResult(new PlateLibResult), m_addRequest(new PlateAddRequest),
      m_addResult(new PlateAddResult)
{
}

PlateLibClient::~PlateLibClient() = default;

void PlateLibClient::SetPlate(int deviceId, const QByteArray& number)
{
    m_deviceId = deviceId;
    m_number = number;
}

// Without a server handle it answers ZOZ_ERR_ARGUMENT. The device name and the address are written
// only once the device was read, so a failure leaves both as they were.
int PlateLibClient::Open(QByteArray* url)
{
    JXCHandle server = DevicesStatusServices::Server();
    if (!server)
        return ZOZ_ERR_ARGUMENT;
    RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
    const int result = JXCGetDev(server, static_cast<uint32_t>(m_deviceId), device.get());
    if (result != 0)
        return result;
    m_deviceName = device->GetName();
    *url = DevicesStatusServices::CgiUrl(device.get()).toUtf8();
    return 0;
}

int PlateLibClient::LoadLibraries()
{
    Zero(m_libRequest);
    Zero(m_libResult);
    Zero(m_addRequest);
    Zero(m_addResult);
    m_libRequest->operation = kPlateLibList;
    QByteArray url;
    const int found = Open(&url);
    if (found != 0)
        return found;
    // the call is made whatever the session's opening answered: without a session it refuses, and its
    // code is the one told
    const PlateCgiSession session(url);
    const int result = JXCGIOptPlateLib(session.handle, m_libRequest.get(), m_libResult.get());
    if (result != 0)
        return result;
    RefPtr<IVMSDataPLIB> root(new IVMSDataPLIB());
    RefPtr<IVMSDataPLIB> deviceNode(new IVMSDataPLIB());
    deviceNode->SetName(m_deviceName);
    root->AddChild(deviceNode.get());
    // The device's count is capped before it serves as an index bound; a negative one runs the
    // loop zero times.
    const int count = std::min(m_libResult->count, static_cast<int32_t>(kPlateLibMax));
    for (int i = 0; i < count; ++i) {
        RefPtr<IVMSDataPLIB> library(new IVMSDataPLIB());
        library->SetName(QString::fromUtf8(JXCGIFieldText(m_libResult->entries[i].name)));
        library->SetLibraryId(m_libResult->entries[i].id);
        library->SetNodeFlags(IVMSDataPLIB::kLibraryNode);
        deviceNode->AddChild(library.get());
    }
    // Assigned last, so any earlier return keeps the previous tree.
    m_tree = root;
    return 0;
}

int PlateLibClient::AddPlate()
{
    Zero(m_libRequest);
    Zero(m_libResult);
    Zero(m_addRequest);
    Zero(m_addResult);
    m_refusals.clear();
    m_failedLibrary = 0;
    PlateEntry& entry = m_addRequest->entries[0];
    entry.sequence = 1;
    JXCGISetField(entry.timeLimit, "false");
    // a longer text is cut to the field rather than run into the next one
    JXCGISetField(entry.number, m_number);
    m_addRequest->count = 1;
    // Nothing chosen counts as success, and the device is not contacted.
    if (m_chosen.isEmpty())
        return 0;
    QByteArray url;
    const int found = Open(&url);
    if (found != 0)
        return found;
    // as the library read: the calls answer for a session that did not open
    const PlateCgiSession session(url);
    int first = 0;
    // A failing library does not stop the rest. If libraries 3, 5 and 7 answer 0, -1 and 0, all
    // three are tried, -1 is returned and 5 is the failed library.
    for (int library : m_chosen) {
        m_addRequest->library = library;
        // Cleared for each library, so that no refusals of the one before are read again.
        Zero(m_addResult);
        const int result =
            JXCGIAddPlate(session.handle, m_addRequest.get(), m_addResult.get(), kAddTimeoutMs);
        if (result != 0 && first == 0) {
            first = result;
            m_failedLibrary = library;
        }
        for (int i = 0; result == 0 && i < std::min(m_addResult->failed, static_cast<int32_t>(kPlateMax));
             ++i)
            m_refusals.append({library, m_addResult->failures[i].code});
    }
    return first;
}
