/*
 * Translates device settings such as network, disks, users, schedules and camera image between the
 * configuration records and the children of a content node. Write and Read come in pairs that are
 * tied together only by their element names, so a name must be changed on both sides. Reads that
 * rebuild a list empty the old one first and take at most kMaxListItems entries. Channel numbers
 * count from 1 in the XML and from 0 in the records, while weekdays count from 0 in both. The
 * reads that choose their own channel return false for one out of range; the others ignore or
 * replace bad values and report nothing.
 */
#include "ZOZizIRI/CgiRecordCodec.h"

#include "JXConfig/CJXAbilityFunctionOption.h"
#include "JXConfig/CJXAlarmScheduleCfg.h"
#include "JXConfig/CJXCameraImageCfg.h"
#include "JXConfig/CJXChannelsName.h"
#include "JXConfig/CJXCloudUpgradeInfo.h"
#include "JXConfig/CJXHDDCfg.h"
#include "JXConfig/CJXHttpsCfg.h"
#include "JXConfig/CJXNetCfg.h"
#include "JXConfig/CJXOnlineUserCfg.h"
#include "JXConfig/CJXRecordCfg.h"

#include <QStringList>
#include <QTime>

#include <algorithm>
#include <set>

namespace {
// Accepts null and turns it into an empty text, so the result of a record's getter can be passed
// straight in.
QString Str(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

// Text of a child as UTF-8 for the records' char setters.
QByteArray Utf8(const CgiNode& node, const char* name)
{
    return node.Text(QLatin1String(name)).toUtf8();
}

// Keeps the first kMaxListItems matches in document order. The pointers lead into content, which
// must stay alive and unchanged meanwhile.
std::vector<const CgiNode*> Limited(const CgiNode& content, const char* name)
{
    std::vector<const CgiNode*> items = content.Children(QLatin1String(name));
    if (items.size() > static_cast<size_t>(CgiRecordCodec::kMaxListItems))
        items.resize(CgiRecordCodec::kMaxListItems);
    return items;
}

// Missing or non-numeric children give the fallback; numbers too large for an int stop at its
// limits, so 5000000000 becomes 2147483647.
int Int(const CgiNode& node, const char* name, qint64 fallback = 0)
{
    return static_cast<int>(
        std::clamp<qint64>(node.Number(QLatin1String(name), fallback), INT32_MIN, INT32_MAX));
}

constexpr char kTimeFormat[] = "hh:mm:ss";

// A time that QTime does not accept, such as hour 24, gives an empty text, which ParseTime refuses
// in turn.
QString TimeText(const CJXTime& time)
{
    return QTime(time.GetHour(), time.GetMinute(), time.GetSecond()).toString(QLatin1String(kTimeFormat));
}

// Leaves time untouched when the text is no valid time, such as "25:00:00", so a caller may ignore
// the result and keep what it had.
bool ParseTime(const QString& text, CJXTime& time)
{
    const QTime parsed = QTime::fromString(text.trimmed(), QLatin1String(kTimeFormat));
    if (!parsed.isValid())
        return false;
    time = JXTimeOfDay(parsed.hour(), parsed.minute(), parsed.second());
    return true;
}

// The set makes the list sorted and free of duplicates: 7, 3 and 7 give "3,7". An empty set gives
// an empty text.
QString NumberList(const std::set<int>& numbers)
{
    QStringList texts;
    for (const int number : numbers)
        texts << QString::number(number);
    return texts.join(QLatin1Char(','));
}

// Small numbers of a comma-separated list; others and non-numbers are dropped.
std::set<int> ParseNumberList(const QString& text)
{
    std::set<int> numbers;
    // For example "3, 7,x,2000,3" gives 3 and 7: the blank is trimmed, x is not a number, 2000 is
    // out of range and the second 3 is already there.
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = item.trimmed().toInt(&ok);
        if (ok && number >= 0 && number < 1024)
            numbers.insert(number);
    }
    return numbers;
}

// For fields that are unsigned in the record: negative numbers and missing children become 0, and
// larger ones stop at the 32-bit maximum.
uint32_t UInt(const CgiNode& node, const char* name)
{
    return static_cast<uint32_t>(std::clamp<qint64>(node.Number(QLatin1String(name)), 0, UINT32_MAX));
}
} // namespace

namespace CgiRecordCodec {
void Write(const CJXNetCfg& record, CgiNode& content)
{
    content.Add(QStringLiteral("defaulteth"), record.GetDefaultEth());
    content.Add(QStringLiteral("dns1"), Str(record.GetPrimaryDNS()));
    content.Add(QStringLiteral("dns2"), Str(record.GetSecondaryDNS()));
    content.Add(QStringLiteral("httpport"), record.GetHttpPort());
    content.Add(QStringLiteral("httpsport"), record.GetHttpsPort());
    const CJXNetAdapterCfgList& adapters = record.GetNetAdapterCfgList();
    // The list is walked by position, and a null position marks its end, so an empty list writes
    // no adapter element.
    for (JXPOSITION position = adapters.GetHead(); position; position = adapters.GetNext(position)) {
        const CJXNetAdapterCfg* adapter = adapters.GetAt(position);
        CgiNode& node = content.Add(QStringLiteral("adapter"));
        node.Add(QStringLiteral("ip"), Str(adapter->GetHostIP()));
        node.Add(QStringLiteral("gateway"), Str(adapter->GetGateway()));
        node.Add(QStringLiteral("mask"), Str(adapter->GetSubMask()));
        node.Add(QStringLiteral("mac"), Str(adapter->GetMacAddr()));
        node.Add(QStringLiteral("dhcpsupport"), adapter->IsSupportDHCP() ? 1 : 0);
        node.Add(QStringLiteral("dhcp"), adapter->GetDHCPEnable());
    }
}

void Read(const CgiNode& content, CJXNetCfg& record)
{
    // Adapters are only appended below, so the record has to start from its reset state.
    record.Reset();
    // Clamped before the narrowing cast, so 300 becomes 255 and does not wrap to 44.
    record.SetDefaultEth(static_cast<uint8_t>(std::clamp(Int(content, "defaulteth"), 0, 255)));
    // Kept in variables because the setters need both pointer and length, and the pointer is good
    // only while the array lives.
    const QByteArray dns1 = Utf8(content, "dns1");
    const QByteArray dns2 = Utf8(content, "dns2");
    record.SetPrimaryDNS(dns1.constData(), dns1.size());
    record.SetSecondaryDNS(dns2.constData(), dns2.size());
    // The default ports stand in only when the element is missing or not a number; a number that
    // is present is passed on as it is.
    record.SetHttpPort(Int(content, "httpport", CJXNetCfg::kDefaultHttpPort));
    record.SetHttpsPort(Int(content, "httpsport", CJXNetCfg::kDefaultHttpsPort));
    for (const CgiNode* node : Limited(content, "adapter")) {
        CJXNetAdapterCfg adapter;
        const QByteArray ip = Utf8(*node, "ip");
        const QByteArray gateway = Utf8(*node, "gateway");
        const QByteArray mask = Utf8(*node, "mask");
        const QByteArray mac = Utf8(*node, "mac");
        adapter.SetHostIP(ip.constData(), ip.size());
        adapter.SetGateway(gateway.constData(), gateway.size());
        adapter.SetSubMask(mask.constData(), mask.size());
        adapter.SetMacAddr(mac.constData(), mac.size());
        adapter.SetSupportDHCP(Int(*node, "dhcpsupport") != 0);
        adapter.SetDHCPEnable(Int(*node, "dhcp"));
        record.GetNetAdapterCfgList().AddTail(adapter);
    }
}

// Each option is an element of its own with the number as its text, so a record without options
// leaves the content unchanged.
void Write(const CJXAbilityFunctionOption& record, CgiNode& content)
{
    for (int option : record.GetOptions())
        content.Add(QStringLiteral("option"), option);
}

void Read(const CgiNode& content, CJXAbilityFunctionOption& record)
{
    record.Clear();
    for (const CgiNode* node : Limited(content, "option")) {
        bool ok = false;
        // The number is the element's own text, which Int can't read because it looks at children.
        // Bad text is skipped, since treating it as 0 would switch on option 0.
        const int option = node->value.trimmed().toInt(&ok);
        if (ok)
            record.SetSupportFunctionOpt(option, true);
    }
}

void Write(const CJXHDDCfg& record, CgiNode& content)
{
    for (int i = 0; i < record.GetHDDCount(); ++i) {
        const CJXHDDInfo* disk = record.GetHDD(i);
        CgiNode& node = content.Add(QStringLiteral("disk"));
        node.Add(QStringLiteral("name"), Str(disk->GetName()));
        node.Add(QStringLiteral("capacity"), disk->GetCapacity());
        node.Add(QStringLiteral("used"), disk->GetUsedSpace());
        node.Add(QStringLiteral("backup"), disk->GetIsBackup() ? 1 : 0);
        node.Add(QStringLiteral("status"), disk->GetStatus());
    }
}

void Read(const CgiNode& content, CJXHDDCfg& record)
{
    record.Clear();
    for (const CgiNode* node : Limited(content, "disk")) {
        CJXHDDInfo disk;
        disk.SetName(Utf8(*node, "name").constData());
        // Sizes go through UInt, because Int would cut values above 2147483647 that the unsigned
        // type can hold.
        disk.SetCapacity(UInt(*node, "capacity"));
        disk.SetUsedSpace(UInt(*node, "used"));
        disk.SetIsBackup(Int(*node, "backup") != 0);
        disk.SetStatus(Int(*node, "status"));
        record.AddHDD(disk);
    }
}

void Write(const CJXHttpsCfg& record, CgiNode& content)
{
    content.Add(QStringLiteral("enabled"), record.IsCtfEnabled() ? 1 : 0);
    content.Add(QStringLiteral("port"), record.GetHttpsPort());
}

// Both fields are overwritten whatever the content holds: without its elements the setting turns
// off and the port becomes 0, with no default as in the network record.
void Read(const CgiNode& content, CJXHttpsCfg& record)
{
    record.SetCtfEnabled(Int(content, "enabled") != 0);
    record.SetHttpsPort(Int(content, "port"));
}

void Write(const CJXOnlineUserCfg& record, CgiNode& content)
{
    for (int i = 0; i < record.GetOnlineUserCount(); ++i) {
        const CJXSingleOnlineUser* user = record.GetOnlineUser(i);
        CgiNode& node = content.Add(QStringLiteral("user"));
        // The name is passed on as it comes, while address and login type are char texts and need
        // Str. Read mirrors this by using Utf8 for those two only.
        node.Add(QStringLiteral("name"), user->GetUserNameW());
        node.Add(QStringLiteral("ip"), Str(user->GetIP()));
        node.Add(QStringLiteral("type"), Str(user->GetLoginType()));
        node.Add(QStringLiteral("time"), user->GetLoginTime());
    }
}

void Read(const CgiNode& content, CJXOnlineUserCfg& record)
{
    // Users are only added below, so those of an earlier answer must be removed first.
    record.RemoveAllOnlineUser();
    for (const CgiNode* node : Limited(content, "user")) {
        CJXSingleOnlineUser user;
        user.SetUserName(node->Text(QStringLiteral("name")));
        user.SetIP(Utf8(*node, "ip").constData());
        user.SetLoginType(Utf8(*node, "type").constData());
        user.SetLoginTime(UInt(*node, "time"));
        record.AddOnlineUser(user);
    }
}

void Write(const CJXCloudUpgradeInfo& record, CgiNode& content)
{
    content.Add(QStringLiteral("state"), record.GetResult());
    content.Add(QStringLiteral("newversion"), Str(record.GetVerNew()));
    content.Add(QStringLiteral("version"), Str(record.GetVerCur()));
}

// The element called state carries the record's result, and version the current version next to
// newversion. Missing elements reset their field to 0 or an empty text.
void Read(const CgiNode& content, CJXCloudUpgradeInfo& record)
{
    record.SetResult(Int(content, "state"));
    record.SetVerNew(Utf8(content, "newversion").constData());
    record.SetVerCur(Utf8(content, "version").constData());
}

void Write(const CJXChannelsName& record, CgiNode& content)
{
    for (int i = 0; i < record.GetCount(); ++i) {
        CgiNode& node = content.Add(QStringLiteral("channel"));
        // Written counting from 1; Read takes the 1 off again.
        node.Add(QStringLiteral("index"), i + 1);
        node.Add(QStringLiteral("name"), record.GetChannelName(i));
    }
}

// The index decides the place and not the order of the elements. A repeated index overwrites the
// earlier name.
void Read(const CgiNode& content, CJXChannelsName& record)
{
    record.Clear();
    QStringList names;
    for (const CgiNode* node : Limited(content, "channel")) {
        const int index = Int(*node, "index");
        // Also bounds the padding below, so a huge index can't make the list grow past
        // kMaxListItems.
        if (index < 1 || index > kMaxListItems)
            continue;
        // Fills gaps with empty names: a single channel with index 3 gives two empty names
        // followed by its own.
        while (names.size() < index)
            names.append(QString());
        names[index - 1] = node->Text(QStringLiteral("name"));
    }
    record.SetChannelNames(names);
}

void Write(const CJXAlarmScheduleCfg& schedule, CgiNode& content)
{
    // A day element is written for each weekday, even one without periods.
    for (int day = 0; day < JX_WEEKDAY_COUNT; ++day) {
        CgiNode& dayNode = content.Add(QStringLiteral("day"));
        dayNode.Add(QStringLiteral("index"), day);
        for (int i = 0; i < schedule.GetPeriodCount(day); ++i) {
            const CJXTimePeriod* period = schedule.GetPeriod(day, i);
            CgiNode& node = dayNode.Add(QStringLiteral("period"));
            node.Add(QStringLiteral("begin"), TimeText(period->GetBeginTime()));
            node.Add(QStringLiteral("end"), TimeText(period->GetEndtime()));
            node.Add(QStringLiteral("flags"), period->GetFlags());
        }
    }
}

void Read(const CgiNode& content, CJXAlarmScheduleCfg& schedule)
{
    schedule.Clear();
    for (const CgiNode* dayNode : Limited(content, "day")) {
        // The fallback is -1 so that a day without an index is skipped; with 0 its periods would
        // land on the first day.
        const int day = Int(*dayNode, "index", -1);
        if (day < 0 || day >= JX_WEEKDAY_COUNT)
            continue;
        for (const CgiNode* node : Limited(*dayNode, "period")) {
            CJXTimePeriod period;
            // The getters hand out the period's own times, which ParseTime fills in place. If
            // either text is bad the whole period is dropped, as half of it may still hold its
            // initial time.
            if (!ParseTime(node->Text(QStringLiteral("begin")), period.GetBeginTime()) ||
                !ParseTime(node->Text(QStringLiteral("end")), period.GetEndtime()))
                continue;
            period.SetFlags(Int(*node, "flags"));
            schedule.AddPeriod(day, period);
        }
    }
}

void Write(const CJXRecordCfg& record, CgiNode& content)
{
    content.Add(QStringLiteral("channel"), record.GetRelatedChannel() + 1);
    // A channel without an entry is written as its number alone, with no day elements.
    if (const CJXRecChannelInfo* info = record.FindRecChannel(record.GetRelatedChannel()))
        Write(*info->GetGuardSchedule(), content);
}

// Returns false before touching the record when the channel is missing or outside 1 to
// kMaxListItems. Otherwise the schedule of that channel is replaced, being added first if needed.
bool Read(const CgiNode& content, CJXRecordCfg& record)
{
    const int channel = Int(content, "channel");
    if (channel < 1 || channel > kMaxListItems)
        return false;
    // Channel 1 in the XML is entry 0 in the record.
    Read(content, *record.GetOrAddRecChannel(channel - 1)->GetGuardSchedule());
    return true;
}

void Write(const CJXCameraImageChnCfg& record, CgiNode& content)
{
    content.Add(QStringLiteral("channel"), record.GetChannelNo() + 1);
    content.Add(QStringLiteral("imagemode"), record.GetImageMode());
    content.Add(QStringLiteral("daynightmode"), record.GetDayNightMode());
    content.Add(QStringLiteral("autofocus"), record.GetAutoFocus());
    content.Add(QStringLiteral("autofocusmask"), record.GetAutoFocusMask());
    // Both times are filled by GetDayPeriod and then written as separate texts.
    CJXTime begin;
    CJXTime end;
    record.GetDayPeriod(&begin, &end);
    content.Add(QStringLiteral("daybegin"), TimeText(begin));
    content.Add(QStringLiteral("dayend"), TimeText(end));
    for (const CJXImageInfo& info : record.ImageInfos()) {
        CgiNode& node = content.Add(QStringLiteral("scene"));
        node.Add(QStringLiteral("imagemode"), info.GetImageMode());
        // This child has the same name as its parent element. Reading is not confused by it,
        // because lookups go through direct children only.
        node.Add(QStringLiteral("scene"), info.GetScene());
        // Supported functions, like the light modes and abilities below, are packed into one
        // comma-separated text instead of an element for each number.
        node.Add(QStringLiteral("functions"), NumberList(info.SupportedFunctions()));
        node.Add(QStringLiteral("iristype"), info.GetIrisCfg()->GetCurIRISType());
        const CJXSmartLightCfg* light = info.GetSmartLightCfg();
        CgiNode& lightNode = node.Add(QStringLiteral("smartlight"));
        lightNode.Add(QStringLiteral("mode"), light->GetCurSmartLightMode());
        lightNode.Add(QStringLiteral("modes"), NumberList(light->SupportedModes()));
        lightNode.Add(QStringLiteral("abilities"), NumberList(light->SupportedAbilities()));
    }
}

void Read(const CgiNode& content, CJXCameraImageChnCfg& record)
{
    // Starts again from a new record that keeps only the channel number. The loops below just
    // switch functions, modes and abilities on, so without this the ones no longer listed would
    // stay set.
    record = CJXCameraImageChnCfg(record.GetChannelNo());
    record.SetImageMode(Int(content, "imagemode"));
    record.SetDayNightMode(Int(content, "daynightmode"));
    record.SetAutoFocus(Int(content, "autofocus"));
    record.SetAutoFocusMask(UInt(content, "autofocusmask"));
    CJXTime begin;
    CJXTime end;
    // The results are ignored on purpose: a missing or bad time leaves the newly constructed value
    // in place.
    ParseTime(content.Text(QStringLiteral("daybegin")), begin);
    ParseTime(content.Text(QStringLiteral("dayend")), end);
    record.SetDayPeriod(begin, end);
    for (const CgiNode* node : Limited(content, "scene")) {
        // Image mode and scene together choose the entry to fill, and a missing number counts as
        // 0.
        CJXImageInfo* info = record.GetOrAddImageInfo(Int(*node, "imagemode"), Int(*node, "scene"));
        for (const int function : ParseNumberList(node->Text(QStringLiteral("functions"))))
            info->SetSupportFunc(function, true);
        info->GetIrisCfg()->SetCurIRISType(Int(*node, "iristype"));
        // Without this element the light settings of the entry stay as GetOrAddImageInfo returned
        // them.
        if (const CgiNode* lightNode = node->Child(QStringLiteral("smartlight"))) {
            CJXSmartLightCfg* light = info->GetSmartLightCfg();
            light->SetCurSmartLightMode(Int(*lightNode, "mode"));
            for (const int mode : ParseNumberList(lightNode->Text(QStringLiteral("modes"))))
                light->SetSupportSmartLightMode(mode, true);
            for (const int ability : ParseNumberList(lightNode->Text(QStringLiteral("abilities"))))
                light->SetSupportSmartLightAbility(ability, true);
        }
    }
}

// Checks the channel here because the overload it calls does not read it and keeps the number the
// entry already has. On false the record is unchanged.
bool Read(const CgiNode& content, CJXCameraImageCfg& record)
{
    const int channel = Int(content, "channel");
    if (channel < 1 || channel > kMaxListItems)
        return false;
    Read(content, *record.GetOrAddCameraImageChnCfg(channel - 1));
    return true;
}
} // namespace CgiRecordCodec
