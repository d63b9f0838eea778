/*
 * Fills in and runs one channel's query for the days of a month that have recordings. Fill looks
 * up the channel, then its device, and stores either the device's own CGI address or the address
 * of an online recorder in the request. Run needs only that request, so a successful Fill must
 * come first.
 */
#include "playback/finder/RecordDaysQuery.h"

#include "base/DevicesStatusServices.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

namespace {
constexpr int kMaxChannel = 256;
constexpr uint32_t kRecorderKind = 50;
constexpr int kCuidLength = 32;

// Walks the recorders in list order and takes the first that reports status 1 and gives a
// non-empty URL. An empty result means none qualified, which Fill turns into -1.
QByteArray RecorderAddress(JXCServer* server)
{
    RefPtr<IVMSList> recorders(IVMSList::CreateObject());
    JXCQueryDataByObj(server, VMS_OBJ_DEV, recorders.get(), VMS_OBJ_DEV, kRecorderKind, 0);
    for (int i = 0; i < recorders->GetCount(); ++i) {
        const auto* recorder = dynamic_cast<const IVMSDataDEV*>(recorders->At(i));
        QString address;
        if (recorder && DevicesStatusServices::IsOnline(recorder) == 1 && recorder->GetDeviceURL(address) &&
            !address.isEmpty())
            return address.toUtf8();
    }
    return QByteArray();
}
} // namespace

int RecordDaysQuery::Fill(JXCServer* server, uint32_t channelId, int source, int stream, int year, int month)
{
    RefPtr<IVMSDataCHN> channel(static_cast<IVMSDataCHN*>(VMSCreateObject(VMS_OBJ_CHN)));
    if (!channel || JXCGetChn(server, channelId, channel.get()) != 0)
        return -1;
    const uint32_t deviceId = channel->GetDeviceId();
    const int channelIndex = channel->GetChnIndex();
    if (deviceId == 0 || channelIndex < 1 || channelIndex > kMaxChannel)
        return -1;
    RefPtr<IVMSDataDEV> device(static_cast<IVMSDataDEV*>(VMSCreateObject(VMS_OBJ_DEV)));
    if (!device || JXCGetDev(server, deviceId, device.get()) != 0)
        return -1;
    if (DevicesStatusServices::IsOnline(device.get()) != 1 || device->GetManaulDisc())
        return -1;
    // Starting from a fresh request keeps an address or id of an earlier Fill from surviving in a
    // reused object.
    request = RecordDaysRequest();
    request.year = year;
    request.month = month;
    request.stream = stream;
    request.channel = channelIndex;
    if (source == 1) {
        request.sources = RECORD_SOURCE_DEVICE;
        request.cgiUrl = DevicesStatusServices::CgiUrl(device.get()).toUtf8();
        return request.cgiUrl.isEmpty() ? -1 : 0;
    }
    request.sources = RECORD_SOURCE_SERVER;
    request.serverUrl = RecorderAddress(server);
    QString cuid;
    device->GetCUID(cuid, channelIndex);
    // The id is cut to 32 characters before the UTF-8 conversion, so the limit counts characters,
    // not bytes.
    request.cuid = cuid.left(kCuidLength).toUtf8();
    return request.serverUrl.isEmpty() || request.cuid.isEmpty() ? -1 : 0;
}

int RecordDaysQuery::Run(uint32_t* word) const
{
    *word = 1;
    // A failed call may have touched the word, so it is zeroed and reads as no days.
    if (GetRecordDays(request, word) != 0) {
        *word = 0;
        return -1;
    }
    return 0;
}
