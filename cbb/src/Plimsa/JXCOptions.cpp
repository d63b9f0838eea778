/*
 * Moves groups of settings between C++ fields and JSON objects and supplies their defaults. An
 * Exchange method serves both directions with one list of keys: with save true it writes the
 * fields into the node, with save false it reads them back. A setting whose key is absent or of
 * the wrong type keeps its current value, so calling reset(true) before a load fills the gaps with
 * defaults. OptionBlock::save hands the block itself to the shared JXCConfiguration object.
 */
#include "Plimsa/JXCOptions.h"

#include "Plimsa/DAVIrovude.h"
#include "Plimsa/JXCConfiguration.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>

namespace JXC {
namespace {
// Order matters: AlarmOption::reset gives each name its index plus one as number, from 1 for
// K2220_MobeileDetection to 8 for K2228_UserDefineType, and those numbers are stored in the JSON.
const char* const kBuiltinAlarms[] = {
    "K2220_MobeileDetection", "K2221_AudioVedioAbnor", "K2222_AlarmIn",    "K2223_AIAlarm",
    "K2225_DeviceErr",        "K2226_AccessControl",   "K2227_OtherAlarm", "K2228_UserDefineType",
};
// K2227_OtherAlarm sits at index 6 above, hence 7. Moving that name means changing this constant
// too, since EvaluateSound falls back on it.
constexpr int kOtherAlarmNumber = 7;
constexpr uint16_t kDefaultSmtpPort = 25;

// On load only a JSON number is taken, so a string such as "5" leaves value untouched. A number
// with a fraction passes the isDouble test, but toInt gives 0 for it: 2.5 loads as 0.
void Int(QJsonObject& node, bool save, const char* key, int& value)
{
    if (save)
        node[key] = value;
    else if (node.value(key).isDouble())
        value = node.value(key).toInt();
}

void Bool(QJsonObject& node, bool save, const char* key, bool& value)
{
    if (save)
        node[key] = value;
    else if (node.value(key).isBool())
        value = node.value(key).toBool();
}

void Text(QJsonObject& node, bool save, const char* key, QString& value)
{
    if (save)
        node[key] = value;
    else if (node.value(key).isString())
        value = node.value(key).toString();
}

// JSON strings hold Unicode, so the bytes are read as UTF-8 on the way out and encoded again on
// the way in. Because text starts from the current value, a missing key brings the same UTF-8 text
// back.
void Bytes(QJsonObject& node, bool save, const char* key, QByteArray& value)
{
    QString text = QString::fromUtf8(value);
    Text(node, save, key, text);
    if (!save)
        value = text.toUtf8();
}

// A stored array replaces the whole list, and an empty one clears it. Elements that aren't whole
// numbers become 0 rather than being dropped, so the others keep their positions.
void IntList(QJsonObject& node, bool save, const char* key, QList<int>& values)
{
    if (save) {
        QJsonArray array;
        for (int value : values)
            array.append(value);
        node[key] = array;
    } else if (node.value(key).isArray()) {
        values.clear();
        for (const QJsonValue& value : node.value(key).toArray())
            values.append(value.toInt());
    }
}

// Falls back on DAVIrovude::GetDataFolder when the platform names no writable place. The path is
// only composed here, not created.
QString StandardFolder(QStandardPaths::StandardLocation location, const char* sub)
{
    QString base = QStandardPaths::writableLocation(location);
    if (base.isEmpty())
        base = DAVIrovude::GetDataFolder();
    return base + QLatin1Char('/') + QLatin1String(sub);
}
} // namespace

int OptionBlock::save()
{
    return JXCConfiguration::GetJXCConfig()->SaveBlock(*this);
}

// The set passes through a list because IntList works on lists. The list is seeded from the set
// first, so a missing key restores the same pages on load. Duplicates in the JSON collapse:
// [3,1,3] becomes the set {1,3}.
void IVMSLastRun::Exchange(QJsonObject& node, bool save)
{
    Int(node, save, "currentPage", m_currentPage);
    Int(node, save, "winState", m_winState);
    QList<int> pages(m_lastPages.begin(), m_lastPages.end());
    IntList(node, save, "lastPages", pages);
    if (!save)
        m_lastPages = std::set<int>(pages.begin(), pages.end());
}

// Sets the defaults only when toDefaults is true; with false the call changes nothing, as in the
// reset of the other blocks here. lastRun isn't touched either way.
void CommonOption::reset(bool toDefaults)
{
    if (!toDefaults)
        return;
    logKeepTime = 4;
    runStartup = false;
    restoreLast = false;
    openFullScreen = false;
    verifyPassword = false;
}

void CommonOption::Exchange(QJsonObject& node, bool save)
{
    Int(node, save, "logKeepTime", logKeepTime);
    Bool(node, save, "runStartup", runStartup);
    Bool(node, save, "restoreLast", restoreLast);
    Bool(node, save, "openFullScreen", openFullScreen);
    Bool(node, save, "verifyPassword", verifyPassword);
    if (lastRun) {
        // toObject returns a copy, so on save the filled object must be put back into node or its
        // values would be lost. On load a missing object reads as an empty one, which leaves
        // lastRun unchanged.
        QJsonObject last = node.value("lastRun").toObject();
        lastRun->Exchange(last, save);
        if (save)
            node["lastRun"] = last;
    }
}

void FileSaveOption::reset(bool toDefaults)
{
    if (!toDefaults)
        return;
    recordFolder = StandardFolder(QStandardPaths::MoviesLocation, "VMS");
    recordRule = QStringLiteral("GUID-CHN-STREAM-YYYYMMDD-HHMMSS");
    reserved.clear();
    pictureFolder = StandardFolder(QStandardPaths::PicturesLocation, "VMS");
    // the picture page offers the same one rule as the record page
    pictureRule = QStringLiteral("GUID-CHN-STREAM-YYYYMMDD-HHMMSS");
}

void FileSaveOption::Exchange(QJsonObject& node, bool save)
{
    Text(node, save, "recordFolder", recordFolder);
    Text(node, save, "recordRule", recordRule);
    Text(node, save, "reserved", reserved);
    Text(node, save, "pictureFolder", pictureFolder);
    Text(node, save, "pictureRule", pictureRule);
}

void PlaybackOption::reset(bool toDefaults)
{
    if (!toDefaults)
        return;
    recordFormat = 3;
    mergeMode = 0;
    searchLocation = 1;
    prePlaySeconds = 30;
    recordServerPriority = false;
    previewOff = false;
    smartRecord = false;
    skipUnfocused = false;
    unfocusedSpeed = 1;
    focusedSpeed = 1;
    // an event marks a moment: without seconds around it a type filter would find nothing to play
    playAdvance = 5;
    playDelay = 5;
}

void PlaybackOption::Exchange(QJsonObject& node, bool save)
{
    Int(node, save, "recordFormat", recordFormat);
    Int(node, save, "mergeMode", mergeMode);
    Int(node, save, "searchLocation", searchLocation);
    Int(node, save, "prePlaySeconds", prePlaySeconds);
    Bool(node, save, "recordServerPriority", recordServerPriority);
    Bool(node, save, "previewOff", previewOff);
    Bool(node, save, "smartRecord", smartRecord);
    Bool(node, save, "skipUnfocused", skipUnfocused);
    Int(node, save, "unfocusedSpeed", unfocusedSpeed);
    Int(node, save, "focusedSpeed", focusedSpeed);
    Int(node, save, "playAdvance", playAdvance);
    Int(node, save, "playDelay", playDelay);
}

void VideoOption::reset(bool toDefaults)
{
    if (!toDefaults)
        return;
    recordFormat = 3;
    pictureFormat = 0;
    displayScale = 0;
    quality = 1;
    frameRate = 25;
    recordFileMinutes = 30;
    decoder = 0;
    smartRule = false;
    playMode = 1;
    playDelay = 5;
    snapshotInterval = 1;
    snapshotCount = 2;
}

void VideoOption::Exchange(QJsonObject& node, bool save)
{
    Int(node, save, "recordFormat", recordFormat);
    Int(node, save, "pictureFormat", pictureFormat);
    Int(node, save, "displayScale", displayScale);
    Int(node, save, "quality", quality);
    Int(node, save, "frameRate", frameRate);
    Int(node, save, "recordFileMinutes", recordFileMinutes);
    Int(node, save, "decoder", decoder);
    Bool(node, save, "smartRule", smartRule);
    Int(node, save, "playMode", playMode);
    Int(node, save, "playDelay", playDelay);
    Int(node, save, "snapshotInterval", snapshotInterval);
    Int(node, save, "snapshotCount", snapshotCount);
}

void ToolbarOption::reset(bool toDefaults)
{
    if (!toDefaults)
        return;
    showAtStart = true;
    // Every button of both tool bars, in the order the settings page writes them.
    liveButtons = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    playbackButtons = {2, 3, 5, 9, 10, 11, 8};
}

void ToolbarOption::Exchange(QJsonObject& node, bool save)
{
    Bool(node, save, "showAtStart", showAtStart);
    IntList(node, save, "liveButtons", liveButtons);
    IntList(node, save, "playbackButtons", playbackButtons);
}

QByteArray AlarmOption::DefaultSound()
{
    // The copy beside the program is a path the settings page can show; the bundled one serves a program
    // started from elsewhere.
    const QString onDisk = DAVIrovude::GetModuleFileInformations() + QStringLiteral("/res/sound/alarm.wav");
    const QString path = QFileInfo::exists(onDisk) ? onDisk : QStringLiteral(":/res/sound/alarm.wav");
    return QDir::toNativeSeparators(path).toUtf8();
}

int AlarmOption::BuiltinCount()
{
    return static_cast<int>(sizeof(kBuiltinAlarms) / sizeof(kBuiltinAlarms[0]));
}

void AlarmOption::reset(bool toDefaults)
{
    if (!toDefaults)
        return;
    alarms.clear();
    // Every built-in type sounds out of the box; the alarm-sound settings page changes it.
    const QByteArray sound = DefaultSound();
    for (int i = 0; i < BuiltinCount(); ++i)
        alarms.append(CustomizeAlarm{i + 1, QByteArray(kBuiltinAlarms[i]), sound});
}

void AlarmOption::Exchange(QJsonObject& node, bool save)
{
    if (save) {
        QJsonArray array;
        for (const CustomizeAlarm& alarm : alarms) {
            QJsonObject entry;
            entry["number"] = alarm.number;
            entry["name"] = QString::fromUtf8(alarm.name);
            entry["sound"] = QString::fromUtf8(alarm.sound);
            array.append(entry);
        }
        node["alarms"] = array;
        return;
    }
    if (!node.value("alarms").isArray())
        return;
    // Built aside and then swapped in as a whole, so stored alarms don't mix with the defaults; an
    // empty array leaves no alarms. Entries with missing fields are kept, with number 0 or empty
    // text.
    QList<CustomizeAlarm> loaded;
    for (const QJsonValue& value : node.value("alarms").toArray()) {
        const QJsonObject entry = value.toObject();
        loaded.append(CustomizeAlarm{entry.value("number").toInt(), entry.value("name").toString().toUtf8(),
                                     entry.value("sound").toString().toUtf8()});
    }
    alarms = loaded;
}

// The first entry with this number wins. An unknown number gives an empty array, which callers
// must expect.
QByteArray AlarmOption::GetAlarmSound(int number) const
{
    for (const CustomizeAlarm& alarm : alarms) {
        if (alarm.number == number)
            return alarm.sound;
    }
    return QByteArray();
}

// Keeps ruleSound if an alarm with that number is listed, otherwise returns kOtherAlarmNumber.
// With the default list, 3 stays 3 and 12 becomes 7.
int AlarmOption::EvaluateSound(int ruleSound, int eventType) const
{
    for (const CustomizeAlarm& alarm : alarms) {
        if (alarm.number == ruleSound)
            return ruleSound;
    }
    return kOtherAlarmNumber;
}

void EmailOption::reset(bool toDefaults)
{
    if (!toDefaults)
        return;
    server.clear();
    encryption = 0;
    ports = {{0, kDefaultSmtpPort}};
    sender.clear();
    user.clear();
    password.clear();
    subject.clear();
    recipient1.clear();
    recipient2.clear();
    recipient3.clear();
}

void EmailOption::Exchange(QJsonObject& node, bool save)
{
    Bytes(node, save, "server", server);
    Int(node, save, "encryption", encryption);
    if (save) {
        // JSON object keys are strings, so the encryption kind is written as decimal text: kind 1
        // with port 465 is stored as "1": 465.
        QJsonObject portNode;
        for (auto it = ports.cbegin(); it != ports.cend(); ++it)
            portNode[QString::number(it.key())] = it.value();
        node["ports"] = portNode;
        // The password doesn't go through Bytes like the other texts, because it is stored in the
        // form EncryptStringEx returns; loading has to undo that with DecryptStringEx.
        node["password"] = DAVIrovude::EncryptStringEx(QString::fromUtf8(password));
    } else {
        if (node.value("ports").isObject()) {
            // Cleared first, so a kind missing from the stored object doesn't keep an earlier
            // port.
            ports.clear();
            const QJsonObject portNode = node.value("ports").toObject();
            for (auto it = portNode.begin(); it != portNode.end(); ++it)
                ports.insert(it.key().toInt(), static_cast<uint16_t>(it.value().toInt()));
        }
        if (node.value("password").isString())
            password = DAVIrovude::DecryptStringEx(node.value("password").toString()).toUtf8();
    }
    Bytes(node, save, "sender", sender);
    Bytes(node, save, "user", user);
    Bytes(node, save, "subject", subject);
    Bytes(node, save, "recipient1", recipient1);
    Bytes(node, save, "recipient2", recipient2);
    Bytes(node, save, "recipient3", recipient3);
}

// Tries the port of the given kind, then that of kind 0, then 25. With ports {0: 25, 1: 465}, kind
// 1 gives 465 and kind 2 gives 25.
uint16_t EmailOption::PortOf(int encryptionKind) const
{
    return ports.value(encryptionKind, ports.value(0, kDefaultSmtpPort));
}

// Joins the recipients with ';', the separator that MailMessage::Recipients splits on. Blank
// fields leave no gap: "a", " " and "b" give "a;b", and three blanks give an empty array.
QByteArray EmailOption::ComposeReceiver() const
{
    QList<QByteArray> parts;
    for (const QByteArray& to : {recipient1, recipient2, recipient3}) {
        if (!to.trimmed().isEmpty())
            parts.append(to.trimmed());
    }
    QByteArray joined;
    for (int i = 0; i < parts.size(); ++i)
        joined += (i ? ";" : "") + parts[i];
    return joined;
}

void PopupOption::reset(bool toDefaults)
{
    if (!toDefaults)
        return;
    enabled = false;
    lockLayout = false;
    lockedWindowCount = 0;
    autoCloseSeconds = 30;
    streamType = 0;
    channels.clear();
}

void PopupOption::Exchange(QJsonObject& node, bool save)
{
    Bool(node, save, "enabled", enabled);
    Bool(node, save, "lockLayout", lockLayout);
    Int(node, save, "lockedWindowCount", lockedWindowCount);
    Int(node, save, "autoCloseSeconds", autoCloseSeconds);
    Int(node, save, "streamType", streamType);
    if (save) {
        QJsonArray array;
        for (const auto& channel : channels)
            array.append(QJsonArray{channel.first, channel.second});
        node["channels"] = array;
    } else if (node.value("channels").isArray()) {
        channels.clear();
        for (const QJsonValue& value : node.value("channels").toArray()) {
            const QJsonArray pair = value.toArray();
            // at() past the end yields an undefined value that toInt turns into 0, so a short
            // array can be read before its size is tested. Entries that aren't exactly two long
            // are then dropped, and so are repeats.
            const QPair<int, int> channel(pair.at(0).toInt(), pair.at(1).toInt());
            if (pair.size() == 2 && !channels.contains(channel))
                channels.append(channel);
        }
    }
}
} // namespace JXC
