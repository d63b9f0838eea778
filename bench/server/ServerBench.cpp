// The embedded server with a large site: start-up (attach and synchronise 10,000 devices with 16 channels
// each) against a bare read of the same rows, and notice throughput of single updates. Goal: the attach
// within 1.2 times the bare read (exit 2 when missed).
#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataCHN.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"

#include "../support/BenchGoals.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <QtConcurrent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {
constexpr int kDevices = 10000;
constexpr int kChannelsPerDevice = 16;
constexpr int kUpdates = 100000;
constexpr double kAttachGoal = 1.2;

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

// Attaches the store to the site and synchronises it: the ms until it reports everything loaded; openMs: of
// them, until the store was open (its records read and parsed).
double AttachMs(Waiter& waiter, int64_t* records, double* openMs)
{
    QElapsedTimer clock;
    clock.start();
    waiter.Expect(VMSMakeNotifyCode(VMS_CAT_CLOUD, VMS_NOTIFY_LOADED));
    JXCHandle server = nullptr;
    if (JXCCreateServer(&server, Site()) != JXC_OK)
        return -1;
    *openMs = double(clock.nsecsElapsed()) / 1e6;
    JXCAttachServer(server, waiter.Callback());
    JXCSyncronizeData(server, -1, true);
    waiter.WaitCode();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    RefPtr<IVMSList> devices(IVMSList::CreateObject());
    RefPtr<IVMSList> channels(IVMSList::CreateObject());
    *records = JXCGetVMSObjectAll(server, VMS_OBJ_DEV, devices.get()) +
               JXCGetVMSObjectAll(server, VMS_OBJ_CHN, channels.get());
    JXCDeleteServer(server);
    return ms;
}

// The floor of the attach: the same rows read straight from the database file as the store reads them (the
// body as its stored UTF-8 bytes), then each body parsed as JSON in the store's chunks on the same thread
// pool; nothing kept. The ms it takes.
double BareReadMs(int64_t* rows)
{
    constexpr size_t kChunk = 2048; // the store's own
    const QString file = QDir(Site()).filePath(QStringLiteral("vms.db"));
    QElapsedTimer clock;
    clock.start();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return -1;
        std::vector<QByteArray> bodies;
        {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!query.exec(QStringLiteral("SELECT type, id, CAST(body AS BLOB) FROM records")))
                return -1;
            while (query.next()) {
                qint64 key = query.value(0).toLongLong() + query.value(1).toLongLong();
                benchmark::DoNotOptimize(key);
                bodies.push_back(query.value(2).toByteArray());
            }
        }
        db.close();
        std::vector<size_t> chunks;
        for (size_t start = 0; start < bodies.size(); start += kChunk)
            chunks.push_back(start);
        QtConcurrent::blockingMap(chunks, [&bodies](size_t start) {
            const size_t end = std::min(bodies.size(), start + kChunk);
            for (size_t i = start; i < end; ++i) {
                const QJsonObject body = QJsonDocument::fromJson(bodies[i]).object();
                benchmark::DoNotOptimize(body);
            }
        });
        *rows = int64_t(bodies.size());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    return double(clock.nsecsElapsed()) / 1e6;
}

// Attaches and bare reads take turns (other work on the machine comes and goes, so neighbours in time are
// compared); the medians and their ratio, the store's own cost.
void BM_AttachAgainstBareRead(benchmark::State& state)
{
    constexpr int kRounds = 5;
    Waiter waiter;
    std::vector<double> attach;
    std::vector<double> open;
    std::vector<double> bare;
    double openMs = 0;
    int64_t records = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        // once each unmeasured: the file in the page cache, the pool's threads started
        if (AttachMs(waiter, &records, &openMs) < 0 || BareReadMs(&rows) < 0) {
            state.SkipWithError("store or database refused");
            return;
        }
        for (int round = 0; round < kRounds; ++round) {
            attach.push_back(AttachMs(waiter, &records, &openMs));
            open.push_back(openMs);
            bare.push_back(BareReadMs(&rows));
        }
    }
    std::sort(attach.begin(), attach.end());
    std::sort(open.begin(), open.end());
    std::sort(bare.begin(), bare.end());
    const double ratio = attach[kRounds / 2] / std::max(bare[kRounds / 2], 1e-3);
    state.counters["attach_ms"] = attach[kRounds / 2];
    state.counters["bare_read_ms"] = bare[kRounds / 2];
    state.counters["ratio"] = ratio;
    state.counters["records"] = double(records);
    state.counters["rows"] = double(rows);
    std::printf("attach and synchronise %lld records: median %.0f ms (%.0f-%.0f), of which open (records read "
                "and parsed) %.0f ms; bare read of %lld rows with JSON parsing: median %.0f ms (%.0f-%.0f)\n",
                static_cast<long long>(records), attach[kRounds / 2], attach.front(), attach.back(), open[kRounds / 2],
                static_cast<long long>(rows), bare[kRounds / 2], bare.front(), bare.back());
    BenchGoals::Get().Check(Figure("store attach vs bare read <= %.1f", kAttachGoal),
                            Figure("ratio %.2f", ratio), ratio <= kAttachGoal);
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

BENCHMARK(BM_AttachAgainstBareRead)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_UpdateNotices)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    JXCInitialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    JXCInvalidate();
    return BenchGoals::Get().ExitCode();
}
