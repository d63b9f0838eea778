#include "Dovrel/VMSCloudAccountWMK.h"

#include "Dovrel/IVMSDataDEV.h"

#include <mutex>

namespace {
std::mutex g_mutex;
QStringList g_cloudIds;
} // namespace

void VMSCloudAccountWMK::CloudidAddList(const IVMSDataDEV* device)
{
    if (!device || device->GetCloud() == 0 || device->GetCloudID().isEmpty())
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_cloudIds.contains(device->GetCloudID()))
        g_cloudIds.append(device->GetCloudID());
}

QStringList VMSCloudAccountWMK::QueryCloudidList()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_cloudIds;
}
