/*
 * Sends HTTP requests through Qt on one shared network thread, so that a caller on another thread
 * can block for the answer. Each request becomes an Exchange owned jointly by the caller's side
 * and the network thread: Prepare checks and fills it, Launch posts it, the worker sends it and
 * collects the answer, and Finish settles the outcome once. Run waits for that outcome, while Send
 * returns at once and gets it through a callback. Blocking calls also register with aborters, so
 * another thread can end them together.
 */
#include "JXBase/CJXHTTPSocket.h"

#include "JXBase/JXBaseError.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslError>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>

namespace {
// The caller waits this much longer than the exchange's own time-out before it gives up on the thread.
constexpr int kWaitMarginMs = 3000;
// What Qt may read ahead of the exchange: without a bound its network thread buffers an endless answer
// long before the cap is checked.
constexpr qint64 kReadAheadBytes = 256 * 1024;
} // namespace

// State shared by the caller and the network thread. The request fields are filled before the
// exchange is posted and only read afterwards, so they need no lock; the outcome fields are
// guarded by mutex.
struct CJXHTTPSocket::Exchange
{
    QByteArray method;
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QString filePath;
    int timeoutMs = 0;
    // Set for file uploads: timeoutMs then limits the time without progress instead of the whole
    // exchange.
    bool idleTimeout = false;
    qint64 maxAnswerBytes = 0;
    ProgressHandler progress;

    std::mutex mutex;
    std::condition_variable finished;
    // Once true, result, error and answer no longer change.
    bool done = false;
    // The HTTP status after a complete answer, otherwise a kJXErr code.
    int result = 0;
    QByteArray answer;
    QString error;
    QByteArray contentType;

    QPointer<QNetworkReply> reply; // network thread only
    CJXHTTPSocket::Done onDone;    // set before the exchange starts, for exchanges nobody waits for

    // The first call wins and later ones do nothing. Time-out, abort, size check, certificate
    // check and the reply's own end can all arrive here, and the reason that came first must not
    // be overwritten by the cancellation it causes.
    void Finish(int code, const QString& text)
    {
        QByteArray answered;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (done)
                return;
            done = true;
            result = code;
            error = text;
            // A negative code drops a partly received answer. An HTTP error such as 404 keeps its
            // body.
            if (code < 0)
                answer.clear();
            finished.notify_all();
            if (onDone)
                answered = answer;
        }
        // Called outside the lock, because the mutex is not recursive and a callback that came
        // back to this exchange would deadlock. It runs on the thread that finished the exchange:
        // the network thread, or the one that called Abort.
        if (onDone)
            onDone(code, answered);
    }
    bool IsDone()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    }
};

namespace {
using Exchange = CJXHTTPSocket::Exchange;

bool IsTransportError(QNetworkReply::NetworkError error)
{
    // Errors below 200 are the connection's and the proxy's; 399 is a broken HTTP answer. Everything else
    // is an HTTP status that the caller judges.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
           error == QNetworkReply::ProtocolFailure || error == QNetworkReply::UnknownNetworkError;
}

// Also used when a reply ends without a status and without an error; that case falls to the
// default and counts as a failed connection.
int TransportCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return kJXErrTls;
    case QNetworkReply::TimeoutError:
        return kJXErrTimeout;
    default:
        return kJXErrConnect;
    }
}

// Runs every exchange on its own thread so that callers on any thread can block while it works.
class NetworkWorker : public QObject
{
public:
    // Runs on the network thread. The handlers below use the reply as their context, so they go
    // away with it, and their captures keep the exchange alive until then, even if the caller has
    // given up.
    void Start(const std::shared_ptr<Exchange>& exchange)
    {
        // The exchange may have been aborted or timed out while it waited in the queue; then
        // nothing is sent.
        if (exchange->IsDone())
            return;
        // Created here and not in a constructor, because the manager must belong to the network
        // thread, while the worker itself is constructed on the thread that posts first.
        if (!m_manager) {
            m_manager = new QNetworkAccessManager(this);
            // Devices sit on the local network: a proxy from the environment must not see their traffic.
            m_manager->setProxy(QNetworkProxy::NoProxy);
        }

        QUrl target = exchange->url;
        QNetworkRequest request;
        const QString user = target.userName(QUrl::FullyDecoded);
        // Credentials in the URL are sent with the first request instead of after a 401 answer.
        // User "u" with password "p" gives "Basic dTpw".
        if (!user.isEmpty()) {
            const QByteArray credentials = user.toUtf8() + ':' + target.password(QUrl::FullyDecoded).toUtf8();
            request.setRawHeader("Authorization", "Basic " + credentials.toBase64());
        }
        // The credentials now travel in the header, so the address handed to Qt no longer needs
        // them.
        target.setUserInfo(QString());
        request.setUrl(target);
        // A redirect reaches the caller as its 3xx status, so the headers set here, credentials
        // included, are not sent on to another address.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        // Applied last, so an Authorization header set by the caller replaces the one built from
        // the URL.
        for (const auto& header : exchange->headers)
            request.setRawHeader(header.first, header.second);

        QNetworkReply* reply = nullptr;
        if (!exchange->filePath.isEmpty()) {
            auto* file = new QFile(exchange->filePath);
            if (!file->open(QIODevice::ReadOnly)) {
                delete file;
                exchange->Finish(kJXErrIO, QStringLiteral("the file cannot be read"));
                return;
            }
            request.setHeader(QNetworkRequest::ContentLengthHeader, file->size());
            reply = m_manager->sendCustomRequest(request, exchange->method, file);
            // Qt reads the file while it sends, so the file has to live as long as the reply and
            // is deleted with it.
            file->setParent(reply);
        } else {
            reply = m_manager->sendCustomRequest(request, exchange->method, exchange->body);
        }
        // Kept for Cancel. The QPointer turns null when the reply is deleted, so a late Cancel
        // finds nothing to abort.
        exchange->reply = reply;
        // Qt passes the bound on to its network thread only once the request has started there.
        const qint64 readAhead = qMin(kReadAheadBytes, exchange->maxAnswerBytes + 1);
        // One byte beyond the cap is enough for Collect to notice an oversized answer: a cap of
        // 1000 reads ahead 1001 bytes, while a cap of 1 MiB is held to 262144.
        QMetaObject::invokeMethod(
            reply, [reply, readAhead] { reply->setReadBufferSize(readAhead); }, Qt::QueuedConnection);

        // A child of the reply, so it cannot fire after the reply is gone. Unless restartIdle
        // restarts it, it limits the whole exchange.
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        timer->start(exchange->timeoutMs);
        QObject::connect(timer, &QTimer::timeout, reply, [exchange, reply] {
            // Finish has to come before abort: aborting makes the reply emit finished, and that
            // handler would otherwise record a connection error instead of the time-out. The other
            // handlers that abort keep the same order.
            exchange->Finish(kJXErrTimeout, QStringLiteral("the device did not answer in time"));
            reply->abort();
        });
        // Does nothing for ordinary requests, whose time limit must not grow with a slow trickle
        // of data.
        auto restartIdle = [exchange, timer] {
            if (exchange->idleTimeout)
                timer->start(exchange->timeoutMs);
        };
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                         [exchange, restartIdle](qint64 sent, qint64 total) {
                             restartIdle();
                             // Qt also signals progress with a total of 0 or -1, from which no
                             // share can be worked out. The handler runs on the network thread and
                             // holds up other exchanges while it works.
                             if (exchange->progress && total > 0)
                                 exchange->progress(sent, total);
                         });
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, restartIdle);
        // Ends an oversized answer as soon as its headers announce it. Collect catches answers
        // that announce no length.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [exchange, reply] {
            bool known = false;
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
            if (known && length > exchange->maxAnswerBytes) {
                exchange->Finish(kJXErrSize, QStringLiteral("the answer is too large"));
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::readyRead, reply,
                         [exchange, reply] { Collect(exchange, reply); });
        // The decision has to fall inside this handler, because Qt goes on with the handshake or
        // drops it when the handler returns.
        QObject::connect(
            reply, &QNetworkReply::sslErrors, reply, [exchange, reply](const QList<QSslError>& errors) {
                const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
                const QUrl url = reply->url();
                // The port is part of what the certificate is checked against; an address without
                // one counts as 443.
                const int port = url.port(443);
                // Qt reports errors only for a certificate no authority vouches for (or of another name)
                const int check = CJXSocketTCP::TrustPeerCertificate(
                    url.host(), port, peer.isNull() ? QByteArray() : peer.toDer(), false);
                if (check == kJXOk) {
                    // Accepts only the errors reported in this signal, so a different one would
                    // still fail the connection.
                    reply->ignoreSslErrors(errors);
                    return;
                }
                // The code from the certificate check becomes the result of the exchange, so the
                // caller can tell a changed certificate from one that could not be checked.
                exchange->Finish(check,
                                 check == kJXErrCertChanged
                                     ? QStringLiteral("the device shows another certificate than before")
                                     : QStringLiteral("the device's certificate cannot be checked"));
                reply->abort();
            });
        QObject::connect(reply, &QNetworkReply::finished, reply, [exchange, reply] {
            // Fetches what is still buffered first, since EndedEarly compares the collected size
            // with the announced one. If the exchange was settled earlier, Collect and Finish
            // leave its outcome alone and only the clean-up below matters.
            Collect(exchange, reply);
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const QNetworkReply::NetworkError error = reply->error();
            if (IsTransportError(error) || !status.isValid()) {
                exchange->Finish(TransportCode(error), reply->errorString());
            } else if (EndedEarly(*exchange, *reply)) {
                exchange->Finish(kJXErrConnect,
                                 QStringLiteral("the connection ended before the whole answer"));
            } else {
                {
                    // Stored before Finish, because the waiting caller copies it as soon as it
                    // wakes.
                    std::lock_guard<std::mutex> lock(exchange->mutex);
                    exchange->contentType = reply->rawHeader("Content-Type");
                }
                // Any HTTP status ends up here as the result, 404 and 500 included; judging it is
                // left to the caller.
                exchange->Finish(status.toInt(), QString());
            }
            // Also frees the timer and the uploaded file, which are children of the reply. A
            // direct delete inside the reply's own signal would pull it away from under Qt.
            reply->deleteLater();
        });
    }

    // Runs on the network thread. There is no reply if the exchange was never sent or its reply is
    // already deleted.
    void Cancel(const std::shared_ptr<Exchange>& exchange)
    {
        if (exchange->reply)
            exchange->reply->abort();
    }

private:
    // A peer that closes right after a body shorter than announced is not always reported as an error
    // (it depends on which of the last read and the close the socket sees first).
    static bool EndedEarly(Exchange& exchange, const QNetworkReply& reply)
    {
        bool known = false;
        const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A HEAD answer announces a length but carries no body, so it must not count as cut short.
        if (!known || exchange.method == "HEAD" || reply.hasRawHeader("Content-Encoding"))
            return false; // a decoded body's size is not the announced one
        std::lock_guard<std::mutex> lock(exchange.mutex);
        // With 100 bytes announced and 60 collected, the answer is incomplete.
        return exchange.answer.size() < length;
    }

    // Moves what the reply has buffered into the answer. It runs for each readyRead and once more
    // at the end; reading also frees the bounded read buffer so that Qt can fetch more.
    static void Collect(const std::shared_ptr<Exchange>& exchange, QNetworkReply* reply)
    {
        // An aborted reply is closed and can no longer be read.
        if (!reply->isOpen())
            return;
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        // Carried out of the locked block, because Finish takes the same mutex and would deadlock
        // inside it.
        bool tooLarge = false;
        {
            std::lock_guard<std::mutex> lock(exchange->mutex);
            if (exchange->done)
                return;
            // A chunk that would pass the cap is not stored at all; an answer of exactly the cap
            // is still accepted.
            if (exchange->answer.size() + chunk.size() > exchange->maxAnswerBytes)
                tooLarge = true;
            else
                exchange->answer.append(chunk);
        }
        if (tooLarge) {
            exchange->Finish(kJXErrSize, QStringLiteral("the answer is too large"));
            reply->abort();
        }
    }

    QNetworkAccessManager* m_manager = nullptr;
};

// Owns the network thread and its worker. Post and Cancel only queue calls, and the queue keeps
// their order, so a Cancel that follows a Post runs after Start and finds the reply.
class NetworkThread
{
public:
    static NetworkThread* Instance()
    {
        // Never destroyed: a running thread must not meet static destruction; the application's post
        // routine stops it cleanly.
        static NetworkThread* instance = new NetworkThread();
        return instance;
    }

    // Starts the thread on first use. Returns false once Shutdown has run; the exchange is then
    // not queued and nobody will finish it.
    bool Post(const std::shared_ptr<Exchange>& exchange)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped)
            return false;
        if (!m_worker) {
            m_thread.setObjectName(QStringLiteral("JXHttp"));
            m_thread.start();
            // Created without a parent, because Qt does not move an object that has one to another
            // thread.
            m_worker = new NetworkWorker();
            m_worker->moveToThread(&m_thread);
            if (QCoreApplication::instance())
                qAddPostRoutine(&NetworkThread::Shutdown);
        }
        NetworkWorker* worker = m_worker;
        // The queued call holds its own reference to the exchange, so the caller may let go of it
        // before Start runs.
        return QMetaObject::invokeMethod(
            worker, [worker, exchange] { worker->Start(exchange); }, Qt::QueuedConnection);
    }

    void Cancel(const std::shared_ptr<Exchange>& exchange)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_worker || m_stopped)
            return;
        NetworkWorker* worker = m_worker;
        QMetaObject::invokeMethod(
            worker, [worker, exchange] { worker->Cancel(exchange); }, Qt::QueuedConnection);
    }

    // Lets Run refuse a wait that would block the very thread that has to end it.
    bool IsNetworkThread() const { return QThread::currentThread() == &m_thread; }

private:
    // Runs when the application object is destroyed. Holding the mutex throughout keeps Post and
    // Cancel from queuing calls to a worker that is being deleted.
    static void Shutdown()
    {
        NetworkThread* self = Instance();
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_stopped = true;
        if (self->m_worker) {
            // The worker's manager and replies belong to the network thread and have to be deleted
            // there. The blocking call makes sure this is over before the event loop is told to
            // quit.
            QMetaObject::invokeMethod(
                self->m_worker, [worker = self->m_worker] { delete worker; }, Qt::BlockingQueuedConnection);
            self->m_worker = nullptr;
        }
        self->m_thread.quit();
        self->m_thread.wait();
    }

    std::mutex m_mutex;
    QThread m_thread;
    NetworkWorker* m_worker = nullptr;
    bool m_stopped = false;
};
} // namespace

CJXHTTPSocket::CJXHTTPSocket() = default;

// An exchange begun with Send may still be running; it is ended here and its callback gets
// kJXErrState.
CJXHTTPSocket::~CJXHTTPSocket()
{
    Abort();
}

// Header names do not depend on case, so "content-type" replaces an earlier "Content-Type" instead
// of being added beside it. The headers stay set for later requests too.
void CJXHTTPSocket::SetHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header.second = value;
            return;
        }
    }
    m_headers.append({name, value});
}

// The body goes in as the request and comes back as the answer, empty after a failure. A null URL
// is turned into an empty one, which Prepare refuses.
int CJXHTTPSocket::Commit(const char* method, const char* url, CJXString& body, int timeoutMs)
{
    QByteArray answer;
    const int result =
        Run(method, QString::fromUtf8(url ? url : ""), body.ToByteArray(), QString(), timeoutMs, answer);
    body = CJXString(answer);
    return result;
}

int CJXHTTPSocket::Commit(const char* method, const QString& url, QByteArray& body, int timeoutMs)
{
    // A separate buffer is needed because Run clears its answer first; passing body for both would
    // empty the request before it is sent.
    QByteArray answer;
    const int result = Run(method, url, body, QString(), timeoutMs, answer);
    body = answer;
    return result;
}

// Here timeoutMs limits the time without progress, so a large file may take longer in all.
int CJXHTTPSocket::CommitFile(const char* method, const QString& url, const QString& path, int timeoutMs,
                              QByteArray& answer)
{
    // Has to be caught here: Prepare takes an empty path as a request without a file and would
    // send an empty body.
    if (path.isEmpty()) {
        m_errorText = QStringLiteral("no file");
        return kJXErrParam;
    }
    return Run(method, url, QByteArray(), path, timeoutMs, answer);
}

// May be called from another thread than the one waiting in Run. It works on a copy of the
// pointer, so m_runningMutex is free again when Finish runs a callback that may use this socket.
void CJXHTTPSocket::Abort()
{
    std::shared_ptr<Exchange> running;
    {
        std::lock_guard<std::mutex> lock(m_runningMutex);
        running = m_running;
    }
    if (!running)
        return;
    // Finishing first wakes the waiting caller at once with the abort as the reason. Cancel then
    // stops the transfer on the network thread.
    running->Finish(kJXErrState, QStringLiteral("aborted"));
    NetworkThread::Instance()->Cancel(running);
}

// Copies the settings of the socket into the exchange, so changing them later does not touch a
// running request. A null result means refused, with the reason in code and m_errorText. On
// success code still holds kJXErrParam, so callers have to test the pointer.
std::shared_ptr<CJXHTTPSocket::Exchange> CJXHTTPSocket::Prepare(const char* method, const QString& url,
                                                                const QByteArray& body,
                                                                const QString& filePath, int timeoutMs,
                                                                int* code)
{
    *code = kJXErrParam;
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!method || !*method || !target.isValid() || target.host().isEmpty() || timeoutMs <= 0 ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        m_errorText = QStringLiteral("invalid request");
        return nullptr;
    }
    // Asking for TLS rules out a plain address, but an https address is accepted without asking.
    if (GetUseSsl() && scheme != QLatin1String("https")) {
        m_errorText = QStringLiteral("TLS asked for a plain address");
        return nullptr;
    }
    auto exchange = std::make_shared<Exchange>();
    exchange->method = QByteArray(method);
    exchange->url = target;
    exchange->headers = m_headers;
    exchange->body = body;
    exchange->filePath = filePath;
    exchange->timeoutMs = timeoutMs;
    exchange->idleTimeout = !filePath.isEmpty();
    exchange->maxAnswerBytes = m_maxAnswerBytes;
    exchange->progress = m_progress;
    return exchange;
}

// Returns kJXOk once the request is queued; its outcome, an HTTP status or an error code, comes
// only through done. If Prepare refuses the request, done is not called.
int CJXHTTPSocket::Send(const char* method, const QString& url, const QByteArray& body, int timeoutMs,
                        Done done)
{
    m_contentType.clear();
    int code = kJXOk;
    const std::shared_ptr<Exchange> exchange = Prepare(method, url, body, QString(), timeoutMs, &code);
    if (!exchange)
        return code;
    exchange->onDone = std::move(done);
    return Launch(exchange);
}

int CJXHTTPSocket::Launch(const std::shared_ptr<Exchange>& exchange)
{
    {
        // Recorded before posting, so an Abort from another thread can find the exchange from its
        // first moment. A later launch replaces it, and Abort then reaches only the newer one.
        std::lock_guard<std::mutex> lock(m_runningMutex);
        m_running = exchange;
    }
    if (!NetworkThread::Instance()->Post(exchange)) {
        std::lock_guard<std::mutex> lock(m_runningMutex);
        m_running.reset();
        m_errorText = QStringLiteral("the network thread has stopped");
        return kJXErrState;
    }
    return kJXOk;
}

namespace {
// The aborter of this thread's innermost AbortScope.
thread_local CJXHTTPSocket::Aborter* t_aborter = nullptr;

// Every exchange of the process belongs to it (AbortAll).
CJXHTTPSocket::Aborter& Everyone()
{
    // Allocated once and not deleted, so calls during static destruction still find it.
    static CJXHTTPSocket::Aborter* const aborter = new CJXHTTPSocket::Aborter;
    return *aborter;
}
} // namespace

// The flag stays set after the running exchanges have ended, so later calls to Run are refused as
// aborted too.
void CJXHTTPSocket::AbortAll()
{
    Everyone().Abort();
}

// Testing the flag and joining the list under one lock leaves no gap: a socket is either listed
// when Abort runs or refused here.
bool CJXHTTPSocket::Aborter::Enter(CJXHTTPSocket* socket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_aborted)
        return false;
    m_running.append(socket);
    return true;
}

void CJXHTTPSocket::Aborter::Leave(CJXHTTPSocket* socket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running.removeOne(socket);
}

void CJXHTTPSocket::Aborter::Abort()
{
    // a socket leaves under the lock before its exchange returns: those listed are alive
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aborted = true;
    for (CJXHTTPSocket* socket : qAsConst(m_running))
        socket->Abort();
}

// Lets new exchanges enter again; those already aborted stay ended.
void CJXHTTPSocket::Aborter::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aborted = false;
}

bool CJXHTTPSocket::Aborter::IsAborted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_aborted;
}

// Scopes nest per thread: each remembers the aborter it replaces, and the destructor puts it back.
// They therefore have to end in reverse order on the thread that made them, and the aborter has to
// outlive its scope.
CJXHTTPSocket::AbortScope::AbortScope(Aborter& aborter) : m_outer(t_aborter)
{
    t_aborter = &aborter;
}

CJXHTTPSocket::AbortScope::~AbortScope()
{
    t_aborter = m_outer;
}

const CJXHTTPSocket::Aborter* CJXHTTPSocket::AbortScope::Current()
{
    return t_aborter;
}

// Registers the socket with the process-wide aborter and with the one of this thread's scope, if
// there is one, around the real work in RunExchange. Both registrations are taken back before it
// returns, which keeps dead sockets out of the lists.
int CJXHTTPSocket::Run(const char* method, const QString& url, const QByteArray& body,
                       const QString& filePath, int timeoutMs, QByteArray& answer)
{
    answer.clear();
    m_contentType.clear();
    NetworkThread* network = NetworkThread::Instance();
    if (network->IsNetworkThread()) {
        m_errorText = QStringLiteral("called on the network thread");
        return kJXErrState;
    }
    if (!Everyone().Enter(this)) {
        m_errorText = QStringLiteral("aborted");
        return kJXErrState;
    }
    Aborter* aborter = t_aborter;
    int result = kJXErrState;
    if (aborter && !aborter->Enter(this))
        m_errorText = QStringLiteral("aborted");
    else
        result = RunExchange(method, url, body, filePath, timeoutMs, answer, aborter);
    // Harmless after a refused Enter, since removing a socket that is not listed changes nothing.
    if (aborter)
        aborter->Leave(this);
    Everyone().Leave(this);
    return result;
}

// Launches the exchange and blocks until it is done. The outcome is copied out under the lock,
// because the network thread may still hold the exchange.
int CJXHTTPSocket::RunExchange(const char* method, const QString& url, const QByteArray& body,
                               const QString& filePath, int timeoutMs, QByteArray& answer,
                               const Aborter* aborter)
{
    NetworkThread* network = NetworkThread::Instance();
    int code = kJXOk;
    const std::shared_ptr<Exchange> exchange = Prepare(method, url, body, filePath, timeoutMs, &code);
    if (!exchange)
        return code;
    code = Launch(exchange);
    if (code != kJXOk)
        return code;
    // aborted before the exchange was the running one: the abort found nothing to end
    if ((aborter && aborter->IsAborted()) || Everyone().IsAborted())
        Abort();

    {
        std::unique_lock<std::mutex> lock(exchange->mutex);
        // An upload has no fixed end, so this wait relies on the worker's idle timer to finish the
        // exchange.
        if (exchange->idleTimeout) {
            exchange->finished.wait(lock, [&] { return exchange->done; });
        } else {
            // With a time-out of 30000 ms the wait ends after 33000 ms, which normally leaves the
            // worker's own timer to report first.
            const auto limit = std::chrono::milliseconds(timeoutMs + kWaitMarginMs);
            if (!exchange->finished.wait_for(lock, limit, [&] { return exchange->done; })) {
                // Marking the exchange done makes a late Finish do nothing, so an answer that
                // comes after this point is dropped.
                exchange->done = true;
                exchange->result = kJXErrTimeout;
                exchange->error = QStringLiteral("the device did not answer in time");
                exchange->answer.clear();
            }
        }
        answer = exchange->answer;
        m_errorText = exchange->error;
        m_contentType = exchange->contentType;
    }
    // After this thread's own time-out it stops the transfer; after a normal end there is nothing
    // left to abort.
    network->Cancel(exchange);
    {
        std::lock_guard<std::mutex> lock(m_runningMutex);
        m_running.reset();
    }
    // Read without the lock, since the result no longer changes once the exchange is done.
    return exchange->result;
}
