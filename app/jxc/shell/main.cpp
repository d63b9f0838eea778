// Entry of the client program. For now it opens the embedded local server in the data folder, synchronises
// the data model and reports what it loaded per category.
#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {
constexpr auto kSyncLimit = std::chrono::seconds(60);
constexpr size_t kCategoriesLoaded = 11;

// Object types kept by the server, by category.
const std::map<uint32_t, std::vector<uint32_t>>& KindsByCategory()
{
    static const std::map<uint32_t, std::vector<uint32_t>> kinds{
        {VMS_CAT_DEVICE, {VMS_OBJ_DEV}},
        {VMS_CAT_USER, {VMS_OBJ_USR}},
        {VMS_CAT_GROUP, {VMS_OBJ_GRP}},
        {VMS_CAT_LOG, {VMS_OBJ_LOG}},
        {VMS_CAT_CHANNEL, {VMS_OBJ_CHN, VMS_OBJ_ALARMIN, VMS_OBJ_IPS_CHN}},
        {VMS_CAT_RECORD, {VMS_OBJ_CHN_REC}},
        {VMS_CAT_VIEW, {VMS_OBJ_PRE, VMS_OBJ_PANEL_VIEW, VMS_OBJ_PANEL_LAYOUT, VMS_OBJ_PREVIEW_SCREEN}},
        {VMS_CAT_EVENT, {VMS_OBJ_EVENT_DEV}},
        {VMS_CAT_EMAP, {VMS_OBJ_EMAP, VMS_OBJ_EMAP_BINDER}},
        {VMS_CAT_CRUISE, {VMS_OBJ_CRUISE_TASK, VMS_OBJ_CRUISE_SCHEDULE, VMS_OBJ_VIRTUAL_CRUISE_TASK}},
        {VMS_CAT_CLOUD, {VMS_OBJ_CLOUD, VMS_OBJ_CLOUD_CHANGE, VMS_OBJ_CLOUD_CONFIG}},
    };
    return kinds;
}

int Fail(const char* step, int code)
{
    std::fprintf(stderr, "VMS Client: %s failed (%d)\n", step, code);
    JXCInvalidate();
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VMS Client"));
    JXCInitialize();

    JXCHandle server = nullptr;
    int result = JXCCreateServer(&server);
    if (result != JXC_OK)
        return Fail("opening the local server's store", result);

    std::mutex mutex;
    std::condition_variable loadedAll;
    std::set<uint32_t> loaded;
    RefPtr<IJXCallback> callback(IJXCallback::Create([&](uint32_t code, intptr_t, IJXRef*, IJXRef*) {
        if (VMSNotifyOperation(code) == VMS_NOTIFY_LOADED && VMSNotifyCategory(code) != VMS_CAT_SYSTEM) {
            std::lock_guard<std::mutex> lock(mutex);
            loaded.insert(VMSNotifyCategory(code));
            loadedAll.notify_all();
        }
        return 0L;
    }));
    result = JXCAttachServer(server, callback.get());
    if (result == JXC_OK)
        result = JXCSyncronizeData(server, -1, true);
    if (result != JXC_OK)
        return Fail("attaching to the local server", result);
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!loadedAll.wait_for(lock, kSyncLimit, [&] { return loaded.size() >= kCategoriesLoaded; }))
            return Fail("synchronising the data model", JXC_ERR_TIMEOUT);
    }

    std::printf("Data folder: %s\n", qPrintable(JXCGetDataFolder(server)));
    for (const auto& category : KindsByCategory()) {
        int count = 0;
        for (uint32_t type : category.second) {
            RefPtr<IVMSList> list(IVMSList::CreateObject());
            count += std::max(0, JXCGetVMSObjectAll(server, type, list.get()));
        }
        std::printf("category %u: %d records\n", category.first, count);
    }
    JXCDeleteServer(server);
    JXCInvalidate();
    return 0;
}
