#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QWidget;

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

    // --- security and identity ---
    static PASSWORD_LEVEL checkPasswordFormat(const QString& password);
    static QString GetRightName(const QString& iniPath, int right);
    static QString GetGUID();
    // 32-byte key derived from text (SHA-256); the key is never stored.
    static void GetAESCode(unsigned char* key32, const char* text, int length);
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
