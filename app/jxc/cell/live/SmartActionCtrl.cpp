/*
 * Shares smart metadata streams among the cells of a panel by counting the users of each smart
 * address. Attaching resolves the channel's records to a live address, derives the smart address
 * from it, and uses that as the key under which a stream is opened or counted. Detaching takes the
 * same path back, with a second map of remembered addresses for channels that no longer resolve.
 * The callback has to be set before the first attach, because a stream gets its observer when it
 * is opened.
 */
#include "cell/live/SmartActionCtrl.h"

#include "base/DevicesStatusServices.h"
#include "cell/media/MediaLocators.h"
#include "cell/media/SmartTalkWrappers.h"
#include "cell/notice/OperationNotices.h"
#include "cell/video/CellResult.h"
#include "cell/live/PreviewParam.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/IJXCallback.h"

namespace {
constexpr int kMainStream = 1;

QString ChannelKey(const PreviewParam* channel)
{
    // Device 5, channel 12, index 3 gives "5/12/3"; the slashes keep 1/23 and 12/3 apart.
    return QStringLiteral("%1/%2/%3")
        .arg(channel->deviceId)
        .arg(channel->channelId)
        .arg(channel->channelIndex);
}
} // namespace

SmartActionCtrl::SmartActionCtrl(QObject* parent) : QObject(parent) {}

SmartActionCtrl::~SmartActionCtrl()
{
    for (SmartStreamEntry& entry : m_streams)
        StopSmartStream(&entry.stream);
}

void SmartActionCtrl::SetCallback(IJXCallback* callback)
{
    m_callback = RefPtr<IJXCallback>::Share(callback);
}

int SmartActionCtrl::GetStreamUrl(const PreviewParam* ref, QString* url)
{
    JXCHandle server = DevicesStatusServices::Server();
    if (!ref || !url || !server)
        return CELL_ERR_ARGUMENT;
    RefPtr<IVMSDataDEV> device;
    // Device id 0 skips the lookup, so the null device is refused below with CELL_ERR_ARGUMENT.
    if (ref->deviceId != 0)
        device = RefPtr<IVMSDataDEV>(
            static_cast<IVMSDataDEV*>(JXCGetVMSObject(server, VMS_OBJ_DEV, ref->deviceId)));
    RefPtr<IVMSDataCHN> channel = GetOwnerChannel(*ref);
    if (!channel && ref->channelId != 0) {
        // a group's video item id names no channel: the device's channel at the index (not written back)
        ChannelRef byIndex = *ref;
        byIndex.channelId = 0;
        channel = GetOwnerChannel(byIndex);
    }
    if (!device || !channel)
        return CELL_ERR_ARGUMENT;
    // only host, port and channel of the live address matter for the smart address
    QString address;
    const int rc = BuildLiveAddress(device.get(), channel.get(), kMainStream, &address);
    if (rc != CELL_OK)
        return rc;
    *url = address;
    return CELL_OK;
}

int SmartActionCtrl::SmartAddress(const PreviewParam* channel, QString* key, SmartStreamRequest* request)
{
    QString live;
    const int rc = GetStreamUrl(channel, &live);
    if (rc != CELL_OK)
        return rc;
    // another scheme than the device protocol leaves the smart address empty
    BuildSmartStreamUrl(live, request);
    *key = QString::fromUtf8(request->url);
    return CELL_OK;
}

int SmartActionCtrl::AttachSmart(const PreviewParam* channel)
{
    SmartStreamRequest request;
    QString key;
    const int rc = SmartAddress(channel, &key, &request);
    if (rc != CELL_OK)
        return rc;
    // A null channel has already failed in SmartAddress, so ChannelKey may dereference it here.
    m_channelKeys.insert(ChannelKey(channel), key);
    const auto found = m_streams.find(key);
    if (found != m_streams.end()) {
        ++found->count;
        return CELL_OK;
    }
    request.observer = m_callback.get();
    request.observerFunction = &IJXCallback::OnSignal;
    SmartStreamEntry entry;
    const int started = StartSmartStream(&entry.stream, request);
    // Nothing is inserted on failure, so the next attach tries to open the stream again.
    if (started != CELL_OK)
        return started;
    entry.count = 1;
    m_streams.insert(key, entry);
    return CELL_OK;
}

int SmartActionCtrl::DetachSmart(const PreviewParam* channel)
{
    SmartStreamRequest request;
    QString key;
    if (!channel)
        return CELL_ERR_ARGUMENT;
    // The address is worked out afresh; the remembered one serves only when that fails.
    const int rc = SmartAddress(channel, &key, &request);
    if (rc != CELL_OK) {
        // the device record went: the stream is found by the address it was opened under
        key = m_channelKeys.value(ChannelKey(channel));
        if (key.isEmpty())
            return rc;
    }
    const auto found = m_streams.find(key);
    if (found == m_streams.end())
        return CELL_OK;
    // With two cells attached the count goes 2, 1, 0, and only the second detach stops the stream.
    // The stop comes before the erase, which destroys the entry holding the handle.
    if (--found->count <= 0) {
        StopSmartStream(&found->stream);
        m_streams.erase(found);
    }
    return CELL_OK;
}

int SmartActionCtrl::UseCount(const QString& smartAddress) const
{
    // An unknown address yields a default entry with count 0 and adds nothing to the map.
    return m_streams.value(smartAddress).count;
}

void SmartActionCtrl::DetachAll()
{
    for (SmartStreamEntry& entry : m_streams)
        StopSmartStream(&entry.stream);
    // Emptying the map keeps the destructor from stopping the same streams again.
    m_streams.clear();
    m_channelKeys.clear();
}
