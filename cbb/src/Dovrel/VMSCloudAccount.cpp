#include "Dovrel/VMSCloudAccount.h"

#include <mutex>

namespace {
std::mutex g_mutex;
QByteArray g_clientNo;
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
