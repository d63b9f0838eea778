/*
 * Drives the CGI client over real local sockets and checks which code, message and delay each kind
 * of peer leads to. A CannedServer supplies fixed bytes where the fault lies in the answer; a
 * DevsimLauncher takes its place where TLS, certificates or checked passwords matter. Log-ins go
 * through the C functions, while tests that need the last error, a short time-out or AnsweredXml
 * set up a CgiClient themselves. The socket below the client is also tested directly, both with
 * the waiting Commit and with Send, which reports through a callback.
 */
#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/JXCGIConfig.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include "CannedServer.h"
#include "support/DevsimLauncher.h"
#include "support/TempDataDir.h"

#include "JXBase/CJXHTTPSocket.h"
#include "JXBase/JXBaseError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
// Runs one whole session: create, log in, delete. An address that the create call refuses comes
// back as ZOZ_ERR_ARGUMENT, and the handle is deleted whether the log-in worked or not, so callers
// need just the code.
int LoginAt(const QString& url)
{
    JXCGIHANDLE handle = nullptr;
    if (JXCGIConfigCreate(&handle, url.toUtf8().constData()) != ZOZ_OK)
        return ZOZ_ERR_ARGUMENT;
    CJXString mac;
    const int result = JXCGIConfigLogin(handle, mac);
    JXCGIConfigDelete(handle);
    return result;
}

QString CannedUrl(const CannedServer& server)
{
    return QStringLiteral("http://admin:pw@127.0.0.1:%1/wmkcgi/").arg(server.Port());
}

// A negative length announces the body's real size; any other value is sent as given, so a test
// can announce a size that is not true. With good.left(40) and good.size() the peer closes after
// 40 bytes of a longer promised body.
QByteArray Http(const QByteArray& status, const QByteArray& body, qint64 length = -1)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: " +
           QByteArray::number(length < 0 ? body.size() : length) + "\r\nConnection: close\r\n\r\n" + body;
}
} // namespace

TEST(CgiTransport, BadDevicesGiveNegativeCodes)
{
    const QByteArray good = BuildCgiAnswer(0, QStringLiteral("ok"), QStringLiteral("get.system.info"));
    // Some cases differ in where the fault shows. Bytes after the announced length are ignored, so
    // that answer is good. The too large announcement comes with an empty body, so the header
    // alone must lead to the refusal. The endless answer announces no length, so the limit has to
    // be applied to the bytes as they arrive.
    const struct
    {
        const char* what;
        CannedServer::Mode mode;
        QByteArray answer;
        int code;
    } cases[] = {
        {"malformed xml", CannedServer::Mode::Answer, Http("200 OK", "<envelope><header>"),
         ZOZ_ERR_BAD_ANSWER},
        {"truncated body", CannedServer::Mode::Answer, Http("200 OK", good.left(40), good.size()),
         ZOZ_ERR_CONNECT},
        {"longer than announced", CannedServer::Mode::Answer, Http("200 OK", good + "<junk/>", good.size()),
         ZOZ_OK},
        {"server error", CannedServer::Mode::Answer, Http("500 Internal Server Error", "oops"), ZOZ_ERR_HTTP},
        {"refused without envelope", CannedServer::Mode::Answer, Http("401 Unauthorized", ""),
         ZOZ_ERR_USER_PASSWORD},
        {"not http", CannedServer::Mode::Answer, "garbage\r\n\r\n", ZOZ_ERR_CONNECT},
        {"announced too large", CannedServer::Mode::Answer,
         Http("200 OK", "", CgiClient::kMaxAnswerBytes + 1), ZOZ_ERR_ANSWER_TOO_LARGE},
        {"endless answer", CannedServer::Mode::Endless,
         "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n", ZOZ_ERR_ANSWER_TOO_LARGE},
    };
    for (const auto& testCase : cases) {
        // A server for each case: it is gone at the end of the pass, so no connection or filler
        // from one case reaches the next.
        CannedServer server(testCase.mode, testCase.answer);
        EXPECT_EQ(LoginAt(CannedUrl(server)), testCase.code) << testCase.what;
    }
}

TEST(CgiTransport, ADevicesMessageIsKeptShortInTheLastError)
{
    // A refusal with a long message, one with a character outside the basic plane across the cut, and
    // a short one that stays whole.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // The emoji takes two UTF-16 units, so the second message is kMaxMessageLength + 1 units long.
    // A cut at the limit would keep half of the pair; the expected text therefore stops one unit
    // short of it, with the letters alone.
    const struct
    {
        const char* what;
        QString message;
        QString kept;
    } cases[] = {
        {"long", QString(5000, QLatin1Char('m')), QString(CgiClient::kMaxMessageLength, QLatin1Char('m'))},
        {"pair across the cut", QString(CgiClient::kMaxMessageLength - 1, QLatin1Char('m')) + emoji,
         QString(CgiClient::kMaxMessageLength - 1, QLatin1Char('m'))},
        {"short", QStringLiteral("busy"), QStringLiteral("busy")},
    };
    for (const auto& testCase : cases) {
        // The device refuses with a result of its own, -3. Call hands that number on unchanged,
        // and the device's message is what GetLastError then holds.
        CannedServer server(
            CannedServer::Mode::Answer,
            Http("200 OK", BuildCgiAnswer(-3, testCase.message, QStringLiteral("get.system.info"))));
        CgiClient client;
        ASSERT_EQ(client.Setup(CannedUrl(server)), ZOZ_OK);
        CgiAnswer answer;
        EXPECT_EQ(client.Call(QStringLiteral("get.system.info"), nullptr, answer), -3) << testCase.what;
        EXPECT_EQ(client.GetLastError(), testCase.kept) << testCase.what;
    }
}

// Whether a device answered with status 200 and a CGI answer, whatever the answer's result.
TEST(CgiTransport, AnAnswerOfStatus200ThatReadsIsToldWhateverItsResult)
{
    const QByteArray refused = BuildCgiAnswer(-3, QStringLiteral("no"), QStringLiteral("get.system.info"));
    // The two refusals carry the same envelope and differ in the HTTP status alone, which shows
    // that a readable body is not enough. The malformed case shows the reverse: status 200 is not
    // enough either.
    const struct
    {
        const char* what;
        QByteArray answer;
        bool answeredXml;
    } cases[] = {
        {"done", Http("200 OK", BuildCgiAnswer(0, QStringLiteral("ok"), QStringLiteral("get.system.info"))),
         true},
        {"refused with 200", Http("200 OK", refused), true},
        {"refused with 401", Http("401 Unauthorized", refused), false},
        {"malformed", Http("200 OK", "<envelope><header>"), false},
    };
    for (const auto& testCase : cases) {
        CannedServer server(CannedServer::Mode::Answer, testCase.answer);
        CgiClient client;
        ASSERT_EQ(client.Setup(CannedUrl(server)), ZOZ_OK);
        CgiAnswer answer;
        // The result is left unread because it differs between the cases; the test is about
        // AnsweredXml, which tells of the call just made.
        client.Call(QStringLiteral("get.system.info"), nullptr, answer);
        EXPECT_EQ(client.AnsweredXml(), testCase.answeredXml) << testCase.what;
    }
}

TEST(CgiTransport, SilentDeviceTimesOut)
{
    constexpr int kShortTimeoutMs = 300;
    CannedServer server(CannedServer::Mode::Silent, QByteArray());
    CgiClient client;
    ASSERT_EQ(client.Setup(CannedUrl(server)), ZOZ_OK);
    CgiAnswer answer;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(client.Call(QStringLiteral("get.system.info"), nullptr, answer, kShortTimeoutMs),
              ZOZ_ERR_TIMEOUT);
    // The lower bound proves that the client really waited the 300 ms it was given and not the
    // default time-out; the upper one leaves two seconds for a slow machine.
    EXPECT_GE(clock.elapsed(), kShortTimeoutMs);
    EXPECT_LT(clock.elapsed(), kShortTimeoutMs + 2000);
    EXPECT_FALSE(client.GetLastError().isEmpty());
}

TEST(CgiTransport, RefusedConnectionFailsAtOnce)
{
    // Listening on port 0 and closing again gives a port that was free a moment ago. With no
    // listener there, the connection is refused by the system, so the failure must come well
    // before the time-out.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(LoginAt(QStringLiteral("http://admin:pw@127.0.0.1:%1/wmkcgi/").arg(port)), ZOZ_ERR_CONNECT);
    EXPECT_LT(clock.elapsed(), kJXCGITimeoutMs);
}

TEST(CgiTransport, PinsTheCertificateAndRefusesAChangedOne)
{
    TempDataDir data;
    // The port is kept beyond this block because a pin belongs to an address and a port: the
    // second simulator has to appear in the same place with another certificate. The first log-in
    // stores the pin, the second one has to match it.
    int tlsPort = 0;
    {
        DevsimLauncher first;
        ASSERT_TRUE(first.Start()) << first.Error().toStdString();
        tlsPort = first.httpsPort();
        EXPECT_EQ(LoginAt(first.CgiUrl(true)), ZOZ_OK);
        EXPECT_EQ(LoginAt(first.CgiUrl(true)), ZOZ_OK);
    }
    EXPECT_TRUE(QFile::exists(CJXSocketTCP::PinStorePath()));
    // The pin file decides which device is accepted later, so neither the group nor other users
    // may read it.
    EXPECT_EQ(QFile::permissions(CJXSocketTCP::PinStorePath()) & (QFile::ReadOther | QFile::ReadGroup), 0);

    // Same address and port, new certificate: a device that is not the one trusted before.
    DevsimLauncher second({QStringLiteral("--tls-port"), QString::number(tlsPort)});
    ASSERT_TRUE(second.Start()) << second.Error().toStdString();
    JXCGIHANDLE handle = nullptr;
    ASSERT_EQ(JXCGIConfigCreate(&handle, second.CgiUrl(true).toUtf8().constData()), ZOZ_OK);
    CJXString mac;
    EXPECT_EQ(JXCGIConfigLogin(handle, mac), ZOZ_ERR_CERT_CHANGED);
    EXPECT_TRUE(QString::fromUtf8(JXCGIConfigGetLastError(handle)).contains(QStringLiteral("certificate")));
    JXCGIConfigDelete(handle);

    // Once the operator accepts the new certificate it is pinned in its place.
    CJXSocketTCP::ForgetPinnedCertificate(QStringLiteral("127.0.0.1"), tlsPort);
    EXPECT_EQ(LoginAt(second.CgiUrl(true)), ZOZ_OK);
}

TEST(CgiTransport, HttpSocketAnswersStatusAndLeavesTheBody)
{
    TempDataDir data;
    DevsimLauncher devsim;
    ASSERT_TRUE(devsim.Start()) << devsim.Error().toStdString();
    const struct
    {
        QString password;
        int status;
    } cases[] = {{devsim.password(), 200}, {QStringLiteral("wrong"), 401}};
    for (const auto& testCase : cases) {
        CJXHTTPSocket socket;
        socket.SetUseSsl(1);
        // The body is both input and output: it goes in as the request and comes back as the
        // answer, so it is built anew for each case. The 401 answer is still a readable envelope,
        // but one without a mac.
        CJXString body(CgiEnvelope(devsim.user(), testCase.password));
        const QString url = QStringLiteral("https://127.0.0.1:%1/wmkcgi/").arg(devsim.httpsPort());
        EXPECT_EQ(socket.Commit("POST", url.toUtf8().constData(), body, CgiClient::kTimeoutMs),
                  testCase.status);
        CgiAnswer answer;
        ASSERT_EQ(ParseCgiAnswer(body.ToByteArray(), answer), ZOZ_OK);
        EXPECT_EQ(answer.content.Find(QStringLiteral("mac")) != nullptr, testCase.status == 200);
    }
    // A plain address with SSL asked for is refused before anything is sent.
    CJXHTTPSocket socket;
    socket.SetUseSsl(1);
    CJXString body("x");
    EXPECT_EQ(socket.Commit("POST", "http://127.0.0.1:1/wmkcgi/", body, CgiClient::kTimeoutMs), kJXErrParam);
    // Even a refused call empties the body, so a caller cannot take its own request for an answer.
    EXPECT_TRUE(body.IsEmpty());
}

// An exchange started without waiting ends exactly once, with what the peer did: its answer, its silence
// past the time-out, or an abort from this side.
TEST(CgiTransport, HttpSocketSendEndsOnceWithTheOutcome)
{
    // Carries the outcome from the callback to the waiting test. It counts the calls instead of
    // setting a flag, so a second callback would show in the sum at the end. The mutex guards all
    // fields because the callback may run on another thread.
    struct Outcome
    {
        std::mutex mutex;
        std::condition_variable ended;
        int calls = 0;
        int result = 0;
        QByteArray answer;
        void Done(int code, const QByteArray& body)
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            result = code;
            answer = body;
            ended.notify_all();
        }
        bool Wait()
        {
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate also covers a callback that came before the wait began; after ten
            // seconds without one the result is false.
            return ended.wait_for(lock, std::chrono::seconds(10), [this] { return calls > 0; });
        }
    };
    const auto url = [](const CannedServer& server) {
        return QStringLiteral("http://admin:pw@127.0.0.1:%1/events").arg(server.Port());
    };
    // The callback holds a reference to the outcome, so an Outcome must live until its exchange
    // has ended; the Wait after each accepted Send sees to that.
    const auto send = [](CJXHTTPSocket& socket, const QString& address, int timeoutMs, Outcome& outcome) {
        return socket.Send("GET", address, QByteArray(), timeoutMs,
                           [&outcome](int code, const QByteArray& body) { outcome.Done(code, body); });
    };

    CannedServer answering(CannedServer::Mode::Answer, Http("200 OK", "<events/>"));
    // One socket serves all the exchanges in turn, so each also shows that the socket can be used
    // again after an answer, a time-out or an abort.
    CJXHTTPSocket socket;
    Outcome answered;
    ASSERT_EQ(send(socket, url(answering), 5000, answered), kJXOk);
    ASSERT_TRUE(answered.Wait());
    EXPECT_EQ(answered.result, 200);
    EXPECT_EQ(answered.answer, QByteArray("<events/>"));

    CannedServer silent(CannedServer::Mode::Silent, QByteArray());
    Outcome timedOut;
    ASSERT_EQ(send(socket, url(silent), 300, timedOut), kJXOk);
    ASSERT_TRUE(timedOut.Wait());
    EXPECT_EQ(timedOut.result, kJXErrTimeout);

    CannedServer held(CannedServer::Mode::Silent, QByteArray());
    Outcome aborted;
    // The time-out of 60 seconds is far beyond the ten seconds that Wait allows, so an outcome in
    // time can come from the abort alone.
    ASSERT_EQ(send(socket, url(held), 60000, aborted), kJXOk);
    socket.Abort();
    ASSERT_TRUE(aborted.Wait());
    EXPECT_EQ(aborted.result, kJXErrState);

    // a request that cannot go out is refused at once and never ends later
    Outcome refused;
    EXPECT_EQ(send(socket, QStringLiteral("ftp://127.0.0.1/"), 1000, refused), kJXErrParam);
    // Gives a late or repeated callback time to show itself. The three accepted exchanges count
    // one call each and the refused one none: 1 + 1 + 1 + 0 = 3.
    QThread::msleep(100);
    std::lock_guard<std::mutex> lock(answered.mutex);
    EXPECT_EQ(answered.calls + timedOut.calls + aborted.calls + refused.calls, 3);
}
