/*
 * Gathers the helpers the client shares: folders and settings, skin files and icons, file copying,
 * password rules, encryption and a little state common to all windows. Most methods work on their
 * own, but some build on others. Skin lookups start from the skin/res setting, and the
 * installation key and the client ID live in the folder that GetDataFolder picks. EncryptStringEx
 * and DecryptStringEx fetch that key and leave the cipher work to EncryptWithKey and
 * DecryptWithKey. Values set by one part and read by another sit in a single SharedState behind
 * its mutex.
 */
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/FreeSpaceProbe.h"

#include "Plimsa/CSystemNote.h"
#include "Plimsa/Customization.h"
#include "Plimsa/PlimsaResult.h"
#include "Plimsa/VMSTranslator.h"
#include "PlimsaLog.h"

#include "JXBase/JXPrivateFile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMutex>
#include <QMutexLocker>
#include <QPixmap>
#include <QPointer>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QUuid>
#include <QWidget>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>

namespace {
// The key length serves the key file, the passphrase key and AES-256 alike. Nonce and tag lengths
// are part of the stored format, so changing them makes existing encrypted texts unreadable.
constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
constexpr int kPasswordMin = 8;
constexpr int kPasswordMax = 32;
constexpr int kStrongLength = 12;
const char* const kInstallKeyFile = "/install.key";
const char* const kAutostartFile = "/autostart/vmsclient.desktop";

// The mutex guards all other fields, and the accessors hand out copies made under the lock. The
// window is held by a QPointer, which turns null when the widget is destroyed.
struct SharedState
{
    QMutex mutex;
    bool initialized = false;
    std::function<QString()> userProvider;
    QPair<QString, QString> talk;
    QString listenKey;
    QPointer<QWidget> listenWindow;
    bool broadcast = false;
};

SharedState& State()
{
    static SharedState state;
    return state;
}

// Returns the 32 bytes from the key file, or makes and stores new ones; an empty array means
// failure. The mutex keeps two threads from each creating a key. Once a damaged key is replaced,
// texts encrypted with the former one no longer decrypt.
QByteArray InstallKey()
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString path = DAVIrovude::GetDataFolder() + QLatin1String(kInstallKeyFile);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.readAll();
        if (key.size() == kKeyBytes)
            return key;
        PlimsaLog::Warn("DAVIrovude::InstallKey",
                        QStringLiteral("installation key damaged, making a new one"));
    }
    QByteArray key(kKeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1)
        return QByteArray();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QByteArray();
    // The mode is narrowed before the key is written, so the bytes are not readable by others even
    // for a moment.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(key);
    // The key is handed out only once it is on disk; otherwise texts encrypted with it would be
    // lost at the next start.
    return out.commit() ? key : QByteArray();
}

bool SafeName(const QString& name)
{
    // Accepts a single path component, so that joining it to a folder with a slash does not lead
    // out of that folder. The backslash is refused too, although Linux allows it in names.
    return !name.isEmpty() && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

QString StyleFile(const QString& name)
{
    const QString skin = DAVIrovude::GetAppSetting(QStringLiteral("skin/res")).toString();
    const QString relative = QStringLiteral("/res/%1/qss/%2.qss").arg(skin, name);
    const QString onDisk = DAVIrovude::GetModuleFileInformations() + relative;
    // A sheet beside the program wins over the built-in one. With skin "dark" and name "main" the
    // disk path ends in /res/dark/qss/main.qss and the fallback is :/res/dark/qss/main.qss. The
    // fallback is not checked, so its opening may fail.
    return QFile::exists(onDisk) ? onDisk : QLatin1Char(':') + relative;
}
} // namespace

DAVIrovude* DAVIrovude::instance()
{
    static DAVIrovude object;
    return &object;
}

QString DAVIrovude::GetModuleFileInformations()
{
    // Qt knows the program's folder only once an application object exists; before that the
    // working directory stands in for it.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString DAVIrovude::GetDataFolder()
{
    QString folder = qEnvironmentVariable("VMS_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.vmsclient");
    JXMakePrivateFolder(folder);
    return folder;
}

// Returns the number of files copied, those in subfolders included, but not the folders
// themselves. A missing source gives 0, and a file that fails is logged and passed over.
int DAVIrovude::copyDirectoryFiles(const QString& from, const QString& to, bool cover, bool recursive)
{
    QDir source(from);
    if (!source.exists())
        return 0;
    QDir().mkpath(to);
    int copied = 0;
    // Hidden files are included. Symbolic links are left out, so the copy neither follows them out
    // of the source nor runs in circles.
    const QFileInfoList entries = source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                       QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (!SafeName(entry.fileName()) || entry.isSymLink())
            continue;
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            if (recursive)
                copied += copyDirectoryFiles(entry.filePath(), target, cover, recursive);
            continue;
        }
        if (QFile::exists(target)) {
            if (!cover)
                continue;
            // QFile::copy refuses to overwrite, so the old file has to go first.
            QFile::remove(target);
        }
        if (QFile::copy(entry.filePath(), target))
            ++copied;
        else
            PlimsaLog::Warn("DAVIrovude::copyDirectoryFiles",
                            QStringLiteral("cannot copy %1").arg(entry.fileName()));
    }
    return copied;
}

QString DAVIrovude::LanguageCode(const QString& languageName)
{
    static const QHash<QString, QString> codes = {
        {QStringLiteral("English"), QStringLiteral("en")}, {QStringLiteral("Chinese"), QStringLiteral("zh")},
        {QStringLiteral("Italian"), QStringLiteral("It")}, {QStringLiteral("Russian"), QStringLiteral("Ru")},
        {QStringLiteral("Polish"), QStringLiteral("pol")},
    };
    // The lookup is case-sensitive and unknown names give English: "italian" yields "en", while
    // "Italian" yields "It".
    return codes.value(languageName, QStringLiteral("en"));
}

QString DAVIrovude::initLanguage()
{
    const QString language = GetAppSetting(QStringLiteral("skin/language")).toString();
    static QPointer<VMSTranslator> translator;
    if (QCoreApplication::instance()) {
        // The former translator is removed before it is deleted, so Qt never holds a dead one. As
        // the application owns it, the QPointer also turns null if the application goes first.
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        translator = new VMSTranslator(QCoreApplication::instance());
        // English is tried only if the configured language fails to load, and the warning appears
        // only if both fail. The translator is installed in either case.
        if (!translator->LoadLanguage(LanguageCode(language)) &&
            !translator->LoadLanguage(QStringLiteral("en")))
            PlimsaLog::Warn("DAVIrovude::initLanguage",
                            QStringLiteral("no translation file, showing key names"));
        QCoreApplication::installTranslator(translator);
    }
    // This is the language name from the settings, even when English was loaded in its place.
    return language;
}

void DAVIrovude::readDesktopName(QString& name)
{
    name = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void DAVIrovude::appInitialized(bool initialized)
{
    QMutexLocker lock(&State().mutex);
    State().initialized = initialized;
}

bool DAVIrovude::IsAppInitialized()
{
    QMutexLocker lock(&State().mutex);
    return State().initialized;
}

void DAVIrovude::uninit()
{
    // The flag falls before Sync runs, so code that asks IsAppInitialized meanwhile already sees
    // the shutdown.
    appInitialized(false);
    CSystemNote::instance()->Sync();
}

void DAVIrovude::showForm(QWidget* form, QWidget* parent, int showType)
{
    if (!form)
        return;
    if (parent)
        form->setParent(parent, form->windowFlags());
    switch (showType) {
    case 1:
        form->showMaximized();
        break;
    case 2:
        form->showFullScreen();
        break;
    default:
        form->show();
        break;
    }
    form->raise();
    form->activateWindow();
}

int DAVIrovude::CallDebuger()
{
    return 0;
}

QVariant DAVIrovude::GetAppSetting(const QString& key, const QVariant& defaultValue)
{
    return CSystemNote::instance()->GetValue(key, defaultValue);
}

// Looks first for an ID shipped beside the program, then for the one kept in the data folder, and
// creates the latter if it is empty, so an installation keeps its ID from then on. Only the file
// name of configName is used; any folder in it is dropped.
QString DAVIrovude::SetP2PClinetID(const QString& configName)
{
    const QString name = QFileInfo(configName).fileName();
    const QString key = QStringLiteral("Cloud/ClientID");
    const QString shipped =
        QSettings(GetModuleFileInformations() + QLatin1Char('/') + name, QSettings::IniFormat)
            .value(key)
            .toString();
    if (!shipped.isEmpty())
        return shipped;
    const QString path = GetDataFolder() + QLatin1Char('/') + name;
    // The file is the owner's from its first byte: settings rewrite it in place of the old one and keep
    // its mode.
    JXCreatePrivateFile(path);
    QSettings local(path, QSettings::IniFormat);
    QString id = local.value(key).toString();
    if (id.isEmpty()) {
        // The upper bound is exclusive, so the ID runs from 100000000 to 999999998 and has nine
        // digits in every case.
        id = QString::number(QRandomGenerator::system()->bounded(100000000u, 999999999u));
        local.setValue(key, id);
        // Written out now so that the file has its final content when its mode is set below.
        local.sync();
    }
    JXMakePrivateFile(path);
    return id;
}

// Autostart is a desktop entry in the user's configuration folder: switching off deletes it,
// switching on writes it anew with the program's present path. The overload without a parameter
// asks only whether the file exists.
void DAVIrovude::AutoRunWithSystem(bool run)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QLatin1String(kAutostartFile);
    if (!run) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QString exec = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=VMS Client\nExec=\"%1\"\n"
                              "X-GNOME-Autostart-enabled=true\n")
                   .arg(exec)
                   .toUtf8());
    file.commit();
}

bool DAVIrovude::AutoRunWithSystem()
{
    return QFile::exists(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QLatin1String(kAutostartFile));
}

QString DAVIrovude::GetStyleFolder()
{
    return QStringLiteral(":res/%1/").arg(GetAppSetting(QStringLiteral("skin/res")).toString());
}

void DAVIrovude::setAppStyle(QWidget* widget)
{
    if (!widget)
        return;
    // Unpolishing and polishing makes the style evaluate its selectors again, which a changed
    // dynamic property does not cause by itself.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

void DAVIrovude::reLoadAppStyle(const QString& property, QWidget* widget)
{
    setAppStyle(widget);
}

QString DAVIrovude::GetAppStylebyQssFile(const QString& name)
{
    QFile file(StyleFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // The colour tokens must be replaced before Qt parses the sheet, as #name# is no colour to it.
    return ZODUD::Customization().ApplyColorTokens(QString::fromUtf8(file.readAll()));
}

QString DAVIrovude::FindImage(const QString& path)
{
    // Resource and absolute paths are taken as they are; others are appended to the skin folder,
    // which ends in a slash.
    const QString full =
        path.startsWith(QLatin1Char(':')) || QDir::isAbsolutePath(path) ? path : GetStyleFolder() + path;
    if (QFile::exists(full))
        return full;
    // The skin ships line drawings: a picture without a file of its own falls back to the drawing of its
    // name.
    const QString drawing =
        GetStyleFolder() + QStringLiteral("image/svg/%1.svg").arg(QFileInfo(full).completeBaseName());
    // With skin "dark", a missing image/common/user.png falls back to
    // :res/dark/image/svg/user.svg. If neither exists, the first path is returned and the caller
    // gets an empty picture.
    return QFile::exists(drawing) ? drawing : full;
}

QIcon DAVIrovude::clip(int x, int y, int width, int height, const QString& path)
{
    const QPixmap sprite(FindImage(path));
    if (sprite.isNull())
        return QIcon();
    return QIcon(sprite.copy(x, y, width, height));
}

QIcon DAVIrovude::getIcon(const QString& set, const QString& file, int width, int height)
{
    const QPixmap picture(FindImage(QStringLiteral("image/%1/%2").arg(set, file)));
    // A width or height of zero or less means the picture's own size.
    if (picture.isNull() || width <= 0 || height <= 0)
        return QIcon(picture);
    // The size is a frame to fit into: a 100 by 50 picture asked for at 32 by 32 becomes 32 by 16.
    return QIcon(picture.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QIcon DAVIrovude::getCommonIcon(const QString& name)
{
    return QIcon(FindImage(QStringLiteral("image/common/%1.png").arg(name)));
}

QIcon DAVIrovude::getLockIcon(int buttonStatus)
{
    constexpr int kUnlocked = 4;
    return getCommonIcon(buttonStatus == kUnlocked ? QStringLiteral("unlock") : QStringLiteral("lock"));
}

QIcon DAVIrovude::getUserIcon()
{
    return getCommonIcon(QStringLiteral("user"));
}

void DAVIrovude::AdjustCboxControl(QComboBox* box)
{
    if (!box)
        return;
    const QFontMetrics metrics(box->font());
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(box->itemText(i)));
    constexpr int kArrowAndMargins = 40;
    // A longest text of 120 pixels gives the list at least 160, so it may be wider than the box
    // itself.
    box->view()->setMinimumWidth(widest + kArrowAndMargins);
}

// When the file cannot be opened, data keeps its former content; an empty file counts as success
// and empties it.
bool DAVIrovude::ReadFile(const QString& path, std::vector<char>& data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    data.assign(bytes.begin(), bytes.end());
    return true;
}

bool DAVIrovude::WriteFile(const QString& path, const std::vector<char>& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result of write needs no check here: QSaveFile remembers a failed write, and commit then
    // returns false and leaves the existing file as it was.
    file.write(data.data(), static_cast<qint64>(data.size()));
    return file.commit();
}

void DAVIrovude::ReplaceSpecialCharacters(QString& text)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : text) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    // Runs after the single characters were replaced and can shorten the text: "a/../b" first
    // becomes "a_.._b" and then "a___b".
    text.replace(QLatin1String(".."), QLatin1String("_"));
}

int DAVIrovude::getLocalChar(const QString& text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return PLIMSA_ERR_PARAM;
    const QByteArray bytes = text.toUtf8();
    // The buffer needs room for the UTF-8 bytes and the closing zero, so 8 bytes need a size of 9.
    // A longer text is refused with an empty string, since cutting it could split a character.
    if (bytes.size() >= size) {
        buffer[0] = '\0';
        return PLIMSA_ERR_PARAM;
    }
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
    return PLIMSA_OK;
}

namespace {
FreeSpaceProbe& FreeSpace()
{
    static FreeSpaceProbe probe;
    return probe;
}
} // namespace

void SetFreeSpaceProbe(FreeSpaceProbe probe)
{
    FreeSpace() = std::move(probe);
}

bool DAVIrovude::CheckDiskFreeSpace(const QString& folder, qint64 bytes)
{
    // An installed probe replaces the storage query completely and receives the folder as given,
    // whether it exists or not.
    if (FreeSpace())
        return FreeSpace()(folder) >= bytes;
    QString existing = folder;
    // QStorageInfo needs an existing path, so this climbs to the nearest one: /data/rec/new is
    // measured at /data if nothing below that exists. A path that is its own parent ends the
    // climb, and the root is used.
    while (!existing.isEmpty() && !QFileInfo::exists(existing))
        existing = QFileInfo(existing).path() == existing ? QString() : QFileInfo(existing).path();
    const QStorageInfo storage(existing.isEmpty() ? QDir::rootPath() : existing);
    return storage.isValid() && storage.bytesAvailable() >= bytes;
}

qint64 DAVIrovude::getGBtoByte(int gigabytes)
{
    // The cast comes first because 2 GB, 2147483648 bytes, already exceeds a 32-bit int.
    return static_cast<qint64>(gigabytes) * 1024 * 1024 * 1024;
}

// Takes 8 to 32 characters of at least two kinds. "abcdefg1" has two and is weak, "Abcdefg1" has
// three and is middle, and "Abcdefghijk1" is strong because three kinds suffice from 12 characters
// on. All four kinds are strong at any permitted length, as in "Abcdef1!".
PASSWORD_LEVEL DAVIrovude::checkPasswordFormat(const QString& password)
{
    if (password.size() < kPasswordMin || password.size() > kPasswordMax)
        return PASSWORD_INVALID;
    bool lower = false, upper = false, digit = false, symbol = false;
    for (const QChar c : password) {
        // Spaces and characters outside printable ASCII make the password invalid instead of
        // counting as symbols.
        if (c.isSpace() || c.unicode() < 0x21 || c.unicode() > 0x7E)
            return PASSWORD_INVALID;
        if (c.isLower())
            lower = true;
        else if (c.isUpper())
            upper = true;
        else if (c.isDigit())
            digit = true;
        else
            symbol = true;
    }
    const int kinds = int(lower) + int(upper) + int(digit) + int(symbol);
    if (kinds < 2)
        return PASSWORD_INVALID;
    if (kinds == 4 || (kinds == 3 && password.size() >= kStrongLength))
        return PASSWORD_STRONG;
    return kinds == 3 ? PASSWORD_MIDDLE : PASSWORD_WEAK;
}

QString DAVIrovude::GetRightName(const QString& iniPath, int right)
{
    // The position in this table is the number of the right, so entries must not be sorted or
    // removed. The three empty ones fill 16 to 18 and keep the last two at 19 and 20.
    static const char* const kNames[] = {
        "K0021_AccountManager",
        "K0022_DeviceManager",
        "K0042_Playback",
        "K0027_PtzConfig",
        "K0043_AlarmCenter",
        "K0029_MonitorProject",
        "K0031_LogSearch",
        "K0030_EMap",
        "K0024_RecordManager",
        "K0032_MainView",
        "K0023_Configuration",
        "K0025_AlarmManager",
        "K0033_RemoteConfig",
        "K0034_RecDownload",
        "K8033_FaceSmart",
        "K0657_GroupManager",
        "",
        "",
        "",
        "K9530_PeopleCounting",
        "K9290_Broadcast_Broadcast",
    };
    const QString stored =
        QSettings(iniPath, QSettings::IniFormat).value(QStringLiteral("Right/%1").arg(right)).toString();
    // A name in the ini file goes before the table, and it also works for numbers beyond the
    // table.
    if (!stored.isEmpty())
        return stored;
    constexpr int kRightCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
    return right >= 0 && right < kRightCount ? QString::fromLatin1(kNames[right]) : QString();
}

QString DAVIrovude::GetGUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Fills 32 bytes at key32 with the SHA-256 of the text. The same text gives the same key each
// time; a null text or a negative length is hashed as empty input.
void DAVIrovude::GetAESCode(unsigned char* key32, const char* text, int length)
{
    if (!key32)
        return;
    SHA256(reinterpret_cast<const unsigned char*>(text ? text : ""),
           text ? static_cast<size_t>(qMax(0, length)) : 0, key32);
}

// Derives a 32-byte key with PBKDF2 over HMAC-SHA-256. The same key comes back only from the same
// passphrase, salt and number of rounds, so the latter two have to be kept with the data. Rounds
// outside 1 to 1000000 are refused.
bool DAVIrovude::GetPassphraseKey(unsigned char* key32, const QString& passphrase, const QByteArray& salt,
                                  int rounds)
{
    // a list's own rounds are read from it: a bound keeps a hostile file from holding the thread for hours
    constexpr int kMaxRounds = 1000000;
    if (!key32 || rounds < 1 || rounds > kMaxRounds)
        return false;
    const QByteArray text = passphrase.toUtf8();
    return PKCS5_PBKDF2_HMAC(text.constData(), text.size(),
                             reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), rounds,
                             EVP_sha256(), kKeyBytes, key32) == 1;
}

// Produces base64 of nonce, ciphertext and tag in that order. GCM adds no padding, so 5 bytes of
// text make 12 + 5 + 16 = 33 raw bytes and 44 characters. An empty string means failure, as even
// empty input yields nonce and tag.
QString DAVIrovude::EncryptWithKey(const QByteArray& clear, const unsigned char* key32)
{
    unsigned char nonce[kNonceBytes];
    // Each call needs a fresh nonce, since using one twice with the same key breaks GCM. It also
    // makes equal texts encrypt differently.
    if (!key32 || RAND_bytes(nonce, kNonceBytes) != 1)
        return QString();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    QByteArray out(kNonceBytes + clear.size() + kTagBytes, '\0');
    std::memcpy(out.data(), nonce, kNonceBytes);
    int written = 0;
    int total = 0;
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key32, nonce) == 1 &&
              EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()) + kNonceBytes, &written,
                                reinterpret_cast<const unsigned char*>(clear.constData()), clear.size()) == 1;
    total = written;
    ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + kNonceBytes + total,
                                   &written) == 1;
    total += written;
    // The tag exists only after the final step and goes right behind the ciphertext, where
    // DecryptWithKey takes it from the end.
    ok = ok &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, out.data() + kNonceBytes + total) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? QString::fromLatin1(out.toBase64()) : QString();
}

// Reverses EncryptWithKey. The output is emptied at the start and filled only after the tag has
// matched, so a wrong key or altered data leaves it empty. Input of exactly 28 raw bytes is valid
// and stands for an empty text.
int DAVIrovude::DecryptWithKey(const QString& protectedText, const unsigned char* key32, QByteArray& clear)
{
    clear.clear();
    const QByteArray raw = QByteArray::fromBase64(protectedText.toLatin1());
    if (!key32 || raw.size() < kNonceBytes + kTagBytes)
        return PLIMSA_ERR_CRYPTO;
    const int bodySize = raw.size() - kNonceBytes - kTagBytes;
    QByteArray body(bodySize, '\0');
    QByteArray tag = raw.right(kTagBytes);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int written = 0;
    bool ok = ctx &&
              EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key32,
                                 reinterpret_cast<const unsigned char*>(raw.constData())) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(body.data()), &written,
                                reinterpret_cast<const unsigned char*>(raw.constData()) + kNonceBytes,
                                bodySize) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1;
    int finalBytes = 0;
    // GCM compares the tag in this step; until it succeeds, the bytes in body are unverified.
    ok = ok &&
         EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(body.data()) + written, &finalBytes) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return PLIMSA_ERR_CRYPTO;
    clear = body.left(written + finalBytes);
    return PLIMSA_OK;
}

QString DAVIrovude::EncryptStringEx(const QString& clear)
{
    if (clear.isEmpty())
        return QString();
    const QByteArray key = InstallKey();
    // An empty result for a text that was not empty means that the key or the encryption failed.
    if (key.size() != kKeyBytes)
        return QString();
    return EncryptWithKey(clear.toUtf8(), reinterpret_cast<const unsigned char*>(key.constData()));
}

QString DAVIrovude::DecryptStringEx(const QString& protectedText)
{
    if (protectedText.isEmpty())
        return QString();
    const QByteArray key = InstallKey();
    QByteArray clear;
    // A missing key, damaged input and a text from another installation all end in the same empty
    // string.
    if (key.size() != kKeyBytes ||
        DecryptWithKey(protectedText, reinterpret_cast<const unsigned char*>(key.constData()), clear) !=
            PLIMSA_OK)
        return QString();
    return QString::fromUtf8(clear);
}

void DAVIrovude::SetUserProvider(std::function<QString()> provider)
{
    QMutexLocker lock(&State().mutex);
    State().userProvider = std::move(provider);
}

QString DAVIrovude::GetUser()
{
    std::function<QString()> provider;
    {
        // The provider is copied under the lock but called after it is released. It may then use
        // the other accessors itself, which would deadlock on this non-recursive mutex.
        QMutexLocker lock(&State().mutex);
        provider = State().userProvider;
    }
    return provider ? provider() : QString();
}

void DAVIrovude::SetTalkUrl(const QString& url, const QString& channelName)
{
    QMutexLocker lock(&State().mutex);
    // Both values change under one lock, so a reader never gets the address of one channel with
    // the name of another.
    State().talk = qMakePair(url, channelName);
}

QPair<QString, QString> DAVIrovude::GetTalkUrl()
{
    QMutexLocker lock(&State().mutex);
    return State().talk;
}

void DAVIrovude::SetListen(const QString& key, QWidget* window)
{
    QMutexLocker lock(&State().mutex);
    State().listenKey = key;
    State().listenWindow = window;
}

QPair<QString, QWidget*> DAVIrovude::GetListen()
{
    QMutexLocker lock(&State().mutex);
    // The window is null once it has been destroyed, while the key stays until the next SetListen,
    // so callers have to check the pointer.
    return qMakePair(State().listenKey, State().listenWindow.data());
}

void DAVIrovude::SetBroadcast(bool running)
{
    QMutexLocker lock(&State().mutex);
    State().broadcast = running;
}

bool DAVIrovude::GetBroadcast()
{
    QMutexLocker lock(&State().mutex);
    return State().broadcast;
}
