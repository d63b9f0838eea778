#pragma once

#include "VAZavu/IVideoSink.h"

#include "support/DevsimLauncher.h"
#include "support/DevsimSuite.h"

#include "JXBase/CJXTime.h"
#include "JXBase/IJXCallback.h"
#include "JXBase/RefPtr.h"
#include "JXFSBase/CJXFileDescList.h"

#include <QDate>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// What the tests of recordings share: a simulator whose password needs encoding in addresses, searches,
// the simulator's own view of its recordings, and reading the recorded clock out of pictures.
namespace RecordTestKit {

// Characters that would break an address unless encoded.
inline const QString kPassword = QStringLiteral("Pa&ss/w:rd@#1");

// A suite sharing a simulator of channels recording channels with that password (a suite may give its own
// DevsimArguments instead).
template <class Suite, class Base = ::testing::Test>
class RecorderSuite : public DevsimSuite<Suite, false, Base>
{
public:
    static QStringList DevsimArguments(int channels = 2)
    {
        return {QStringLiteral("--channels"), QString::number(channels), QStringLiteral("--password"),
                kPassword};
    }
};

// One recording as the simulator describes it.
struct Recording
{
    CJXTime begin;
    CJXTime end;
    int type = 0;
    int target = 0;
};

// "tovi://user:password@127.0.0.1:port" with user and password encoded.
QString DeviceUrl(const DevsimLauncher& devsim, int index = 0);
std::vector<Recording> SimulatorDay(DevsimLauncher& devsim, int channel, int stream, const QDate& day);
// Search of one channel and stream over [begin, end]; the result code.
int Search(const DevsimLauncher& devsim, int media, const std::vector<int>& channels, int stream,
           const CJXTime& begin, const CJXTime& end, CJXFileDescList* files);
CJXTime DayStart(const QDate& day);
CJXTime DayEnd(const QDate& day);
// The device clock written on the picture: "yyyy-MM-dd hh:mm:ss".
QString ClockText(const CJXTime& time);
QString ReadClock(const QImage& picture);
// Waits (processing events) until done() holds or timeoutMs passed.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// Stream messages with the addresses of file messages.
class MessageTrace
{
public:
    MessageTrace();
    IJXCallback* Callback() const { return m_callback.get(); }
    int Count(uint32_t code) const;
    QStringList Urls(uint32_t code) const;
    bool Has(uint32_t code, long value) const;

private:
    RefPtr<IJXCallback> m_callback;
    mutable std::mutex m_mutex;
    std::vector<std::pair<uint32_t, long>> m_messages;
    std::vector<std::pair<uint32_t, QString>> m_urls;
};

} // namespace RecordTestKit

// A window stand-in for players: counts the pictures it receives.
class PictureWindow : public QObject, public IVideoSink
{
    Q_OBJECT

public:
    explicit PictureWindow(QSize size);
    int Frames() const { return m_frames; }
    QImage Last() const { return m_last; }

public slots:
    void OnVideoFrame(const QImage& image) override;

private:
    int m_frames = 0;
    QImage m_last;
};
