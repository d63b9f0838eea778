/*
 * Answers the cloud's account requests from memory: Handle picks a method by operation name, and
 * that method reads the JSON request and returns a JSON answer whose code tells the outcome. A
 * log-in yields a session, which the device list and the log-out use; the other operations check
 * user and password on every request. Accounts, devices and shares sit in separate containers tied
 * together by user name and cloud id, so accounts must be loaded before the devices that name them
 * as owners. What an account sees of a device is worked out afresh on each call, from ownership
 * first and a share second.
 */
#include "CloudState.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace {
// The limits count UTF-8 bytes, not characters: an id of 30 ASCII letters and one "é" takes 32
// bytes and is refused.
constexpr int kMaxCloudIdBytes = 31;
constexpr int kMaxNameBytes = 143;
constexpr int kMaxRuleBytes = 127;
constexpr int kSessionBytes = 24;
const QString kWhole = QStringLiteral("whole");
const QString kSubdev = QStringLiteral("subdev");

// A missing key and a value that is not a string both read as an empty string, so callers need
// test only for emptiness; the number 5 reads as empty too.
QString Text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Spaces and line breaks are refused so that an id stays one word on one line.
bool ValidCloudId(const QString& cloudId)
{
    const QByteArray bytes = cloudId.toUtf8();
    return !bytes.isEmpty() && bytes.size() <= kMaxCloudIdBytes && !bytes.contains(' ') &&
           !bytes.contains('\n') && !bytes.contains('\r');
}

// Checks the length alone: the rule's content is not parsed, and an empty text passes.
bool FitsRule(const QString& text)
{
    return text.toUtf8().size() <= kMaxRuleBytes;
}

QJsonObject Answer(int code)
{
    return QJsonObject{{QStringLiteral("code"), code}};
}

// The 24 random bytes come back as 48 hex digits, which need no escaping in JSON.
QString RandomToken()
{
    QByteArray bytes(kSessionBytes, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(bytes.toHex());
}
} // namespace

// The clock gives UTC, so a change of the local time zone does not move the end of a lock;
// SetClock can replace it.
CloudState::CloudState(const Options& options)
    : m_options(options), m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
}

// Stops at the first bad entry and sets error; entries taken before it stay loaded. A missing list
// reads as an empty one, so a seed without accounts or devices is accepted.
bool CloudState::LoadSeed(const QJsonObject& seed, QString* error)
{
    for (const QJsonValue& value : seed.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString user = Text(entry, "user");
        const QString password = Text(entry, "password");
        if (user.isEmpty() || user.toUtf8().size() > kMaxNameBytes || password.isEmpty()) {
            *error = QStringLiteral("an account needs a user (at most 143 bytes) and a password");
            return false;
        }
        Account account;
        account.user = user;
        // The number is padded to five digits, so the first account gets A00001. A user listed
        // twice uses up two numbers, and the later entry replaces the earlier.
        account.id = QStringLiteral("A%1").arg(m_nextAccount++, 5, 10, QLatin1Char('0'));
        account.hash = PasswordHash::Make(password);
        // Make reports failure only through an invalid hash, so it has to be tested here; an
        // account kept with one could never log in.
        if (!account.hash.IsValid()) {
            *error = QStringLiteral("cannot hash a password");
            return false;
        }
        m_accounts.insert(user, account);
    }
    for (const QJsonValue& value : seed.value(QStringLiteral("devices")).toArray()) {
        if (!PutDevice(value.toObject())) {
            *error = QStringLiteral("a device needs a valid cloudid, an http port and a known owner");
            return false;
        }
    }
    return true;
}

// Fills a local device first and stores it only after the checks, so a refused entry leaves a
// device already known under that id unchanged. An accepted entry replaces the whole device, its
// owner and online state included.
bool CloudState::PutDevice(const QJsonObject& entry)
{
    Device device;
    device.cloudId = Text(entry, "cloudid");
    device.name = Text(entry, "name");
    device.model = Text(entry, "model");
    device.type = entry.value(QStringLiteral("type")).toString(QStringLiteral("IPC"));
    device.httpPort = entry.value(QStringLiteral("http")).toInt();
    device.httpsPort = entry.value(QStringLiteral("https")).toInt();
    // Kept within 1 to 256: a missing count gives 1, 0 becomes 1 and 1000 becomes 256.
    device.channels = qBound(1, entry.value(QStringLiteral("channels")).toInt(1), 256);
    device.code = Text(entry, "code");
    device.deviceUser = Text(entry, "devuser");
    const QString devicePassword = Text(entry, "devpassword");
    // Without a password the hash stays invalid and matches nothing, so such a device cannot be
    // added by its own account, only by its code.
    if (!devicePassword.isEmpty())
        device.devicePassword = PasswordHash::Make(devicePassword);
    device.owner = Text(entry, "owner");
    device.online = entry.value(QStringLiteral("online")).toBool(true);
    // A missing http port reads as 0 and is refused here. An empty owner is allowed and means the
    // device is not bound yet.
    if (!ValidCloudId(device.cloudId) || device.httpPort <= 0 || device.httpPort > 65535 ||
        (!device.owner.isEmpty() && !m_accounts.contains(device.owner)))
        return false;
    if (device.name.isEmpty())
        device.name = device.cloudId;
    m_devices.insert(device.cloudId, device);
    return true;
}

bool CloudState::SetOnline(const QString& cloudId, bool online)
{
    auto it = m_devices.find(cloudId);
    if (it == m_devices.end())
        return false;
    it->online = online;
    return true;
}

// An unknown id gives the default endpoint, with known false and ports 0. An offline device still
// gets its ports, so the caller has to look at online as well.
CloudState::Endpoint CloudState::DeviceEndpoint(const QString& cloudId) const
{
    Endpoint endpoint;
    const auto it = m_devices.constFind(cloudId);
    if (it == m_devices.constEnd())
        return endpoint;
    endpoint.known = true;
    endpoint.online = it->online;
    endpoint.httpPort = it->httpPort;
    endpoint.httpsPort = it->httpsPort;
    return endpoint;
}

// Log-in, log-out and the device list come first because they do not go through the common
// password check below: Login makes its own, and the other two work on a session.
QJsonObject CloudState::Handle(const QString& operation, const QJsonObject& request, bool* known)
{
    *known = true;
    if (operation == QLatin1String("login"))
        return Login(request);
    // Removing a session that does not exist does nothing, so a repeated log-out also answers kOk.
    if (operation == QLatin1String("logout")) {
        m_sessions.remove(Text(request, "session"));
        return Answer(kOk);
    }
    if (operation == QLatin1String("devices"))
        return Devices(request);
    static const QStringList operations = {
        QStringLiteral("bind"),    QStringLiteral("bindcheck"), QStringLiteral("addbyid"),
        QStringLiteral("rename"),  QStringLiteral("memo"),      QStringLiteral("unbind"),
        QStringLiteral("leave"),   QStringLiteral("audit"),     QStringLiteral("channels"),
        QStringLiteral("share"),   QStringLiteral("sharemany"), QStringLiteral("shares"),
        QStringLiteral("unshare"), QStringLiteral("deviceinfo")};
    // Tested before the password, so a request with an unknown operation never counts as a failed
    // log-in.
    if (!operations.contains(operation)) {
        *known = false;
        return Answer(kNotAllowed);
    }
    QString user;
    QJsonObject refused;
    // On refusal the whole answer is passed on and not just the code, since it may also carry the
    // minutes or attempts left.
    const int authenticated = Authenticate(request, &user, &refused);
    if (authenticated != kOk)
        return refused;
    if (operation == QLatin1String("bind"))
        return Bind(user, request, true, false);
    if (operation == QLatin1String("bindcheck"))
        return Bind(user, request, false, true);
    if (operation == QLatin1String("addbyid"))
        return Bind(user, request, false, false);
    if (operation == QLatin1String("rename"))
        return Rename(user, request, false);
    if (operation == QLatin1String("memo"))
        return Rename(user, request, true);
    if (operation == QLatin1String("unbind"))
        return Unbind(user, request);
    if (operation == QLatin1String("leave"))
        return Leave(user, request);
    if (operation == QLatin1String("audit"))
        return Audit(user, request);
    if (operation == QLatin1String("channels"))
        return Channels(user, request);
    if (operation == QLatin1String("share"))
        return ShareDevice(user, request);
    if (operation == QLatin1String("sharemany"))
        return ShareMany(user, request);
    if (operation == QLatin1String("shares"))
        return Shares(user);
    if (operation == QLatin1String("unshare"))
        return Unshare(user, request);
    // Only deviceinfo is left at this point. An operation added to the list above needs its own
    // branch too, or it would be answered as deviceinfo.
    return DeviceInfo(user, request);
}

// Checks the password and keeps the failure count and lock of the account. user is set only on
// kOk, answer only on a refusal. All password-checked operations share the one count, so wrong
// passwords in any of them lead to the same lock.
int CloudState::Authenticate(const QJsonObject& request, QString* user, QJsonObject* answer)
{
    const QString name = Text(request, "user");
    auto it = m_accounts.find(name);
    // There is no account to count the failure on, so this answer has no attempts field.
    if (it == m_accounts.end()) {
        *answer = Answer(kWrongPassword);
        return kWrongPassword;
    }
    const QDateTime now = m_clock();
    // While the lock lasts even the right password is refused, and tries made during it are not
    // counted and do not prolong it.
    if (it->lockedUntil.isValid() && now < it->lockedUntil) {
        *answer = Answer(kLocked);
        const qint64 seconds = now.secsTo(it->lockedUntil);
        // Rounds up to whole minutes: 61 seconds left give (61 + 59) / 60 = 2, and 60 seconds give
        // 1.
        answer->insert(QStringLiteral("minutes"), static_cast<int>((seconds + 59) / 60));
        return kLocked;
    }
    if (!it->hash.Matches(Text(request, "password"))) {
        // With lockAfter 5, the first four wrong passwords answer 4, 3, 2 and 1 attempts left, and
        // the fifth locks.
        if (++it->failures >= m_options.lockAfter) {
            // Starting again from 0 gives the account its full number of tries once the lock has
            // run out.
            it->failures = 0;
            it->lockedUntil = now.addSecs(qint64(m_options.lockMinutes) * 60);
            *answer = Answer(kLocked);
            answer->insert(QStringLiteral("minutes"), m_options.lockMinutes);
            return kLocked;
        }
        *answer = Answer(kWrongPassword);
        answer->insert(QStringLiteral("attempts"), m_options.lockAfter - it->failures);
        return kWrongPassword;
    }
    // Only wrong passwords in a row lead to a lock, since a right one clears the count.
    it->failures = 0;
    it->lockedUntil = QDateTime();
    *user = name;
    return kOk;
}

// Each log-in adds a session and leaves the user's earlier ones in place; a session has no end
// time and lasts until its log-out.
QJsonObject CloudState::Login(const QJsonObject& request)
{
    QString user;
    QJsonObject refused;
    if (Authenticate(request, &user, &refused) != kOk)
        return refused;
    const QString session = RandomToken();
    m_sessions.insert(session, user);
    QJsonObject answer = Answer(kOk);
    answer.insert(QStringLiteral("session"), session);
    return answer;
}

// Returns an empty object when the user neither owns the device nor has a share of it; Devices and
// View take that as "not visible". The entry of an owner always has state 1.
QJsonObject CloudState::DeviceEntry(const Device& device, const QString& user) const
{
    QJsonObject entry{{QStringLiteral("cloudid"), device.cloudId},
                      {QStringLiteral("name"), device.name},
                      {QStringLiteral("model"), device.model},
                      {QStringLiteral("type"), device.type},
                      {QStringLiteral("domain"), QString()},
                      {QStringLiteral("online"), device.online ? 1 : 0},
                      {QStringLiteral("rq"), 0}};
    if (device.owner == user) {
        entry.insert(QStringLiteral("memo"), QString());
        entry.insert(QStringLiteral("token"), device.code);
        entry.insert(QStringLiteral("shared"), 0);
        entry.insert(QStringLiteral("state"), 1);
        entry.insert(QStringLiteral("channels"), device.channels);
        return entry;
    }
    const Share* share = FindShare(device.cloudId, user);
    if (!share)
        return QJsonObject();
    // Until the receiver sets a memo, the name of the sharing account stands in for it.
    entry.insert(QStringLiteral("memo"), share->memo.isEmpty() ? share->owner : share->memo);
    // The device's code goes out only once the share is accepted; a waiting or ignored one gets an
    // empty token.
    entry.insert(QStringLiteral("token"), share->state == 1 ? device.code : QString());
    entry.insert(QStringLiteral("shared"), 1);
    entry.insert(QStringLiteral("state"), share->state);
    // A subdev share counts its rules, not the device's channels: rules for ch2 and ch5 of an
    // 8-channel device give 2.
    entry.insert(QStringLiteral("channels"), share->mode == kSubdev ? share->subs.size() : device.channels);
    return entry;
}

// The caller must have made sure that the user owns the device or has a share: with neither, share
// is null and all channels are listed as for the owner.
QJsonArray CloudState::ChannelEntries(const Device& device, const QString& user) const
{
    QJsonArray channels;
    const Share* share = device.owner == user ? nullptr : FindShare(device.cloudId, user);
    for (int number = 1; number <= device.channels; ++number) {
        const QString code = QStringLiteral("ch%1").arg(number);
        QJsonObject entry{{QStringLiteral("number"), number},      {QStringLiteral("code"), code},
                          {QStringLiteral("name"), device.name},   {QStringLiteral("powers"), QString()},
                          {QStringLiteral("weekdays"), QString()}, {QStringLiteral("periods"), QString()}};
        // One rule covers the whole device, so it is repeated on every channel.
        if (share && share->mode == kWhole) {
            entry.insert(QStringLiteral("powers"), share->powers);
            entry.insert(QStringLiteral("weekdays"), share->weekdays);
            entry.insert(QStringLiteral("periods"), share->periods);
        } else if (share) {
            // Channels without a rule are left out and the rest keep their numbers: rules for ch2
            // and ch5 give entries numbered 2 and 5, not 1 and 2.
            const auto sub = std::find_if(share->subs.begin(), share->subs.end(),
                                          [&code](const SubRule& rule) { return rule.code == code; });
            if (sub == share->subs.end())
                continue;
            entry.insert(QStringLiteral("powers"), sub->powers);
            entry.insert(QStringLiteral("weekdays"), sub->weekdays);
            entry.insert(QStringLiteral("periods"), sub->periods);
        }
        channels.append(entry);
    }
    return channels;
}

// Identifies the user by session and not by password. The map is sorted by key, so the list comes
// in order of cloud id.
QJsonObject CloudState::Devices(const QJsonObject& request)
{
    const auto session = m_sessions.constFind(Text(request, "session"));
    if (session == m_sessions.constEnd())
        return Answer(kNoSession);
    const QString user = session.value();
    QJsonArray devices;
    for (const Device& device : m_devices) {
        // A waiting share has state 0 and stays in the list, so that the receiver can see it and
        // answer it.
        const QJsonObject entry = DeviceEntry(device, user);
        // An ignored share is gone from the receiver's list.
        if (!entry.isEmpty() && entry.value(QStringLiteral("state")).toInt() != 2)
            devices.append(entry);
    }
    QJsonObject answer = Answer(kOk);
    answer.insert(QStringLiteral("devices"), devices);
    return answer;
}

// Serves three operations: bind takes the code or the device's account and makes the user the
// owner, addbyid does so with the device's account only, and bindcheck tests that account and
// changes nothing.
QJsonObject CloudState::Bind(const QString& user, const QJsonObject& request, bool byCodeOrAccount,
                             bool checkOnly)
{
    const auto it = m_devices.find(Text(request, "cloudid"));
    if (it == m_devices.end())
        return Answer(kNoDevice);
    Device& device = *it;
    // The presence of the key decides, not its value: a request with an empty code is judged by
    // code and does not fall back to the device's account.
    const bool byCode = byCodeOrAccount && request.contains(QStringLiteral("code"));
    if (byCode) {
        // The test for an empty device code keeps an empty code in the request from matching a
        // device that has none.
        if (device.code.isEmpty() || Text(request, "code") != device.code)
            return Answer(kBadCode);
    } else if (Text(request, "devuser") != device.deviceUser ||
               !device.devicePassword.Matches(Text(request, "devpassword"))) {
        return Answer(kBadDeviceAccount);
    }
    // Answers before the owner and online tests, so a check on an offline device or on one bound
    // to another account still gives kOk; addable is 0 in the second case.
    if (checkOnly) {
        QJsonObject answer = Answer(kOk);
        answer.insert(QStringLiteral("addable"), device.owner.isEmpty() || device.owner == user ? 1 : 0);
        return answer;
    }
    // Binding one's own device again is allowed, and can give it a new name.
    if (!device.owner.isEmpty() && device.owner != user)
        return Answer(kBoundElsewhere);
    if (!device.online)
        return Answer(kDeviceOffline);
    device.owner = user;
    const QString name = Text(request, "name");
    // A name that is empty or too long does not fail the bind; the device just keeps the name it
    // had.
    if (!name.isEmpty() && name.toUtf8().size() <= kMaxNameBytes)
        device.name = name;
    return Answer(kOk);
}

// A memo is kept in the receiver's share, so it changes only that account's view, while a name is
// kept in the device and everyone sees it. An empty memo is accepted and brings back the sharing
// account's name; an empty name is refused.
QJsonObject CloudState::Rename(const QString& user, const QJsonObject& request, bool memo)
{
    const QString cloudId = Text(request, "cloudid");
    const QString name = Text(request, memo ? "memo" : "name");
    if (name.toUtf8().size() > kMaxNameBytes)
        return Answer(kNotAllowed);
    if (memo) {
        Share* share = FindShare(cloudId, user);
        if (!share)
            return Answer(kNoShare);
        share->memo = name;
        return Answer(kOk);
    }
    const auto it = m_devices.find(cloudId);
    if (it == m_devices.end())
        return Answer(kNoDevice);
    if (it->owner != user || name.isEmpty())
        return Answer(kNotAllowed);
    it->name = name;
    return Answer(kOk);
}

QJsonObject CloudState::Unbind(const QString& user, const QJsonObject& request)
{
    const QString cloudId = Text(request, "cloudid");
    const auto it = m_devices.find(cloudId);
    if (it == m_devices.end())
        return Answer(kNoDevice);
    if (it->owner != user)
        return Answer(kNotAllowed);
    it->owner.clear();
    // The shares go together with the owner: FindShare does not look at who gave a share, so one
    // left behind would still give its receiver access under the next owner.
    m_shares.erase(std::remove_if(m_shares.begin(), m_shares.end(),
                                  [&cloudId](const Share& share) { return share.cloudId == cloudId; }),
                   m_shares.end());
    return Answer(kOk);
}

// The receiver's way to end a share. It deletes the entry, so it also goes from the owner's list,
// whereas an ignored share stays there with state 2.
QJsonObject CloudState::Leave(const QString& user, const QJsonObject& request)
{
    const QString cloudId = Text(request, "cloudid");
    const auto it = std::find_if(m_shares.begin(), m_shares.end(), [&](const Share& share) {
        return share.cloudId == cloudId && share.to == user;
    });
    if (it == m_shares.end())
        return Answer(kNoShare);
    m_shares.erase(it);
    return Answer(kOk);
}

QJsonObject CloudState::Audit(const QString& user, const QJsonObject& request)
{
    Share* share = FindShare(Text(request, "cloudid"), user);
    if (!share)
        return Answer(kNoShare);
    // Anything but 1 ignores the share, a missing accept included, as it reads as 0. The state may
    // change again later, so an ignored share can still be accepted.
    share->state = request.value(QStringLiteral("accept")).toInt() == 1 ? 1 : 2;
    return Answer(kOk);
}

QJsonObject CloudState::Channels(const QString& user, const QJsonObject& request)
{
    const auto it = m_devices.constFind(Text(request, "cloudid"));
    if (it == m_devices.constEnd())
        return Answer(kNoDevice);
    const Share* share = FindShare(it->cloudId, user);
    // A share still waiting is enough to read the channels, so they can be looked at before
    // accepting; DeviceInfo asks for an accepted one.
    if (it->owner != user && (!share || share->state == 2))
        return Answer(kNotAllowed);
    QJsonObject answer = Answer(kOk);
    answer.insert(QStringLiteral("channels"), ChannelEntries(*it, user));
    return answer;
}

// Checks one share and, when apply is set, keeps it. Nothing is changed before the last check has
// passed, which lets ShareMany use it as a dry run.
int CloudState::ShareOne(const QString& owner, const QJsonObject& request, bool whole, bool apply)
{
    const QString cloudId = Text(request, "cloudid");
    const QString to = Text(request, "to");
    const auto device = m_devices.constFind(cloudId);
    if (device == m_devices.constEnd())
        return kNoDevice;
    // Sharing with oneself is refused, as an owner already has every channel.
    if (device->owner != owner || to == owner)
        return kNotAllowed;
    if (!m_accounts.contains(to))
        return kNoAccount;
    // With whole set, a mode given in the request is not read at all, so a subdev entry inside
    // sharemany is treated as whole.
    const QString mode = whole ? kWhole : Text(request, "mode");
    if (mode != kWhole && mode != kSubdev)
        return kNotAllowed;
    Share rule;
    rule.cloudId = cloudId;
    rule.owner = owner;
    rule.to = to;
    rule.mode = mode;
    if (mode == kWhole) {
        rule.powers = Text(request, "powers");
        rule.weekdays = Text(request, "weekdays");
        rule.periods = Text(request, "periods");
        if (!FitsRule(rule.powers) || !FitsRule(rule.weekdays) || !FitsRule(rule.periods))
            return kNotAllowed;
    } else {
        for (const QJsonValue& value : request.value(QStringLiteral("subdevs")).toArray()) {
            const QJsonObject entry = value.toObject();
            SubRule sub{Text(entry, "code"), Text(entry, "name"), Text(entry, "powers"),
                        Text(entry, "weekdays"), Text(entry, "periods")};
            static const QRegularExpression channelCode(QStringLiteral("^ch(\\d+)$"));
            const QRegularExpressionMatch match = channelCode.match(sub.code);
            // On a 4-channel device ch1 to ch4 pass, while ch0 and ch5 do not. A number too big
            // for an int converts to 0 and is refused as below 1. One bad entry refuses the whole
            // share.
            if (!match.hasMatch() || match.captured(1).toInt() < 1 ||
                match.captured(1).toInt() > device->channels || !FitsRule(sub.powers) ||
                !FitsRule(sub.weekdays) || !FitsRule(sub.periods))
                return kNotAllowed;
            rule.subs.append(sub);
        }
        if (rule.subs.isEmpty())
            return kNotAllowed;
    }
    if (!apply)
        return kOk;
    // There is one share per device and receiver. Sharing again replaces the rules but keeps the
    // receiver's decision and memo: an accepted share stays accepted, an ignored one stays
    // ignored.
    if (Share* existing = FindShare(cloudId, to)) {
        rule.state = existing->state;
        rule.memo = existing->memo;
        *existing = rule;
    } else {
        m_shares.append(rule);
    }
    return kOk;
}

QJsonObject CloudState::ShareDevice(const QString& user, const QJsonObject& request)
{
    return Answer(ShareOne(user, request, false, true));
}

// Shares whole devices only, and an empty list is refused. On failure the answer has the code of
// the first bad entry, but not which entry it was.
QJsonObject CloudState::ShareMany(const QString& user, const QJsonObject& request)
{
    const QJsonArray shares = request.value(QStringLiteral("shares")).toArray();
    if (shares.isEmpty())
        return Answer(kNotAllowed);
    // All or nothing: every share is checked before any is kept.
    for (const QJsonValue& value : shares) {
        const int checked = ShareOne(user, value.toObject(), true, false);
        if (checked != kOk)
            return Answer(checked);
    }
    // The results can be dropped: the same checks passed just above, and adding shares changes
    // nothing that they read. If a device and receiver come twice, the later entry replaces the
    // earlier.
    for (const QJsonValue& value : shares)
        ShareOne(user, value.toObject(), true, true);
    return Answer(kOk);
}

// The owner's side: lists what the user has shared out, waiting and ignored shares included, with
// their state.
QJsonObject CloudState::Shares(const QString& user)
{
    QJsonArray list;
    for (const Share& share : m_shares) {
        if (share.owner != user)
            continue;
        QJsonArray subs;
        for (const SubRule& sub : share.subs)
            subs.append(QJsonObject{{QStringLiteral("code"), sub.code},
                                    {QStringLiteral("name"), sub.name},
                                    {QStringLiteral("powers"), sub.powers},
                                    {QStringLiteral("weekdays"), sub.weekdays},
                                    {QStringLiteral("periods"), sub.periods}});
        // rq follows from the first letters of the cloud id alone: "um7" gives 1 and "x7" gives 0.
        list.append(
            QJsonObject{{QStringLiteral("cloudid"), share.cloudId},
                        {QStringLiteral("accountid"), m_accounts.value(share.to).id},
                        {QStringLiteral("to"), share.to},
                        {QStringLiteral("mode"), share.mode},
                        {QStringLiteral("powers"), share.powers},
                        {QStringLiteral("weekdays"), share.weekdays},
                        {QStringLiteral("periods"), share.periods},
                        {QStringLiteral("subdevs"), subs},
                        {QStringLiteral("state"), share.state},
                        {QStringLiteral("rq"), share.cloudId.startsWith(QLatin1String("um")) ? 1 : 0}});
    }
    QJsonObject answer = Answer(kOk);
    answer.insert(QStringLiteral("shares"), list);
    return answer;
}

// The owner's way to end a share, whatever its state. The owner is compared too, so an account can
// take back only what it gave itself.
QJsonObject CloudState::Unshare(const QString& user, const QJsonObject& request)
{
    const QString cloudId = Text(request, "cloudid");
    const QString to = Text(request, "to");
    const auto it = std::find_if(m_shares.begin(), m_shares.end(), [&](const Share& share) {
        return share.cloudId == cloudId && share.to == to && share.owner == user;
    });
    if (it == m_shares.end())
        return Answer(kNoShare);
    m_shares.erase(it);
    return Answer(kOk);
}

// For the owner the answer stays as first filled in: kind 0 and empty rules.
QJsonObject CloudState::DeviceInfo(const QString& user, const QJsonObject& request)
{
    const auto it = m_devices.constFind(Text(request, "cloudid"));
    if (it == m_devices.constEnd())
        return Answer(kNoDevice);
    QJsonObject answer = Answer(kOk);
    answer.insert(QStringLiteral("kind"), 0);
    answer.insert(QStringLiteral("powers"), QString());
    answer.insert(QStringLiteral("weekdays"), QString());
    answer.insert(QStringLiteral("periods"), QString());
    if (it->owner == user)
        return answer;
    const Share* share = FindShare(it->cloudId, user);
    if (!share || share->state != 1)
        return Answer(kNotAllowed);
    // A subdev share has its rules on the single channels, so only the kind is told here; the
    // rules come from Channels.
    if (share->mode == kSubdev) {
        answer.insert(QStringLiteral("kind"), 1);
        return answer;
    }
    answer.insert(QStringLiteral("powers"), share->powers);
    answer.insert(QStringLiteral("weekdays"), share->weekdays);
    answer.insert(QStringLiteral("periods"), share->periods);
    return answer;
}

// Takes the user as given, with no password or session. Unlike Devices it also shows a share that
// was ignored, with state 2.
QJsonObject CloudState::View(const QString& user, const QString& cloudId) const
{
    const auto it = m_devices.constFind(cloudId);
    if (it == m_devices.constEnd())
        return Answer(kNoDevice);
    const QJsonObject entry = DeviceEntry(*it, user);
    if (entry.isEmpty())
        return Answer(kNotAllowed);
    QJsonObject answer = Answer(kOk);
    answer.insert(QStringLiteral("device"), entry);
    answer.insert(QStringLiteral("channels"), ChannelEntries(*it, user));
    if (const Share* share = FindShare(cloudId, user)) {
        answer.insert(QStringLiteral("mode"), share->mode);
        answer.insert(QStringLiteral("powers"), share->powers);
        answer.insert(QStringLiteral("weekdays"), share->weekdays);
        answer.insert(QStringLiteral("periods"), share->periods);
    }
    return answer;
}

// The pointer leads into m_shares and holds only until that list is changed, so callers use it at
// once and do not keep it.
CloudState::Share* CloudState::FindShare(const QString& cloudId, const QString& to)
{
    for (Share& share : m_shares) {
        if (share.cloudId == cloudId && share.to == to)
            return &share;
    }
    return nullptr;
}

// The cast only reuses the search above, which writes nothing, and the result is handed out as
// const again.
const CloudState::Share* CloudState::FindShare(const QString& cloudId, const QString& to) const
{
    return const_cast<CloudState*>(this)->FindShare(cloudId, to);
}
