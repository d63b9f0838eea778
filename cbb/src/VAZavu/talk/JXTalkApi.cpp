/*
 * Keeps the talks in a map keyed by the exact address text, each with its own thread and
 * TalkWorker. Start opens the worker on that thread, waits for the result and stores the talk only
 * on success; Stop takes it out and lets it end. A talk that breaks off marks itself lost and
 * notifies the observers, but stays in the map until the next Start or Stop for its address.
 */
#include "VAZavu/JXTalk.h"

#include "../player/StreamObservers.h"
#include "../player/WorkerThread.h"
#include "TalkWorker.h"

#include "JXBase/CJXMsg.h"
#include "JXBase/RefPtr.h"
#include "VAZavu/VAZavuError.h"

#include <QThread>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace {
// One talk: its thread and the worker living there.
struct Talk : WorkerThread<TalkWorker>
{
    // Shared with the worker's callback, which can thus set it without holding the Talk itself.
    std::shared_ptr<std::atomic<bool>> lost = std::make_shared<std::atomic<bool>>(false);
};

std::mutex g_mutex; // the talks; never held while a talk's thread is waited for
std::map<QByteArray, std::shared_ptr<Talk>> g_talks;

StreamObservers& Observers()
{
    static StreamObservers observers;
    return observers;
}

// Rebuilt from the parsed parts so that messages to observers carry no user or password.
QString PublicTalkUrl(const MediaAddress& address)
{
    return QStringLiteral("tovi://%1:%2/mode=talk&idc=%3")
        .arg(address.host)
        .arg(address.port)
        .arg(address.channel);
}

std::shared_ptr<Talk> Take(const QByteArray& url)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto found = g_talks.find(url);
    if (found == g_talks.end())
        return {};
    // The reference is handed to the caller, so the talk is destroyed, and its thread waited for,
    // after g_mutex is released.
    std::shared_ptr<Talk> talk = found->second;
    g_talks.erase(found);
    return talk;
}
} // namespace

int JXTalkStart(const char* url, const char*, const char*, const char*)
{
    if (!url)
        return VAZAVU_ERR_ARGUMENT;
    const QByteArray key(url);
    MediaAddress address;
    if (ParseMediaAddress(key, &address) != 0 || address.scheme != QLatin1String("tovi") ||
        address.mode != QLatin1String("talk"))
        return VAZAVU_ERR_ARGUMENT;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const auto found = g_talks.find(key);
        // A lost talk does not count as busy, so the same address can be started again without a
        // Stop.
        if (found != g_talks.end() && !found->second->lost->load())
            return VAZAVU_ERR_BUSY;
    }
    Take(key); // a talk that was lost goes
    auto talk = std::make_shared<Talk>();
    const QString publicUrl = PublicTalkUrl(address);
    talk->thread = std::make_unique<QThread>();
    talk->thread->setObjectName(QStringLiteral("talk"));
    auto lost = talk->lost;
    // Runs on the talk's own thread. It only sets the flag and notifies; removing the talk here
    // would make the thread wait for itself.
    talk->worker = new TalkWorker(address, [lost, publicUrl](int code) {
        lost->store(true);
        RefPtr<CJXMsg> msg(CJXMsg::Create(JXPLAYER_MSG_STREAM_ERROR));
        msg->SetErrorCode(code);
        msg->SetParam0(publicUrl);
        Observers().Notify(JXPLAYER_MSG_STREAM_ERROR, msg.get());
    });
    // The worker moves before Open, so the socket, the audio devices and their signals belong to
    // the talk's thread.
    talk->worker->moveToThread(talk->thread.get());
    talk->thread->start();
    int result = VAZAVU_ERR_FAILED;
    // Blocks the caller until Open returns, which is what makes it valid to capture the local
    // result by reference.
    QMetaObject::invokeMethod(
        talk->worker, [&result, worker = talk->worker] { result = worker->Open(); },
        Qt::BlockingQueuedConnection);
    if (result != VAZAVU_OK)
        return result; // the talk and its thread end here
    std::lock_guard<std::mutex> lock(g_mutex);
    g_talks[key] = talk;
    return VAZAVU_OK;
}

int JXTalkStop(const char* url)
{
    if (!url)
        return VAZAVU_ERR_ARGUMENT;
    const std::shared_ptr<Talk> talk = Take(QByteArray(url));
    // A lost talk that was still in the map also answers VAZAVU_OK.
    return talk ? VAZAVU_OK : VAZAVU_ERR_NOT_OPEN;
}

bool JXTalkIsRunning(const char* url)
{
    if (!url)
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto found = g_talks.find(QByteArray(url));
    return found != g_talks.end() && !found->second->lost->load();
}

void JXTalkNotifyStartFailed(const char* url, int code)
{
    MediaAddress address;
    // An address that cannot be parsed is dropped silently, as there would be no public address to
    // report.
    if (!url || ParseMediaAddress(QByteArray(url), &address) != 0)
        return;
    RefPtr<CJXMsg> msg(CJXMsg::Create(JXPLAYER_MSG_STREAM_ERROR));
    msg->SetErrorCode(code);
    msg->SetParam0(PublicTalkUrl(address));
    Observers().Notify(JXPLAYER_MSG_STREAM_ERROR, msg.get());
}

int JXTalkAttach(IJXCallback* observer, JXStreamFunc function)
{
    return Observers().Attach(observer, function);
}

int JXTalkDetach(IJXCallback* observer, JXStreamFunc function)
{
    return Observers().Detach(observer, function);
}
