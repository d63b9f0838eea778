// cloudsim: plays the cloud service on loopback for tests and the demo (docs/cloud-protocol.md).
#include "CloudServer.h"
#include "CloudState.h"
#include "TlsIdentity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kTokenBytes = 16;
// The handler writes to end 1 and the event loop reads from end 0. It is global because a signal
// handler gets no argument but the signal number.
int g_signalPipe[2] = {-1, -1};

// Does nothing but write one byte, since write may be called from a signal handler and Qt
// functions may not; the real work happens in the event loop.
void OnSignal(int number)
{
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

int Fail(const char* text)
{
    std::fprintf(stderr, "cloudsim: %s\n", text);
    return 2;
}

// The key and certificate kept in one owner-only PEM file, so that a restart shows the same certificate.
bool LoadIdentity(const QString& path, const QString& address, TlsIdentity& identity)
{
    QFile file(path);
    // An existing file is only read, never replaced: if its key or certificate cannot be parsed,
    // the start fails and no new identity is made.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray pem = file.readAll();
        // Key and certificate are both picked out of the same PEM text. Only an elliptic-curve key
        // is accepted here.
        identity.key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
        const QList<QSslCertificate> certificates = QSslCertificate::fromData(pem, QSsl::Pem);
        // value(0) gives a null certificate when the list is empty, which the next line turns into
        // a failure.
        identity.certificate = certificates.value(0);
        return !identity.key.isNull() && !identity.certificate.isNull();
    }
    // Made before the file is opened for writing, so a failure leaves no empty file to be read at
    // the next start.
    if (!TlsIdentity::Create(address, identity))
        return false;
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(identity.key.toPem() + identity.certificate.toPem());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // Tests start us: end with them.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cloudsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays the cloud service on loopback."));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Address to listen on."),
                                     QStringLiteral("A"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."),
                                  QStringLiteral("P"), QStringLiteral("0"));
    const QCommandLineOption seed(
        QStringLiteral("seed"), QStringLiteral("JSON file of accounts and devices."), QStringLiteral("FILE"));
    const QCommandLineOption identityFile(QStringLiteral("identity"),
                                          QStringLiteral("PEM file keeping the TLS key and certificate."),
                                          QStringLiteral("FILE"));
    const QCommandLineOption lockAfter(QStringLiteral("lock-after"),
                                       QStringLiteral("Wrong passwords before a lock."), QStringLiteral("N"),
                                       QStringLiteral("5"));
    const QCommandLineOption lockMinutes(QStringLiteral("lock-minutes"),
                                         QStringLiteral("Minutes a lock lasts."), QStringLiteral("M"),
                                         QStringLiteral("10"));
    parser.addOptions({address, port, seed, identityFile, lockAfter, lockMinutes});
    parser.process(app);

    CloudState::Options options;
    // Text that is not a number converts to 0, so it ends up as 1 here, as do 0 and negative
    // values.
    options.lockAfter = qMax(1, parser.value(lockAfter).toInt());
    options.lockMinutes = qMax(1, parser.value(lockMinutes).toInt());
    CloudState state(options);
    if (parser.isSet(seed)) {
        QFile file(parser.value(seed));
        if (!file.open(QIODevice::ReadOnly))
            return Fail("the seed file cannot be read");
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        QString error;
        // LoadSeed runs only for a JSON object, so an empty error tells that the document itself
        // was at fault.
        if (!document.isObject() || !state.LoadSeed(document.object(), &error))
            return Fail(error.isEmpty() ? "the seed file is not a JSON object" : error.toUtf8().constData());
    }

    TlsIdentity identity;
    const bool made = parser.isSet(identityFile)
                          ? LoadIdentity(parser.value(identityFile), parser.value(address), identity)
                          : TlsIdentity::Create(parser.value(address), identity);
    if (!made)
        return Fail("no TLS identity");
    // The admin token is new on each start: 16 random bytes, written as 32 hex digits.
    QByteArray token(kTokenBytes, '\0');
    for (char& byte : token)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    token = token.toHex();

    CloudServer server(&state, identity, token);
    // With port 0 the system picks a free port; the ready line below prints the one in use.
    if (!server.listen(QHostAddress(parser.value(address)), static_cast<quint16>(parser.value(port).toInt())))
        return Fail("cannot listen");

    // The pair must exist before the handlers are set, or an early signal would write to
    // descriptor -1 and be lost.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return Fail("no signal pipe");
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    // Leaving through quit lets app.exec return, so the objects in main are destroyed in order.
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });

    // Printed once the server listens and the handlers are set, so whoever reads this line can
    // connect or send a signal at once.
    std::printf("cloudsim ready port=%d admin=%s\n", server.serverPort(), token.constData());
    // Output to a pipe is buffered, so without the flush a waiting reader might not see the line.
    std::fflush(stdout);
    return app.exec();
}
