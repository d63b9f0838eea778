/*
 * Uploads a firmware file to a device over HTTP and then polls the device until the installation
 * ends. Start launches Run on the job's thread; Run calls Upload and, only if that succeeds,
 * FollowInstall. Both feed the record's progress callback, and Run adds one closing report unless
 * the job was stopped. m_stop is the signal shared with the caller's side, and nothing sets it
 * back, so one job object serves one run.
 */
#include "LocalUpgradeJob.h"

#include "VAZavu/VAZavuError.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QFileInfo>

#include <chrono>

namespace {
constexpr int kHttpOk = 200;
const QString kStateDone = QStringLiteral("done");
const QString kStateFailed = QStringLiteral("failed");

// -1 means "finished" in the progress callback, so a failure never reports it.
int32_t FailureCode(int code)
{
    // The device's own failure code can reach this point as zero or positive: 5 becomes
    // VAZAVU_ERR_FAILED, while a negative code other than the finished marker passes unchanged.
    return code == CJXSystemMaintain::kCurrentFinished || code >= 0 ? VAZAVU_ERR_FAILED : code;
}
} // namespace

LocalUpgradeJob::LocalUpgradeJob(const CJXSystemMaintain& record, const CgiClient& client,
                                 const QUrl& uploadUrl)
    : m_record(record), m_client(client), m_uploadUrl(uploadUrl)
{
}

LocalUpgradeJob::~LocalUpgradeJob()
{
    // The thread works on this object's members, and destroying a joinable std::thread would
    // terminate the program.
    Stop();
}

void LocalUpgradeJob::Start()
{
    // Set before the thread exists, so the thread's own reset to false at its end cannot be
    // overwritten.
    m_running = true;
    m_thread = std::thread([this] {
        Run();
        m_running = false;
    });
}

void LocalUpgradeJob::Stop()
{
    // The flag goes up before the socket is aborted, so that Run sees the stop when the transfer
    // breaks off and does not report it as a failure.
    m_stop = true;
    m_socket.Abort();
    if (m_thread.joinable())
        m_thread.join();
}

void LocalUpgradeJob::Run()
{
    int result = Upload();
    if (result == VAZAVU_OK)
        result = FollowInstall();
    if (m_stop)
        return;
    if (result == VAZAVU_OK)
        Report(0, CJXSystemMaintain::kCurrentFinished);
    else
        Report(0, FailureCode(result));
}

int LocalUpgradeJob::Upload()
{
    const QString path = QString::fromUtf8(m_record.GetUpgradeFile());
    const qint64 size = QFileInfo(path).size();
    // QFileInfo gives size 0 for a missing file, so missing and empty files both end here.
    if (size <= 0)
        return VAZAVU_ERR_FILE;
    m_socket.SetUseSsl(m_uploadUrl.scheme() == QLatin1String("https") ? 1 : 0);
    m_socket.SetMaxAnswerBytes(CgiClient::kMaxAnswerBytes);
    m_socket.SetHeader("Content-Type", "application/octet-stream");
    m_socket.SetProgressHandler([this](qint64 sent, qint64 total) {
        if (!m_stop && total <= INT32_MAX)
            Report(static_cast<int32_t>(total), static_cast<int32_t>(sent));
    });
    QByteArray answerBody;
    const int status = m_socket.CommitFile("POST", m_uploadUrl.toString(), path, kTransferIdleMs, answerBody);
    if (status < 0)
        return CgiClient::FromSocketCode(status);
    CgiAnswer answer;
    if (ParseCgiAnswer(answerBody, answer) != ZOZ_OK)
        return status == kHttpOk ? VAZAVU_ERR_BAD_ANSWER : VAZAVU_ERR_HTTP;
    // A parsed answer outranks the HTTP status: result -3 with status 500 returns -3, and a
    // positive result becomes VAZAVU_ERR_DEVICE.
    if (answer.result != ZOZ_OK)
        return answer.result < 0 ? answer.result : VAZAVU_ERR_DEVICE;
    return status == kHttpOk ? VAZAVU_OK : VAZAVU_ERR_HTTP;
}

int LocalUpgradeJob::FollowInstall()
{
    using Clock = std::chrono::steady_clock;
    // The silence limit runs from the last good answer, not from the start, so a long installation
    // may go on while the device keeps answering.
    auto lastAnswer = Clock::now();
    int lastPercent = -1;
    int lastError = VAZAVU_ERR_TIMEOUT;
    while (!m_stop) {
        CgiAnswer answer;
        const int result = m_client.Call(QString::fromLatin1(kCgiLocalUpgradeProgress), nullptr, answer,
                                         CgiClient::kTimeoutMs);
        if (result == ZOZ_OK) {
            lastAnswer = Clock::now();
            const QString state = answer.content.Text(QStringLiteral("state"));
            if (state == kStateDone)
                return VAZAVU_OK;
            if (state == kStateFailed)
                return static_cast<int>(answer.content.Number(QStringLiteral("code"), VAZAVU_ERR_FIRMWARE));
            const int percent =
                static_cast<int>(qBound<qint64>(0, answer.content.Number(QStringLiteral("percent")), 100));
            // lastPercent starts at -1, so a first answer of 0 is reported too; repeated values
            // are not.
            if (percent != lastPercent) {
                lastPercent = percent;
                Report(CJXSystemMaintain::kTotalInstalling, percent);
            }
        } else {
            lastError = result;
            if (Clock::now() - lastAnswer > std::chrono::milliseconds(kInstallSilenceMs))
                return lastError;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollIntervalMs));
    }
    return VAZAVU_ERR_FAILED;
}
