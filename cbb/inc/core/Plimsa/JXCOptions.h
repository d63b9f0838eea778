#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <cstdint>
#include <set>

// Option blocks of the client configuration. Each block can be built on its own (pages build fresh blocks
// to compare), is copied by assignment, saves itself to the configuration's storage (0 or -1) and resets
// to its defaults in memory.
namespace JXC
{
class OptionBlock
{
public:
    virtual ~OptionBlock() = default;
    // Writes the block into its section of the configuration file: 0, or -1 on failure.
    virtual int save();
    // With true, the defaults are set again (memory only).
    virtual void reset(bool toDefaults) = 0;
    // save = true writes the fields into node, false reads them (missing fields keep their value).
    virtual void Exchange(QJsonObject& node, bool save) = 0;
    // Section name in the configuration file.
    virtual QString SectionName() const = 0;
};

// State of the last run, kept with the common block.
class IVMSLastRun
{
public:
    int GetCurrentPage() const { return m_currentPage; }
    void SetCurrentPage(int page) { m_currentPage = page; }
    int GetWinState() const { return m_winState; }
    void SetWinState(int state) { m_winState = state; }
    const std::set<int>& GetLastPages() const { return m_lastPages; }
    void SetLastPages(const std::set<int>& pages) { m_lastPages = pages; }

    void Exchange(QJsonObject& node, bool save);

private:
    int m_currentPage = -1; // page id, -1 none, 0 setting off
    int m_winState = 2;     // 0 minimised, 1 normal, 2 maximised
    std::set<int> m_lastPages;
};

class CommonOption : public OptionBlock
{
public:
    CommonOption() { reset(true); }
    void reset(bool toDefaults) override;
    void Exchange(QJsonObject& node, bool save) override;
    QString SectionName() const override { return QStringLiteral("common"); }

    int logKeepTime = 4; // 1 day, 2 week, 3 half month, 4 month, 5 two months, 6 three months, 7 six months
    bool runStartup = false;
    bool restoreLast = false;
    bool openFullScreen = false;
    bool verifyPassword = false;
    IVMSLastRun* lastRun = nullptr; // owned by the configuration; null in a fresh block
};

class FileSaveOption : public OptionBlock
{
public:
    FileSaveOption() { reset(true); }
    void reset(bool toDefaults) override;
    void Exchange(QJsonObject& node, bool save) override;
    QString SectionName() const override { return QStringLiteral("filesave"); }

    QString recordFolder; // forward slashes
    QString recordRule;
    QString reserved;
    QString pictureFolder;
    QString pictureRule;
};

class PlaybackOption : public OptionBlock
{
public:
    PlaybackOption() { reset(true); }
    void reset(bool toDefaults) override;
    void Exchange(QJsonObject& node, bool save) override;
    QString SectionName() const override { return QStringLiteral("playback"); }

    int recordFormat = 3;   // 3 mp4, 1 dav, 2 avi
    int mergeMode = 0;      // 0 none, 1 first, 2 last
    int searchLocation = 1; // 0 record server, 1 device
    int prePlaySeconds = 30;
    bool recordServerPriority = false;
    bool previewOff = false;
    bool smartRecord = false;
    bool skipUnfocused = false;
    int unfocusedSpeed = 1;
    int focusedSpeed = 1;
    int playAdvance = 0;
    int playDelay = 0;
};

class VideoOption : public OptionBlock
{
public:
    VideoOption() { reset(true); }
    void reset(bool toDefaults) override;
    void Exchange(QJsonObject& node, bool save) override;
    QString SectionName() const override { return QStringLiteral("video"); }

    int recordFormat = 3;
    int pictureFormat = 0; // 0 JPEG, 1 BMP
    int displayScale = 0;  // 0 adaptive, 1 original, 2 coverage, 3 4:3, 4 16:9
    int quality = 1;       // 0 smooth, 1 clear, 2 HD
    int frameRate = 25;
    int recordFileMinutes = 30;
    int decoder = 0; // 0 software, 1 hardware
    bool smartRule = false;
    int playMode = 1; // 1 real time, 2 fluent
    int playDelay = 5;
    int snapshotInterval = 1;
    int snapshotCount = 2;
};

class ToolbarOption : public OptionBlock
{
public:
    ToolbarOption() { reset(true); }
    void reset(bool toDefaults) override;
    void Exchange(QJsonObject& node, bool save) override;
    QString SectionName() const override { return QStringLiteral("toolbar"); }

    bool showAtStart = true;
    QList<int> liveButtons;     // 0 pause ... 11 tag
    QList<int> playbackButtons;
};

struct CustomizeAlarm {
    int number = 0;   // 1-based row
    QByteArray name;  // translation key for the built-in types
    QByteArray sound; // WAV path, native separators
};

class AlarmOption : public OptionBlock
{
public:
    AlarmOption() { reset(true); }
    void reset(bool toDefaults) override;
    void Exchange(QJsonObject& node, bool save) override;
    QString SectionName() const override { return QStringLiteral("alarm"); }

    // Sound file of the entry with this number; empty when none.
    QByteArray GetAlarmSound(int number) const;
    // The sound number to select for a rule: its own when such an entry exists, else the built-in
    // "other alarm" entry.
    int EvaluateSound(int ruleSound, int eventType) const;
    static int BuiltinCount();
    // The WAV the built-in types play until the operator chooses another.
    static QByteArray DefaultSound();

    QList<CustomizeAlarm> alarms;
};

class EmailOption : public OptionBlock
{
public:
    EmailOption() { reset(true); }
    void reset(bool toDefaults) override;
    // The password is kept protected with the installation key in storage, clear in memory.
    void Exchange(QJsonObject& node, bool save) override;
    QString SectionName() const override { return QStringLiteral("email"); }

    // Port of an encryption kind; 25 when none stored.
    uint16_t PortOf(int encryptionKind) const;
    // Up to three non-empty receivers joined by ";".
    QByteArray ComposeReceiver() const;

    QByteArray server;
    int encryption = 0; // 0 none, 1 SSL, 2 STARTTLS
    QMap<int, uint16_t> ports;
    QByteArray sender;
    QByteArray user;
    QByteArray password;
    QByteArray subject;
    QByteArray recipient1;
    QByteArray recipient2;
    QByteArray recipient3;
};

class PopupOption : public OptionBlock
{
public:
    PopupOption() { reset(true); }
    void reset(bool toDefaults) override;
    void Exchange(QJsonObject& node, bool save) override;
    QString SectionName() const override { return QStringLiteral("popup"); }

    bool enabled = false;
    bool lockLayout = false;
    int lockedWindowCount = 0;
    int autoCloseSeconds = 30;
    int streamType = 0; // 0 automatic, 1 main, 2 sub, 3 third
    QList<QPair<int, int>> channels; // (device id, channel index), no duplicates
};
} // namespace JXC
