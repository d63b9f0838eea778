#include "RecordTestKit.h"

#include "support/PatternText.h"

#include "JXBase/CJXMsg.h"
#include "JXFSBase/IJXFSSearchParam.h"
#include "VAZavu/JXMediaSearch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QUrl>

namespace RecordTestKit {

QString DeviceUrl(const DevsimLauncher& devsim, int index)
{
    QUrl url;
    url.setScheme(QStringLiteral("tovi"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(devsim.httpPort(index));
    url.setUserName(devsim.user(index));
    url.setPassword(devsim.password(index));
    return url.toString(QUrl::FullyEncoded);
}

std::vector<Recording> SimulatorDay(DevsimLauncher& devsim, int channel, int stream, const QDate& day)
{
    std::vector<Recording> day_;
    const QString text = devsim.Recordings(QStringLiteral("idc=%1&ids=%2&date=%3")
                                               .arg(channel)
                                               .arg(stream)
                                               .arg(day.toString(QStringLiteral("yyyy-MM-dd"))));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() != 6)
            continue;
        Recording recording;
        recording.begin.ParseISO8601(parts[0] + QLatin1Char('T') + parts[1]);
        recording.end.ParseISO8601(parts[2] + QLatin1Char('T') + parts[3]);
        recording.type = parts[4].toInt();
        recording.target = parts[5].toInt();
        day_.push_back(recording);
    }
    return day_;
}

int Search(const DevsimLauncher& devsim, int media, const std::vector<int>& channels, int stream,
           const CJXTime& begin, const CJXTime& end, CJXFileDescList* files)
{
    IJXFSSearchParam param(1);
    param.SetMediaType(media);
    param.SetStreamType(stream);
    for (int channel : channels)
        param.AddChannel(stream, channel);
    param.SetTimeS(begin);
    param.SetTimeE(end);
    return JXMediaSearch(DeviceUrl(devsim).toUtf8().constData(), &param, files, 0, "", "");
}

CJXTime DayStart(const QDate& day)
{
    return CJXTime(day.year(), day.month(), day.day(), 0, 0, 0);
}

CJXTime DayEnd(const QDate& day)
{
    return CJXTime(day.year(), day.month(), day.day(), 23, 59, 59);
}

QString ClockText(const CJXTime& time)
{
    return time.ToString(true);
}

QString ReadClock(const QImage& picture)
{
    return ReadPatternLine(picture, 1, 19);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

MessageTrace::MessageTrace()
    : m_callback(IJXCallback::Create([this](uint32_t code, intptr_t, IJXRef* data, IJXRef*) {
          const auto* msg = dynamic_cast<const CJXMsg*>(data);
          std::lock_guard<std::mutex> lock(m_mutex);
          m_messages.emplace_back(code, msg ? msg->GetErrorCode() : 0);
          if (msg && !msg->GetUrl().IsEmpty())
              m_urls.emplace_back(code, QString::fromUtf8(msg->GetUrl().GetURLFull().c_str()));
          return 0L;
      }))
{
}

int MessageTrace::Count(uint32_t code) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const auto& message : m_messages)
        count += message.first == code ? 1 : 0;
    return count;
}

QStringList MessageTrace::Urls(uint32_t code) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList urls;
    for (const auto& url : m_urls) {
        if (url.first == code)
            urls.append(url.second);
    }
    return urls;
}

bool MessageTrace::Has(uint32_t code, long value) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto& message : m_messages) {
        if (message.first == code && message.second == value)
            return true;
    }
    return false;
}

} // namespace RecordTestKit

PictureWindow::PictureWindow(QSize size)
{
    setProperty("size", size);
}

void PictureWindow::OnVideoFrame(const QImage& image)
{
    ++m_frames;
    m_last = image;
}
