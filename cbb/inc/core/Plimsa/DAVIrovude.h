#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

class IVMSData;
class IVMSDataDEV;
class QComboBox;
class QDateTime;
class QStringList;
class QWidget;
class ZipReader;
class ZipWriter;
struct JXPlayerHandle;

// Strength of a password: 0 breaks the rule, then weak, middle, strong.
enum PASSWORD_LEVEL : int {
    PASSWORD_INVALID = 0,
    PASSWORD_WEAK = 1,
    PASSWORD_MIDDLE = 2,
    PASSWORD_STRONG = 3,
};

// Utilities of the user-interface library: program and data folders, style, icons, settings, password
// rules, string protection and small pieces of shared process state. Static members; instance() serves
// the callers that reach them through an object.
class DAVIrovude
{
public:
    static DAVIrovude* instance();

    // --- folders and start-up ---
    // Program folder (read-only at run time).
    static QString GetModuleFileInformations();
    // Data folder: $VMS_HOME when set, else the user's application data location; created on demand.
    static QString GetDataFolder();
    // Copies the regular files of from into to (subfolders when recursive); cover replaces existing
    // files. Names with separators or "..", and symbolic links, are skipped. Answers the files copied.
    static int copyDirectoryFiles(const QString& from, const QString& to, bool cover, bool recursive);
    // Installs the translator for the language of "skin/language"; answers the language name.
    static QString initLanguage();
    static void readDesktopName(QString& name);
    static void appInitialized(bool initialized);
    static bool IsAppInitialized();
    static void uninit();
    static void showForm(QWidget* form, QWidget* parent = nullptr, int showType = 0);
    static int CallDebuger();

    // --- application settings ---
    static QVariant GetAppSetting(const QString& key, const QVariant& defaultValue = QVariant());
    static QVariant GetAppSettings(const QString& key, const QVariant& defaultValue = QVariant())
    {
        return GetAppSetting(key, defaultValue);
    }
    // Language code of a language name ("English" -> "en").
    static QString LanguageCode(const QString& languageName);
    // Cloud client number kept beside the given configuration file name; made once per installation.
    static QString SetP2PClinetID(const QString& configName);
    static void AutoRunWithSystem(bool run);
    static bool AutoRunWithSystem();

    // --- style and icons ---
    // ":res/<skin>/", so that "image/..." can be appended.
    static QString GetStyleFolder();
    static void setAppStyle(QWidget* widget);
    static void reLoadAppStyle(const QString& property, QWidget* widget);
    static QString GetAppStylebyQssFile(const QString& name);
    // Picture path below the style folder (or absolute/resource path); a missing picture resolves to the
    // skin's drawing of the same base name ("image/svg/<name>.svg") when there is one.
    static QString FindImage(const QString& path);
    // Cuts a tile out of a sprite picture (path below the style folder or absolute).
    static QIcon clip(int x, int y, int width, int height, const QString& path);
    static QIcon getIcon(const QString& set, const QString& file, int width, int height);
    static QIcon getCommonIcon(const QString& name);
    static QIcon getLockIcon(int buttonStatus);
    static QIcon getUserIcon();
    static void AdjustCboxControl(QComboBox* box);

    // --- files ---
    static bool ReadFile(const QString& path, std::vector<char>& data);
    static bool WriteFile(const QString& path, const std::vector<char>& data);
    static void ReplaceSpecialCharacters(QString& text);
    static int getLocalChar(const QString& text, char* buffer, int size);
    static bool CheckDiskFreeSpace(const QString& folder, qint64 bytes);
    static qint64 getGBtoByte(int gigabytes);

    // --- ZIP archives (ZipArchive.h): regular files only, links and special files are never taken ---
    enum ZipResult : int {
        ZipOk = 0,
        ZipErrRead = -1,
        ZipErrWrite = -2,
        ZipErrArchive = -3,
        ZipErrEntry = -4
    };
    static constexpr qint64 kZipEntryLimit = 64 * 1024 * 1024;
    // Adds the regular file under name (its file name when empty): ZipOk, ZipErrRead when it is no
    // regular file, cannot be read or holds more than limit bytes, ZipErrWrite when the writer failed.
    static int AddFileToZip(ZipWriter& writer, const QString& file, const QString& name = QString(),
                            qint64 limit = kZipEntryLimit);
    // Adds every regular file below folder, named prefix + its path below folder; the names in skip
    // (files or folders right below folder) stay out. The number of files added, or an AddFileToZip error.
    static int AddDirectoryToZip(ZipWriter& writer, const QString& folder, const QString& prefix,
                                 const QStringList& skip);
    // Unpacks every entry into target (made owner-only when missing). Nothing is written unless every
    // entry is a file or folder with a plain relative name and unpacks whole within the limits:
    // ZipErrArchive for an unreadable or damaged archive, ZipErrEntry for a refused entry, ZipErrWrite.
    static int ExtractZip(const ZipReader& reader, const QString& target, qint64 entryLimit = kZipEntryLimit,
                          qint64 totalLimit = kZipEntryLimit);
    // The archive file at path (at most totalLimit bytes, else ZipErrRead).
    static int ExtractZip(const QString& archive, const QString& target);

    // --- saved media: folders, names and write locators ---
    // A name from outside (device, channel) made safe as one path component: no separators, "..",
    // control characters, "&" or "="; "_" when nothing usable is left.
    static QString SanitizeName(const QString& name);
    // Folder of snapshots below the picture folder: kind 0 live, 1 playback, 2 local player; the device
    // folder follows when deviceId is not 0 ("Live/12").
    static QString GetSnapshotPath(int kind, uint32_t deviceId, int channel);
    // "D<device>-CH<nn>-S<stream>[-yyyyMMdd-HHmmss[-zzz]]" (nn: the channel's index, from 1): isRecord false
    // adds milliseconds so that two snapshots of one second differ; withDevice false leaves the device part
    // out.
    static QString getSaveFileName(uint32_t deviceId, int channelIndex, int stream, const QDateTime& time,
                                   bool isRecord, bool withDevice, bool withTime);
    // The same for a channel record (device channel or group item); withName puts its name in front.
    static QString getSaveFileName(const IVMSData* channel, const QDateTime& time, bool isRecord,
                                   bool withName, bool withTime);
    // "filew://local/type=rec|pic&format=..[&time=..]&pathname=<folder>": the configured record or
    // picture folder with the device's sub-folder; pathname is always the last item.
    static QString getSaveUrl(bool isRecord, uint32_t deviceId, uint32_t channelId, int packSeconds,
                              int reserved);
    // Picture locator into the given folder.
    static QString getSaveUrlSmart(const QString& folder, uint32_t deviceId, int reserved, int packSeconds,
                                   int reserved2);
    // Configured folders (the data folder's "Record" / "Picture" when none is set).
    static QString GetRecordFolder();
    static QString GetPictureFolder();
    // Predefined split (window count) for n windows, at most max.
    static int getDefaultWndSplit(int windows, int max);
    static QString GetCGIUrl(const IVMSDataDEV* device);
    // Channel index (0-based) beyond the device's analog channels.
    static bool CheckIsDigitChannel(const IVMSDataDEV* device, int channelIndex);

    // --- player settings from the video options; each answers the player's result ---
    static int SetEnableHWDecoder(JXPlayerHandle* player);
    static int SetDisplayScale(JXPlayerHandle* player);
    // The player draws no smart rules and has one play mode: these accept the call and change nothing.
    static int SetShowSmart(JXPlayerHandle* player);
    static int SetPlayMode(JXPlayerHandle* player);

    // --- security and identity ---
    static PASSWORD_LEVEL checkPasswordFormat(const QString& password);
    static QString GetRightName(const QString& iniPath, int right);
    static QString GetGUID();
    // 32-byte key derived from text (SHA-256); the key is never stored.
    static void GetAESCode(unsigned char* key32, const char* text, int length);
    // 32-byte key derived from a passphrase typed by the operator (PBKDF2-HMAC-SHA256 over the salt and the
    // rounds); false when the library fails or the rounds are out of range.
    static bool GetPassphraseKey(unsigned char* key32, const QString& passphrase, const QByteArray& salt,
                                 int rounds);
    // AES-256-GCM with an explicit key; Base64 of nonce, cipher text and tag. Empty on failure.
    static QString EncryptWithKey(const QByteArray& clear, const unsigned char* key32);
    static int DecryptWithKey(const QString& protectedText, const unsigned char* key32, QByteArray& clear);
    // Protection with the installation's own key (file "install.key" in the data folder, mode 0600).
    static QString EncryptStringEx(const QString& clear);
    static QString DecryptStringEx(const QString& protectedText);

    // --- the logged-in user's name, supplied by the shell ---
    static void SetUserProvider(std::function<QString()> provider);
    static QString GetUser();

    // --- shared process state ---
    static void SetTalkUrl(const QString& url, const QString& channelName);
    static QPair<QString, QString> GetTalkUrl();
    static void SetListen(const QString& key, QWidget* window);
    static QPair<QString, QWidget*> GetListen();
    static void SetBroadcast(bool running);
    static bool GetBroadcast();
};
