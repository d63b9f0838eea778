#include "Dovrel/VMSCloudAccount.h"

#include "Dovrel/VMSCloudConfig.h"
#include "JXBase/RefPtr.h"

#include <map>
#include <mutex>

namespace {
std::mutex g_mutex;
QByteArray g_clientNo;
std::map<int, RefPtr<VMSCloudConfig>> g_platforms;
} // namespace

void VMSCloudAccount::SetClientNo(const char* clientNo)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_clientNo = clientNo ? QByteArray(clientNo) : QByteArray();
}

QByteArray VMSCloudAccount::GetClientNo()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_clientNo;
}

int VMSCloudAccount::InitServer(int type, const VMSCloudConfig* config)
{
    if (!config)
        return -1;
    RefPtr<IVMSData> clone(config->Clone());
    auto* copy = dynamic_cast<VMSCloudConfig*>(clone.get());
    if (!copy)
        return -1;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_platforms[type] = RefPtr<VMSCloudConfig>::Share(copy);
    return 0;
}

void VMSCloudAccount::UninServer()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_platforms.clear();
}

VMSCloudConfig* VMSCloudAccount::GetServerConfig(int type)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_platforms.find(type);
    if (it == g_platforms.end())
        return nullptr;
    IVMSData* clone = it->second->Clone();
    auto* copy = dynamic_cast<VMSCloudConfig*>(clone);
    if (!copy && clone)
        clone->Release();
    return copy;
}
