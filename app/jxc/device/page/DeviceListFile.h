#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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

// Device-list files: the JSON list ("cfg", written and read) and the older XML list (read only). The
// JSON list keeps each password and key protected under a key derived from the first element of its pair.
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

// {"table": [...]} of the devices of the list (suite servers left out).
QByteArray BuildJsonList(IVMSList* devices);
// Writes the file readable by its owner only. 0, or a negative code.
int WriteListFile(const QString& path, const QByteArray& content);
// False when the file cannot be read, is larger than kMaxListBytes or does not parse (XML: nested deeper
// than kMaxXmlDepth or with a document type); records gains one entry per accepted device, entries with a
// field longer than its cap left out.
bool ImportJsonList(const QString& path, QList<DeviceImportRecord>& records);
bool ImportXmlList(const QString& path, QList<DeviceImportRecord>& records);
// By the file's suffix: "cfg" the JSON list, "xml" the older list; false for any other suffix, for a file
// the reader refuses and for a list without any accepted device.
bool ImportListFile(const QString& path, QList<DeviceImportRecord>& records);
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
// they are still read. Lists written now leave the secrets out (BuildJsonList).
QString Protect(const QString& keySource, const QString& clear);
QString Open(const QString& keySource, const QString& protectedText);
} // namespace DeviceListFile
