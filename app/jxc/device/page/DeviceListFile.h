#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>

class IVMSList;
struct JXCServer;

// One device read from a device-list file, before it becomes a device record.
struct DeviceImportRecord
{
    QString name;
    QString address;
    QString cloudId;
    QString user;
    QString password;
    QString verifyCode;
    QString account;
    QString accountPassword;
    QString accessKey;
    QString accessUrl;
    int port = 0;
    int protocol = 0; // 0 private, 1 ONVIF
    int source = 0;   // 1 the JSON list, 0 the older XML list
    int addressMode = 1;
    int cloudLoginType = 0;
};

// The passphrase seal of a device list's secrets: a key made from the operator's passphrase and a random salt
// (PBKDF2-HMAC-SHA256), under which every password, key and verification code of the list is sealed
// (AES-256-GCM), and a sealed check text that tells a wrong passphrase. The key itself is never written.
class DeviceListSeal
{
public:
    static constexpr int kSaltBytes = 16;
    static constexpr int kMinPassphrase = 8;

    // A new seal for a list to be written; not set when no key could be made.
    static DeviceListSeal Make(const QString& passphrase);
    // The seal a list's "seal" member describes, opened with the passphrase; not set when the passphrase does
    // not open it.
    static DeviceListSeal Open(const QJsonObject& member, const QString& passphrase);

    bool IsSet() const { return m_set; }
    // The list's "seal" member.
    QJsonObject Member() const;
    // An empty text stays empty.
    QString Seal(const QString& clear) const;
    // Empty when the text does not open under this seal.
    QString Unseal(const QString& sealed) const;

private:
    bool Derive(const QString& passphrase);

    QByteArray m_salt;
    int m_rounds = 0;
    std::array<unsigned char, 32> m_key{};
    bool m_set = false;
};

// Device-list files: the JSON list ("cfg", written and read) and the older XML list (read only). A JSON list
// written now seals its passwords, keys and verification codes under a passphrase (DeviceListSeal); lists of
// earlier versions hold them protected under a key made from the first element of their pair, and are read
// as they are.
namespace DeviceListFile {
constexpr int kBatchSize = 300;
// What a list file may hold: larger files, deeper XML and longer fields are not device lists.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;
constexpr int kMaxXmlDepth = 16;
constexpr int kXmlDeviceDepth = 3;
// A text of an import record holds at most this many bytes; a device with a longer one is left out rather
// than stored with a cut name, address or password.
constexpr int kMaxFieldBytes = 1023;
// The protected password of the older list, before it is opened.
constexpr int kMaxProtectedChars = 2048;

// {"seal": {...}, "table": [...]} of the devices of the list (suite servers left out), their secrets sealed;
// without a seal the secrets stay out and so does the member (the template).
QByteArray BuildJsonList(IVMSList* devices, const DeviceListSeal* seal = nullptr);
// Writes the file readable by its owner only. 0, or a negative code.
int WriteListFile(const QString& path, const QByteArray& content);
// False when the file cannot be read, is larger than kMaxListBytes or does not parse (XML: nested deeper
// than kMaxXmlDepth or with a document type); records gains one entry per accepted device, entries with a
// field longer than its cap left out.
// A sealed JSON list is read only with the seal its passphrase opened; an entry of "table" that is no object
// is no device.
bool ImportJsonList(const QString& path, QList<DeviceImportRecord>& records,
                    const DeviceListSeal* seal = nullptr);
bool ImportXmlList(const QString& path, QList<DeviceImportRecord>& records);
// By the file's suffix: "cfg" the JSON list, "xml" the older list; false for any other suffix, for a file
// the reader refuses and for a list without any accepted device.
bool ImportListFile(const QString& path, QList<DeviceImportRecord>& records,
                    const DeviceListSeal* seal = nullptr);
// True for a JSON list whose secrets are sealed under a passphrase; member gets its "seal" member.
bool IsSealedList(const QString& path, QJsonObject* member);
// Device records for up to kBatchSize records from the front (cloud configurations read from the list).
IVMSList* MakeDevices(const QList<DeviceImportRecord>& records, IVMSList* cloudConfigs);
// Stores the devices of all records in batches of kBatchSize, with the server's cloud configurations. The
// number of devices stored, or the server's first refusal (negative) when none was. Any thread.
int StoreDevices(JXCServer* server, QList<DeviceImportRecord> records);
// The notice of a file that gave no device (not a list, too large, too deep, or none accepted).
QString RefusedText();
// A list of one example device without a password, for the operator to fill in and import.
QByteArray BuildTemplate();

// Lists written by earlier versions hold secrets protected with a key made from the name beside them:
// they are still read. Lists written now seal them under a passphrase (DeviceListSeal).
QString Protect(const QString& keySource, const QString& clear);
QString Open(const QString& keySource, const QString& protectedText);
} // namespace DeviceListFile
