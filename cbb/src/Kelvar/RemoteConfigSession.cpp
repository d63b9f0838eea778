/*
 * Holds the settings of one device at a time and reads and writes them with CGI commands. Load
 * reads everything into a local copy, publishes it under the mutex and reports the outcome through
 * the callback; Snapshot then hands out copies. The save methods need an open session, send the
 * new values and update the stored copy only when the device has accepted them. The mutex guards
 * the members and is not held during a network call.
 */
#include "Kelvar/RemoteConfigSession.h"

#include "Kelvar/DeviceConfigCommands.h"
#include "Kelvar/KelvarError.h"
#include "JXConfig/CJXChannelsName.h"
#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/CgiCommands.h"
#include "ZOZizIRI/CgiRecordCodec.h"

namespace {
const QString kChannel = QStringLiteral("channel");
const QString kIndex = QStringLiteral("index");
const QString kName = QStringLiteral("name");
// Runs parallel to the pointers in ImageField: entry 2 is saturation in both. A new field has to
// go into both at the same place, and the loops that count to 4 have to follow.
const char* const kImageFields[] = {"brightness", "contrast", "saturation", "sharpness"};

int* ImageField(RemoteConfigImage& image, int field)
{
    int* fields[] = {&image.brightness, &image.contrast, &image.saturation, &image.sharpness};
    return fields[field];
}

// One command on a fresh client (a client serves one call at a time; saves may overlap a load).
int Call(const QString& cgiUrl, const char* command, const CgiNode* content, CgiAnswer& answer)
{
    CgiClient client;
    const int setup = client.Setup(cgiUrl);
    if (setup != 0)
        return setup;
    return client.Call(QString::fromLatin1(command), content, answer);
}
} // namespace

RemoteConfigSession& RemoteConfigSession::Instance()
{
    static RemoteConfigSession session;
    return session;
}

void RemoteConfigSession::SetCallback(RemoteConfigEventCallbackFn callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = callback;
    m_user = user;
}

bool RemoteConfigSession::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

RemoteConfigData RemoteConfigSession::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_data;
}

// Empty means that no session is open, and the save methods test for that. Working on a copy lets
// them make their calls without the mutex.
QString RemoteConfigSession::CgiUrl() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open ? m_cgiUrl : QString();
}

void RemoteConfigSession::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    m_cgiUrl.clear();
    m_data = RemoteConfigData();
}

// Callback and user are copied together under the lock and used after it is released. The mutex is
// not recursive, so a callback that asks for a Snapshot would otherwise deadlock.
void RemoteConfigSession::Report(int value)
{
    RemoteConfigEventCallbackFn callback = nullptr;
    void* user = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_callback;
        user = m_user;
    }
    if (callback)
        callback(user, kRemoteConfigEventLoad, value);
}

// Stops at the first of the three required reads that fails and leaves data half filled. Load
// therefore passes a local object and discards it on an error.
int RemoteConfigSession::ReadAll(const QString& cgiUrl, RemoteConfigData& data) const
{
    CgiAnswer answer;
    int result = Call(cgiUrl, kCgiNetConfigGet, nullptr, answer);
    if (result != 0)
        return result;
    CgiRecordCodec::Read(answer.content, data.net);

    result = Call(cgiUrl, kCgiGeneralGet, nullptr, answer);
    if (result != 0)
        return result;
    data.deviceName = answer.content.Text(kName);
    data.deviceTime = QDateTime::fromString(answer.content.Text(QStringLiteral("devicetime")),
                                            QLatin1String(kDeviceTimeFormat));
    data.timezoneMinutes = static_cast<int>(answer.content.Number(QStringLiteral("timezone")));

    result = Call(cgiUrl, kCgiChannelNamesGet, nullptr, answer);
    if (result != 0)
        return result;
    CJXChannelsName names;
    CgiRecordCodec::Read(answer.content, names);
    for (int i = 0; i < names.GetCount(); ++i)
        data.channelNames.append(names.GetChannelName(i));

    // Devices without image settings still open; the page stays empty.
    if (Call(cgiUrl, kCgiImageGet, nullptr, answer) == 0) {
        for (const CgiNode* node : answer.content.Children(kChannel)) {
            // Limits the list, however many channels the device sends.
            if (static_cast<int>(data.images.size()) >= CgiRecordCodec::kMaxListItems)
                break;
            RemoteConfigImage image;
            image.index = static_cast<int>(node->Number(kIndex));
            for (int field = 0; field < 4; ++field)
                *ImageField(image, field) =
                    static_cast<int>(node->Number(QLatin1String(kImageFields[field])));
            data.images.push_back(image);
        }
    }
    return 0;
}

int RemoteConfigSession::Load(const RemoteConfigDeviceInfo& info)
{
    // The length is bounded by the array, so a cgiUrl that fills it without a terminator is not
    // read past its end.
    const QString cgiUrl =
        QString::fromLatin1(info.cgiUrl, static_cast<int>(qstrnlen(info.cgiUrl, sizeof(info.cgiUrl))));
    RemoteConfigData data;
    const int result = cgiUrl.isEmpty() ? static_cast<int>(KELVAR_ERR_ARGUMENT) : ReadAll(cgiUrl, data);
    {
        // The three members change in one locked step, so no reader sees a mix of two sessions. A
        // failed load also drops the session that was open before.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = result == 0;
        m_cgiUrl = result == 0 ? cgiUrl : QString();
        m_data = result == 0 ? data : RemoteConfigData();
    }
    // Stands outside the locked block because Report takes the mutex itself.
    Report(result == 0 ? kRemoteConfigLoaded : kRemoteConfigLoadFailed);
    return result;
}

int RemoteConfigSession::SaveNetwork(const CJXNetCfg& net)
{
    const QString cgiUrl = CgiUrl();
    if (cgiUrl.isEmpty())
        return KELVAR_ERR_NO_SESSION;
    CgiNode content;
    CgiRecordCodec::Write(net, content);
    CgiAnswer answer;
    int result = Call(cgiUrl, kCgiNetConfigSet, &content, answer);
    // The commit is sent only after the settings were accepted. If either call fails, m_data.net
    // keeps its old values.
    if (result == 0)
        result = Call(cgiUrl, kCgiCommit, nullptr, answer);
    if (result == 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_data.net = net;
    }
    return result;
}

int RemoteConfigSession::SaveTime(const QDateTime& deviceTime, int timezoneMinutes)
{
    const QString cgiUrl = CgiUrl();
    if (cgiUrl.isEmpty())
        return KELVAR_ERR_NO_SESSION;
    // The limit applies to offsets of both signs, and the limit itself is allowed.
    if (!deviceTime.isValid() || qAbs(timezoneMinutes) > kDeviceTimezoneMaxMinutes)
        return KELVAR_ERR_BAD_VALUE;
    CgiNode content;
    content.Add(QStringLiteral("devicetime"), deviceTime.toString(QLatin1String(kDeviceTimeFormat)));
    content.Add(QStringLiteral("timezone"), timezoneMinutes);
    CgiAnswer answer;
    const int result = Call(cgiUrl, kCgiTimeSet, &content, answer);
    if (result == 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_data.deviceTime = deviceTime;
        m_data.timezoneMinutes = timezoneMinutes;
    }
    return result;
}

// Measures the trimmed name, which is also what SaveChannelNames sends, so blanks around it do not
// count towards the maximum.
bool RemoteConfigSession::IsValidChannelName(const QString& name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && trimmed.size() <= kDeviceChannelNameMax;
}

bool RemoteConfigSession::IsValidImage(const RemoteConfigImage& image)
{
    // ImageField takes a non-const image, hence the copy.
    RemoteConfigImage copy = image;
    for (int field = 0; field < 4; ++field) {
        const int value = *ImageField(copy, field);
        if (value < 0 || value > kDeviceImageValueMax)
            return false;
    }
    return image.index >= 1;
}

int RemoteConfigSession::SaveChannelNames(const QStringList& names)
{
    const QString cgiUrl = CgiUrl();
    if (cgiUrl.isEmpty())
        return KELVAR_ERR_NO_SESSION;
    CgiNode content;
    for (int i = 0; i < names.size(); ++i) {
        // Names are checked while the request is built, so a bad third name rejects the whole list
        // before anything is sent.
        if (!IsValidChannelName(names.at(i)))
            return KELVAR_ERR_BAD_VALUE;
        CgiNode& channel = content.Add(kChannel);
        // Channels count from 1 in the request: names.at(0) goes out with index 1.
        channel.Add(kIndex, i + 1);
        channel.Add(kName, names.at(i).trimmed());
    }
    CgiAnswer answer;
    const int result = Call(cgiUrl, kCgiChannelNamesSet, &content, answer);
    if (result == 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_data.channelNames.clear();
        for (const QString& name : names)
            m_data.channelNames.append(name.trimmed());
    }
    return result;
}

int RemoteConfigSession::SaveImages(const std::vector<RemoteConfigImage>& images)
{
    const QString cgiUrl = CgiUrl();
    if (cgiUrl.isEmpty())
        return KELVAR_ERR_NO_SESSION;
    CgiNode content;
    for (const RemoteConfigImage& image : images) {
        if (!IsValidImage(image))
            return KELVAR_ERR_BAD_VALUE;
        CgiNode& channel = content.Add(kChannel);
        channel.Add(kIndex, image.index);
        RemoteConfigImage copy = image;
        for (int field = 0; field < 4; ++field)
            channel.Add(QLatin1String(kImageFields[field]), *ImageField(copy, field));
    }
    CgiAnswer answer;
    const int result = Call(cgiUrl, kCgiImageSet, &content, answer);
    if (result == 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Replaces the stored list and does not merge by index, so an image left out of the call
        // is missing from later snapshots.
        m_data.images = images;
    }
    return result;
}
