// The embedded server with a large site: start-up (attach and synchronise 10,000 devices with 16 channels
// each) and notice throughput of single updates.
#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace {
constexpr int kDevices = 10000;
constexpr int kChannelsPerDevice = 16;
constexpr int kUpdates = 100000;

// Counts notices and wakes a waiter at a given code or count.
class Waiter
{
public:
    Waiter()
        : m_callback(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef*, IJXRef*) {
              std::lock_guard<std::mutex> lock(m_mutex);
              ++m_count;
              if (code == m_code)
                  m_seen = true;
              m_wake.notify_all();
              return 0L;
          }))
    {
    }
    void Expect(uint32_t code)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_code = code;
        m_seen = false;
        m_count = 0;
    }
    void WaitCode()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_seen; });
    }
    void WaitCount(long count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this, count] { return m_count >= count; });
    }
    IJXCallback* Callback() { return m_callback.get(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    uint32_t m_code = 0;
    bool m_seen = false;
    long m_count = 0;
    RefPtr<IJXCallback> m_callback;
};

void Populate(const QString& folder)
{
    JXCHandle server = nullptr;
    if (JXCCreateServer(&server, folder) != JXC_OK)
        std::abort();
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    for (int n = 0; n < kDevices; ++n) {
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        device->SetName(QStringLiteral("Device %1").arg(n));
        device->SetAddress(QStringLiteral("10.%1.%2.%3").arg(n / 65536).arg((n / 256) % 256).arg(n % 256));
        device->SetIPPort(34567);
        device->SetGUID(QStringLiteral("guid-%1").arg(n));
        device->SetUser(QStringLiteral("admin"));
        device->SetPwd(QStringLiteral("password-%1").arg(n));
        // the addresses lead nowhere: stored disabled, the device watcher leaves them alone while the store
        // is measured (probing 10,000 of them is another matter)
        device->SetEnabled(false);
        devices->Add(device.get());
    }
    if (JXCCreateData(server, VMS_CAT_DEVICE, devices.get()) != JXC_OK)
        std::abort();
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    for (int n = 0; n < devices->GetCount(); ++n) {
        for (int index = 0; index < kChannelsPerDevice; ++index) {
            RefPtr<IVMSDataCHN> channel(IVMSDataCHN::CreateObject());
            channel->SetDeviceId(devices->At(n)->GetID());
            channel->SetChnIndex(index);
            channel->SetChnName(QStringLiteral("Camera %1").arg(index + 1));
            channels->Add(channel.get());
        }
    }
    if (JXCCreateData(server, VMS_CAT_CHANNEL, channels.get()) != JXC_OK)
        std::abort();
    JXCDeleteServer(server);
}

// One populated data folder for the whole run.
const QString& Site()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        Populate(dir.path());
        return dir.path();
    }();
    return path;
}

void BM_AttachAndSynchronise(benchmark::State& state)
{
    const QString folder = Site();
    Waiter waiter;
    for (auto _ : state) {
        waiter.Expect(VMSMakeNotifyCode(VMS_CAT_CLOUD, VMS_NOTIFY_LOADED));
        JXCHandle server = nullptr;
        if (JXCCreateServer(&server, folder) != JXC_OK) {
            state.SkipWithError("store refused");
            return;
        }
        JXCAttachServer(server, waiter.Callback());
        JXCSyncronizeData(server, -1, true);
        waiter.WaitCode();
        state.PauseTiming();
        RefPtr<IVMSList> devices(IVMSList::CreateObject());
        RefPtr<IVMSList> channels(IVMSList::CreateObject());
        state.counters["records"] = JXCGetVMSObjectAll(server, VMS_OBJ_DEV, devices.get()) +
                                    JXCGetVMSObjectAll(server, VMS_OBJ_CHN, channels.get());
        JXCDeleteServer(server);
        state.ResumeTiming();
    }
}

// The floor of the attach: the same rows read straight from the database file, each body parsed as JSON,
// nothing kept. Run next to BM_AttachAndSynchronise: the ratio of the two is the store's own cost.
void BM_BareReadOfTheSameRows(benchmark::State& state)
{
    const QString file = QDir(Site()).filePath(QStringLiteral("vms.db"));
    int64_t rows = 0;
    for (auto _ : state) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open()) {
                state.SkipWithError("database");
                return;
            }
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.exec(QStringLiteral("SELECT type, id, body FROM records"));
            rows = 0;
            while (query.next()) {
                const QJsonObject body =
                    QJsonDocument::fromJson(query.value(2).toString().toUtf8()).object();
                benchmark::DoNotOptimize(body);
                ++rows;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    }
    state.counters["records"] = double(rows);
}

void BM_UpdateNotices(benchmark::State& state)
{
    const QString folder = Site();
    Waiter waiter;
    JXCHandle server = nullptr;
    if (JXCCreateServer(&server, folder) != JXC_OK) {
        state.SkipWithError("store refused");
        return;
    }
    JXCAttachServer(server, waiter.Callback());
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    JXCGetVideoChnList(server, 1, channels.get());
    for (auto _ : state) {
        waiter.Expect(0);
        for (int i = 0; i < kUpdates; ++i) {
            auto* channel = static_cast<IVMSDataCHN*>(channels->At(i % channels->GetCount()));
            channel->SetChnName(QStringLiteral("Camera %1").arg(i));
            JXCUpdateData(server, VMS_CAT_CHANNEL, channel);
        }
        waiter.WaitCount(kUpdates);
    }
    state.SetItemsProcessed(state.iterations() * kUpdates);
    JXCDeleteServer(server);
}
} // namespace

BENCHMARK(BM_AttachAndSynchronise)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BareReadOfTheSameRows)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_UpdateNotices)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    JXCInitialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    JXCInvalidate();
    return 0;
}
