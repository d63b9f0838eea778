/*
 * Converts between device-list files and device objects. Writing runs from an IVMSList through
 * BuildJsonList to bytes that WriteListFile puts on disk. Reading runs from ImportListFile through
 * the JSON or XML reader to DeviceImportRecord entries, which StoreDevices turns into objects with
 * MakeDevices and sends to the server in batches. Secrets cross the JSON format through Pair and
 * ReadPair, which use a DeviceListSeal when there is one. A seal must be made or opened before it
 * is passed on, because an unset one counts as no seal: writing then leaves the secrets out and
 * reading refuses a sealed list.
 */
#include "device/page/DeviceListFile.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/IVMSList.h"
#include "Dovrel/VMSCloudConfig.h"
#include "JXBase/JXBaseError.h"
#include "JXBase/JXCrypto.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <cstring>
#include <vector>

namespace {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VMS_LIST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VMS_LIST_SANITIZED)
// Test build only: AddressSanitizer makes every round slow; a list keeps its own count, so both read either.
constexpr int kSealRounds = 10000;
#else
// Written into the list as "rounds", so raising it changes new lists only; Open derives with the
// count stored in the file.
constexpr int kSealRounds = 600000;
#endif
const QString kSealKdf = QStringLiteral("PBKDF2-HMAC-SHA256");
// Sealed into every list: a passphrase that opens it opens the list.
const QString kSealCheckText = QStringLiteral("device list");
const QString kMemberSeal = QStringLiteral("seal");
} // namespace

// Fills salt and rounds first because Derive reads both. A passphrase under eight characters stops
// before random bytes are drawn, and a failed draw or derivation also returns a default seal, for
// which IsSet() is false.
DeviceListSeal DeviceListSeal::Make(const QString& passphrase)
{
    DeviceListSeal seal;
    seal.m_salt = QByteArray(kSaltBytes, '\0');
    seal.m_rounds = kSealRounds;
    if (passphrase.size() < kMinPassphrase || JXRandomBytes(seal.m_salt.data(), kSaltBytes) != kJXOk)
        return DeviceListSeal();
    return seal.Derive(passphrase) ? seal : DeviceListSeal();
}

// Rebuilds the key from the salt and round count in the member, then proves it on the check text.
// A missing member entry reads as an empty text or 0, so a member without a salt fails the 16-byte
// size test before a key is derived.
DeviceListSeal DeviceListSeal::Open(const QJsonObject& member, const QString& passphrase)
{
    DeviceListSeal seal;
    seal.m_salt = QByteArray::fromBase64(member.value(QStringLiteral("salt")).toString().toLatin1());
    seal.m_rounds = member.value(QStringLiteral("rounds")).toInt();
    if (member.value(QStringLiteral("kdf")).toString() != kSealKdf || seal.m_salt.size() != kSaltBytes ||
        !seal.Derive(passphrase))
        return DeviceListSeal();
    // a wrong passphrase makes another key, under which the check text does not open
    if (seal.Unseal(member.value(QStringLiteral("check")).toString()) != kSealCheckText)
        return DeviceListSeal();
    return seal;
}

// Needs m_salt and m_rounds in place. Seal and Unseal test m_set, so a failed derivation leaves an
// object that seals and opens nothing.
bool DeviceListSeal::Derive(const QString& passphrase)
{
    m_set = DAVIrovude::GetPassphraseKey(m_key.data(), passphrase, m_salt, m_rounds);
    return m_set;
}

// Carries what Open needs besides the passphrase. The check text goes through Seal, so on an unset
// object it would come out empty and no passphrase could open the result; BuildJsonList drops an
// unset seal before it gets here.
QJsonObject DeviceListSeal::Member() const
{
    QJsonObject member;
    member.insert(QStringLiteral("kdf"), kSealKdf);
    member.insert(QStringLiteral("rounds"), m_rounds);
    member.insert(QStringLiteral("salt"), QString::fromLatin1(m_salt.toBase64()));
    member.insert(QStringLiteral("check"), Seal(kSealCheckText));
    return member;
}

QString DeviceListSeal::Seal(const QString& clear) const
{
    if (!m_set || clear.isEmpty())
        return QString();
    return DAVIrovude::EncryptWithKey(clear.toUtf8(), m_key.data());
}

// An absent secret, one that fails to decrypt and an unset seal all give the same empty text, so a
// caller cannot tell them apart.
QString DeviceListSeal::Unseal(const QString& sealed) const
{
    QByteArray clear;
    if (!m_set || sealed.isEmpty() || DAVIrovude::DecryptWithKey(sealed, m_key.data(), clear) != 0)
        return QString();
    return QString::fromUtf8(clear);
}

namespace DeviceListFile {
namespace {
constexpr int kKeyBytes = 32;
constexpr int kSourceJson = 1;
constexpr int kSourceXml = 0;
constexpr int kAddressModeCloudXml = 5;
constexpr uint32_t kCloudMarker = 20000;
constexpr uint32_t kCloudMarkerFree = 30000;
constexpr int kCloudConfigUm = 1;
constexpr int kCloudConfigId = 2;
// The built-in account name that marks devices shared without a key.
constexpr char kSharedAccountMarker[] = "prlxddku";
const QString kOnvif = QStringLiteral("onvif");
const QString kTemplateName = QStringLiteral("IPC");
const QString kTemplateAddress = QStringLiteral("192.168.1.64");
constexpr uint16_t kTemplatePort = 80;
const QString kTemplateUser = QStringLiteral("admin");

std::vector<unsigned char> KeyOf(const QString& source)
{
    std::vector<unsigned char> key(kKeyBytes, 0);
    const QByteArray text = source.toUtf8();
    DAVIrovude::GetAESCode(key.data(), text.constData(), text.size());
    return key;
}

// The secret goes sealed under the operator's passphrase, never under a key made from the name beside it
// (which would protect nothing); without a seal it stays out.
QJsonArray Pair(const QString& first, const QString& secret, const DeviceListSeal* seal)
{
    // Without a seal the second element is still written, as an empty text, so that ReadPair finds
    // its two elements.
    return QJsonArray{first, seal ? seal->Seal(secret) : QString()};
}

// An array that does not hold exactly two texts leaves both values empty. A sealed list opens its secrets
// with the seal, an older one with the key made from the first element.
void ReadPair(const QJsonObject& item, const QString& key, const DeviceListSeal* seal, QString& first,
              QString& secret)
{
    const QJsonArray pair = item.value(key).toArray();
    if (pair.size() != 2)
        return;
    first = pair.at(0).toString();
    const QString protectedText = pair.at(1).toString();
    if (protectedText.isEmpty())
        secret.clear();
    else
        secret = seal ? seal->Unseal(protectedText) : Open(first, protectedText);
}

// The list's "seal" member, or an empty object for a list without one.
QJsonObject SealMember(const QJsonObject& root)
{
    return root.value(kMemberSeal).toObject();
}

// Reads the whole list when it is no larger than a list file can be.
bool ReadCapped(const QString& path, QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxListBytes)
        return false;
    // Asking for one byte more than the cap catches a file that grew after the size test: 16777217
    // bytes read means refusal, exactly 16777216 still passes.
    content = file.read(kMaxListBytes + 1);
    return content.size() <= kMaxListBytes;
}

// Measures UTF-8 bytes, not characters: a name of 400 characters at three bytes each is 1200 bytes
// and fails the limit of 1023. One long field rejects the whole record.
bool FieldsFit(const DeviceImportRecord& record)
{
    for (const QString* text :
         {&record.name, &record.address, &record.cloudId, &record.user, &record.password, &record.verifyCode,
          &record.account, &record.accountPassword, &record.accessKey, &record.accessUrl}) {
        if (text->toUtf8().size() > kMaxFieldBytes)
            return false;
    }
    return true;
}

// Replaces host and port and keeps the rest of the address. QUrl counts an empty text as invalid,
// so an empty URL stays empty instead of becoming a bare host.
void SetHostPort(QString& url, const QString& host, int port)
{
    QUrl parsed(url);
    if (!parsed.isValid())
        return;
    parsed.setHost(host);
    parsed.setPort(port);
    url = parsed.toString();
}

// Turns one DEV element into a record or drops it silently; the rest of the file is still read. A
// missing devcFac reads as 0 and is accepted, while families other than 0, 1 and 7 and devices
// with a hostv6 value are left out.
void ReadXmlDevice(const QXmlStreamAttributes& dev, QList<DeviceImportRecord>& records)
{
    const int family = dev.value(QLatin1String("devcFac")).toInt();
    if ((family != 0 && family != 1 && family != 7) || !dev.value(QLatin1String("hostv6")).isEmpty())
        return;
    DeviceImportRecord record;
    record.name = dev.value(QLatin1String("name")).toString();
    record.cloudId = dev.value(QLatin1String("cloudid")).toString();
    record.address = dev.value(QLatin1String("host")).toString();
    record.user = dev.value(QLatin1String("username")).toString();
    // The size is tested before decryption, because FieldsFit sees the password only after it is
    // opened.
    const QStringRef password = dev.value(QLatin1String("password"));
    if (password.size() > kMaxProtectedChars)
        return;
    record.password = DAVIrovude::DecryptStringEx(password.toString());
    record.port = dev.value(QLatin1String("port")).toInt();
    record.protocol = family == 7 ? 1 : 0;
    record.source = kSourceXml;
    record.addressMode = dev.value(QLatin1String("conmode")).toInt() != 0 ? kAddressModeCloudXml : 1;
    if (FieldsFit(record))
        records.append(record);
}
} // namespace

QString Protect(const QString& keySource, const QString& clear)
{
    const std::vector<unsigned char> key = KeyOf(keySource);
    return DAVIrovude::EncryptWithKey(clear.toUtf8(), key.data());
}

QString Open(const QString& keySource, const QString& protectedText)
{
    const std::vector<unsigned char> key = KeyOf(keySource);
    QByteArray clear;
    if (DAVIrovude::DecryptWithKey(protectedText, key.data(), clear) != 0)
        return QString();
    return QString::fromUtf8(clear);
}

QByteArray BuildJsonList(IVMSList* devices, const DeviceListSeal* seal)
{
    if (seal && !seal->IsSet())
        seal = nullptr;
    QJsonArray table;
    for (int i = 0; devices && i < devices->GetCount(); ++i) {
        auto* device = dynamic_cast<IVMSDataDEV*>(devices->At(i));
        if (!device || device->GetType() == VMS_DEV_RECORD_SERVER ||
            device->GetType() == VMS_DEV_EVENT_SERVER)
            continue;
        QJsonObject item;
        item.insert(QStringLiteral("type"), device->GetType());
        item.insert(QStringLiteral("name"), device->GetName());
        item.insert(QStringLiteral("address"), device->GetAddress());
        item.insert(QStringLiteral("cloudid"), device->GetCloudID());
        item.insert(QStringLiteral("access_url"), device->GetAccessUrl());
        item.insert(QStringLiteral("port"), device->GetIPPort());
        item.insert(QStringLiteral("user"), Pair(device->GetUser(), device->GetPwd(), seal));
        item.insert(QStringLiteral("protocol"), device->GetProtocal());
        item.insert(QStringLiteral("address_mode"), device->GetAddressMode());
        item.insert(QStringLiteral("cloudlogintype"), device->GetCloudLoginType());
        // a cloud device added by its verification code logs in with it: sealed like a password
        item.insert(QStringLiteral("verifiCodeValue"),
                    seal ? seal->Seal(device->GetVerifiCodeValue()) : QString());
        item.insert(QStringLiteral("account"), Pair(device->GetAccount(), device->GetAccountPwd(), seal));
        // The GUID is not restored on import: ImportJsonList uses it as the key source of older
        // lists, and MakeDevices assigns a new one.
        item.insert(QStringLiteral("accesskey"), Pair(device->GetGUID(), device->GetAccessKey(), seal));
        table.append(item);
    }
    QJsonObject root;
    if (seal)
        root.insert(kMemberSeal, seal->Member());
    root.insert(QStringLiteral("table"), table);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

int WriteListFile(const QString& path, const QByteArray& content)
{
    // QSaveFile writes to a temporary file and replaces the target in commit(), so an early return
    // here leaves a file already at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    // The list names devices, addresses and users: only the owner may read it, from the first byte on.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return -1;
    if (file.write(content) != content.size())
        return -1;
    return file.commit() ? 0 : -1;
}

// Checks the whole document before the first append, so a false return leaves records unchanged.
// After that an unusable entry is skipped and the result stays true, even when no device was
// accepted.
bool ImportJsonList(const QString& path, QList<DeviceImportRecord>& records, const DeviceListSeal* seal)
{
    QByteArray content;
    if (!ReadCapped(path, content))
        return false;
    // The JSON parser bounds its own nesting.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value(QStringLiteral("table")).isArray())
        return false;
    // A sealed list is read only with the seal its passphrase opened.
    const bool sealed = !SealMember(document.object()).isEmpty();
    if (sealed && !(seal && seal->IsSet()))
        return false;
    // A plain list handed in with a seal must still open its secrets by the older method, so the
    // seal is dropped here.
    if (!sealed)
        seal = nullptr;
    for (const QJsonValue& value : document.object().value(QStringLiteral("table")).toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject item = value.toObject();
        const int type = item.value(QStringLiteral("type")).toInt();
        if (type == VMS_DEV_RECORD_SERVER || type == VMS_DEV_EVENT_SERVER)
            continue;
        DeviceImportRecord record;
        record.name = item.value(QStringLiteral("name")).toString();
        record.address = item.value(QStringLiteral("address")).toString();
        record.cloudId = item.value(QStringLiteral("cloudid")).toString();
        record.accessUrl = item.value(QStringLiteral("access_url")).toString();
        record.port = item.value(QStringLiteral("port")).toInt();
        ReadPair(item, QStringLiteral("user"), seal, record.user, record.password);
        record.protocol = item.value(QStringLiteral("protocol")).toString() == kOnvif ? 1 : 0;
        record.addressMode = item.value(QStringLiteral("address_mode")).toInt();
        record.cloudLoginType = item.value(QStringLiteral("cloudlogintype")).toInt();
        const QString verifyCode = item.value(QStringLiteral("verifiCodeValue")).toString();
        record.verifyCode = seal ? seal->Unseal(verifyCode) : verifyCode;
        ReadPair(item, QStringLiteral("account"), seal, record.account, record.accountPassword);
        QString keySource;
        ReadPair(item, QStringLiteral("accesskey"), seal, keySource, record.accessKey);
        record.source = kSourceJson;
        if (FieldsFit(record))
            records.append(record);
    }
    return true;
}

bool ImportXmlList(const QString& path, QList<DeviceImportRecord>& records)
{
    QByteArray content;
    if (!ReadCapped(path, content))
        return false;
    // Read as a stream: the depth is counted as it goes, so a deeply nested file is refused without
    // recursion, and a list that declares a document type (entities) is not one of ours.
    QXmlStreamReader reader(content);
    // Devices collect here first, so an error late in the file adds none of the earlier ones to
    // records.
    QList<DeviceImportRecord> read;
    int depth = 0;
    // The root is depth 1, a group 2 and a DEV element 3; DEV at another depth is ignored. The
    // seventeenth nested level ends the import.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return false;
        case QXmlStreamReader::StartElement:
            if (++depth > kMaxXmlDepth)
                return false;
            // The root holds groups, each group its DEV elements.
            if (depth == kXmlDeviceDepth && reader.name() == QLatin1String("DEV"))
                ReadXmlDevice(reader.attributes(), read);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // atEnd() is also true after a parse error, so leaving the loop does not prove that the file
    // was complete.
    if (reader.hasError())
        return false;
    records.append(read);
    return true;
}

// The suffix is compared in lower case, so LIST.CFG works. Comparing the count with the one before
// the call lets records arrive with entries already in it.
bool ImportListFile(const QString& path, QList<DeviceImportRecord>& records, const DeviceListSeal* seal)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const int before = records.size();
    bool read = false;
    if (suffix == QLatin1String("xml"))
        read = ImportXmlList(path, records);
    else if (suffix == QLatin1String("cfg"))
        read = ImportJsonList(path, records, seal);
    return read && records.size() > before;
}

// Broken JSON parses to an empty object and counts as not sealed, so a caller that goes on to
// ImportListFile gets the refusal there. member is left untouched when the suffix or the capped
// read fails.
bool IsSealedList(const QString& path, QJsonObject* member)
{
    QByteArray content;
    if (QFileInfo(path).suffix().toLower() != QLatin1String("cfg") || !ReadCapped(path, content))
        return false;
    const QJsonObject seal = SealMember(QJsonDocument::fromJson(content).object());
    if (member)
        *member = seal;
    return !seal.isEmpty();
}

// Returns a new list that the caller must release; StoreDevices holds it in a RefPtr. Records past
// the first 300 are ignored, so the caller has to remove the handled ones and call again.
IVMSList* MakeDevices(const QList<DeviceImportRecord>& records, IVMSList* cloudConfigs)
{
    const VMSCloudConfig* umConfig = nullptr;
    const VMSCloudConfig* idConfig = nullptr;
    std::vector<const VMSCloudConfig*> configs;
    for (int i = 0; cloudConfigs && i < cloudConfigs->GetCount(); ++i) {
        auto* config = dynamic_cast<VMSCloudConfig*>(cloudConfigs->At(i));
        if (!config)
            continue;
        // Holds configurations of all types in list order; the choice by position further down
        // depends on that order. When a type occurs twice, the later one wins in umConfig or
        // idConfig.
        configs.push_back(config);
        if (config->GetType() == kCloudConfigUm)
            umConfig = config;
        else if (config->GetType() == kCloudConfigId)
            idConfig = config;
    }
    IVMSList* batch = IVMSList::CreateObject();
    for (int i = 0; i < records.size() && i < kBatchSize; ++i) {
        const DeviceImportRecord& record = records.at(i);
        RefPtr<IVMSDataDEV> device(IVMSDataDEV::CreateObject());
        QString name = record.name;
        device->SetName(name.replace(QLatin1Char('\n'), QLatin1Char(' ')));
        device->SetUser(record.user);
        device->SetPwd(record.password);
        device->SetVerifiCodeValue(record.verifyCode);
        device->SetAccessUrl(record.accessUrl);
        device->SetIsTls(record.accessUrl.contains(QLatin1String("tls=1")));
        device->SetAddress(record.address);
        device->SetIPPort(static_cast<uint16_t>(record.port));
        device->SetGUID(DAVIrovude::GetGUID());
        device->SetEnabled(true);
        device->SetType(VMS_DEV_IPC);
        device->SetProtocal(record.protocol == 1 ? kOnvif : QStringLiteral("tovi"));
        device->SetAddressMode(record.addressMode);
        device->SetCloudLoginType(record.cloudLoginType);
        // Address mode 1 or direct cloud login keeps the type VMS_DEV_IPC. Other records become
        // cloud devices, whose access URL is pointed at the server of the configuration that fits
        // their id.
        if (record.addressMode == 1 || record.cloudLoginType == IVMSDataDEV::kCloudLoginDirect) {
            device->UpdateDeviceURL();
        } else {
            device->SetCloudID(record.cloudId);
            device->SetCloud(kCloudMarker);
            QString accessUrl = record.accessUrl;
            const bool um = record.cloudId.startsWith(QLatin1String("um"));
            if (um) {
                device->SetConnMode(2);
                if (umConfig)
                    SetHostPort(accessUrl, umConfig->GetServer(), umConfig->GetPort());
            } else {
                device->SetConnMode(1);
                if (idConfig) {
                    SetHostPort(accessUrl, idConfig->GetServer(), idConfig->GetPort());
                    device->SetAccount(idConfig->GetAccount());
                    device->SetAccountPwd(idConfig->GetAccountPwd());
                }
                device->SetAccessKey(record.accessKey);
                // In a JSON record the access key decides: without one the marker becomes 30000,
                // with one it stays 20000 and SetBinded(1) is called. XML records carry no access
                // key, so there the user name decides.
                if (record.source == kSourceJson) {
                    if (record.accessKey.isEmpty())
                        device->SetCloud(kCloudMarkerFree);
                    else
                        device->SetBinded(1);
                } else {
                    device->SetCloud(record.user == QLatin1String(kSharedAccountMarker) ? kCloudMarkerFree
                                                                                        : kCloudMarker);
                }
            }
            device->SetAccessUrl(accessUrl);
            if (configs.size() == 2) {
                const VMSCloudConfig* chosen = um ? configs.at(0) : configs.at(1);
                QString computed;
                if (chosen->GetCloudidUrl(device.get(), computed, record.user))
                    device->SetAccessUrl(computed);
            }
            device->SetType(VMS_DEV_CLOUD);
            device->UpdateDeviceURL();
        }
        device->SetSynced(false);
        device->SetGrouped(true);
        batch->Add(device.get());
    }
    return batch;
}

// Empties its own copy of records, 300 at a time: 650 records go out as 300, 300 and 50. A refused
// batch does not stop the later ones.
int StoreDevices(JXCServer* server, QList<DeviceImportRecord> records)
{
    if (!server)
        return -1;
    RefPtr<IVMSList> configs(IVMSList::CreateObject());
    JXCGetVMSObjectAll(server, VMS_OBJ_CLOUD_CONFIG, configs.get());
    int stored = 0;
    int refusal = 0;
    while (!records.isEmpty()) {
        RefPtr<IVMSList> batch(MakeDevices(records, configs.get()));
        // Must equal the number MakeDevices took, or devices would be stored twice or skipped.
        const int count = qMin<int>(records.size(), kBatchSize);
        const int result = JXCCreateData(server, VMS_CAT_DEVICE, batch.get());
        if (result == 0)
            stored += batch->GetCount();
        else if (refusal == 0)
            refusal = result;
        records.erase(records.begin(), records.begin() + count);
    }
    // Partial success counts as success: one batch of 300 stored and one refused returns 300. An
    // empty list returns 0.
    return stored > 0 || refusal == 0 ? stored : refusal;
}

QString RefusedText()
{
    return QCoreApplication::translate("DeviceListFile",
                                       "The file is not a device list, or it holds no device.");
}

// Builds the list without a seal, so the file has no "seal" member and its secrets are empty.
// Address mode 1 makes the example import along the direct path of MakeDevices.
QByteArray BuildTemplate()
{
    RefPtr<IVMSDataDEV> example(IVMSDataDEV::CreateObject());
    example->SetType(VMS_DEV_IPC);
    example->SetName(kTemplateName);
    example->SetAddress(kTemplateAddress);
    example->SetIPPort(kTemplatePort);
    example->SetUser(kTemplateUser);
    example->SetProtocal(QStringLiteral("tovi"));
    example->SetAddressMode(1);
    RefPtr<IVMSList> list(IVMSList::CreateObject());
    list->Add(example.get());
    return BuildJsonList(list.get());
}
} // namespace DeviceListFile
