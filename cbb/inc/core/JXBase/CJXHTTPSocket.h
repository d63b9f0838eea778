#pragma once

#include "JXBase/CJXSocketTCP.h"
#include "JXBase/CJXString.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// One HTTP(S) exchange at a time, blocking the calling thread (never the GUI thread's event loop: the
// requests run on a private network thread, so workers may call it). User information in the address
// goes out as Basic authorisation, never in the request line. Answers above the size cap, slow peers,
// refused connections and changed certificates end with a negative code.
class CJXHTTPSocket : public CJXSocketTCP
{
public:
    static constexpr qint64 kDefaultMaxAnswerBytes = 4 * 1024 * 1024;
    // (bytes sent, bytes to send) of an upload, on the network thread.
    using ProgressHandler = std::function<void(qint64 sent, qint64 total)>;

    CJXHTTPSocket();
    ~CJXHTTPSocket() override;

    // Sends body with method to url and waits at most timeoutMs for the whole answer. Answers the HTTP
    // status (also for 4xx and 5xx) and leaves the answer body in body, or a negative code (kJXErrTimeout,
    // kJXErrConnect, kJXErrCertChanged, kJXErrTls, kJXErrSize, kJXErrParam) with body emptied.
    int Commit(const char* method, const char* url, CJXString& body, int timeoutMs);
    int Commit(const char* method, const QString& url, QByteArray& body, int timeoutMs);
    // Sends the file at path as the request body; timeoutMs limits each pause of the transfer and the wait
    // for the answer after it. The answer body goes to answer.
    int CommitFile(const char* method, const QString& url, const QString& path, int timeoutMs,
                   QByteArray& answer);

    // (HTTP status or negative code, answer body) of an exchange started with Send.
    using Done = std::function<void(int result, const QByteArray& answer)>;
    // Starts the exchange and returns at once, so that one thread can keep many exchanges going (a long
    // poll per device). done is called once when it ends: on the network thread (keep it short), or on the
    // thread that calls Abort. kJXOk when started; otherwise a negative code and done is never called.
    int Send(const char* method, const QString& url, const QByteArray& body, int timeoutMs, Done done);

    void SetHeader(const QByteArray& name, const QByteArray& value);
    void SetMaxAnswerBytes(qint64 bytes) { m_maxAnswerBytes = bytes; }
    void SetProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }
    // Ends the running exchange from another thread; Commit then answers kJXErrState.
    void Abort();

    // Ends at once the exchanges of the threads that joined it (AbortScope), so that whoever stops those
    // threads need not wait for their devices: the exchanges running when Abort is called, and those started
    // afterwards until Reset, answer kJXErrState. Any thread.
    class Aborter
    {
    public:
        Aborter() = default;
        Aborter(const Aborter&) = delete;
        Aborter& operator=(const Aborter&) = delete;
        void Abort();
        void Reset();
        bool IsAborted() const;

    private:
        friend class CJXHTTPSocket;
        // false, with this socket counted among the running ones, unless aborted
        bool Enter(CJXHTTPSocket* socket);
        void Leave(CJXHTTPSocket* socket);

        mutable std::mutex m_mutex;
        bool m_aborted = false;
        QList<CJXHTTPSocket*> m_running;
    };
    // Ends every exchange of the process at once, and those started afterwards: at the program's end, work
    // that outlived its windows (a question to a device that holds its answers) holds up nothing, while Qt
    // waits for its thread pool to finish.
    static void AbortAll();
    // While it lives, the exchanges this thread runs belong to the aborter.
    class AbortScope
    {
    public:
        explicit AbortScope(Aborter& aborter);
        ~AbortScope();
        AbortScope(const AbortScope&) = delete;
        AbortScope& operator=(const AbortScope&) = delete;
        // The aborter of this thread's innermost scope, null outside one: for waits on a device made
        // without this class (an RTSP probe's socket).
        static const Aborter* Current();

    private:
        Aborter* m_outer;
    };

    // Readable reason of the last failure (no credentials in it).
    QString GetErrorText() const { return m_errorText; }
    QByteArray GetContentType() const { return m_contentType; }

    struct Exchange;

private:
    // The exchange for a valid request, or null with the reason in m_errorText and *code.
    std::shared_ptr<Exchange> Prepare(const char* method, const QString& url, const QByteArray& body,
                                      const QString& filePath, int timeoutMs, int* code);
    // Makes the exchange the running one (for Abort) and hands it to the network thread.
    int Launch(const std::shared_ptr<Exchange>& exchange);
    int Run(const char* method, const QString& url, const QByteArray& body, const QString& filePath,
            int timeoutMs, QByteArray& answer);
    int RunExchange(const char* method, const QString& url, const QByteArray& body, const QString& filePath,
                    int timeoutMs, QByteArray& answer, const Aborter* aborter);

    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_maxAnswerBytes = kDefaultMaxAnswerBytes;
    ProgressHandler m_progress;
    QString m_errorText;
    QByteArray m_contentType;
    std::mutex m_runningMutex;
    std::shared_ptr<Exchange> m_running;
};
