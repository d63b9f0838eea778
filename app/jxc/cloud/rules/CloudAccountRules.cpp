/*
 * Turns the answers of a cloud log-in into account states, text keys and retry decisions, without
 * touching widgets or storage. TryLoginAnyType and VerifyAnyType settle an unknown platform by
 * calling the log-in function they are given. ApplyLoginResult and FailureOf map an answer to a
 * state, and StatusTextKey gives a state its text. The remaining functions decide which accounts
 * log in at start and how the form's boxes act on each other. Nothing is kept between calls:
 * results are returned or written through the type pointer.
 */
#include "cloud/rules/CloudAccountRules.h"

namespace CloudAccountRules {
QString StatusTextKey(int state)
{
    switch (state) {
    case kStateDisabled:
        return QStringLiteral("K6284_Disable");
    case kStateLoggedIn:
        return QStringLiteral("K9826_CloudPassword_Loginin");
    case kStateLocked:
        return QStringLiteral("K0068_strLock");
    case kStateFailed:
    case kStateWrongPassword:
        return QStringLiteral("K9827_CloudPassword_IncorrectNote");
    case kStatePasswordChanged:
        return QStringLiteral("K9833_CloudPassword_Passwordchanged");
    case kStateTimeout:
        return QStringLiteral("K8689_ConnectTimeout");
    default:
        return QString();
    }
}

bool IsGuest(const QString& user)
{
    return user.startsWith(QLatin1String("Guest"));
}

int PlatformOfNewAccount(const QString& user)
{
    return user.contains(QLatin1Char('@')) ? kPlatformUnknown : kPlatformUm;
}

// Any answer of 0 or more counts as logged in. A -29 becomes state 5 here, while FailureOf turns
// the same code into state 4. With -32 and the switch on, the state is 2, enabled stays false and
// recordEnabled is true.
LoginApplied ApplyLoginResult(int result, bool autoLoginSwitch)
{
    LoginApplied applied;
    if (result >= 0) {
        applied.state = kStateLoggedIn;
        applied.enabled = true;
    } else if (result == kLoginWrongPassword) {
        applied.state = kStatePasswordChanged;
        applied.passwordChanged = true;
    } else if (result == kLoginLocked) {
        applied.state = kStateLocked;
    } else {
        applied.state = kStateFailed;
    }
    applied.recordEnabled = autoLoginSwitch || applied.enabled;
    return applied;
}

bool ShouldAutoLogin(const QString& user, bool autoLoginSwitch, bool autoLogin, bool enabled, int state)
{
    if (IsGuest(user))
        return true;
    // States 2, 4, 5 and 6 keep a non-guest account out of the automatic log-in even when all
    // three flags are set.
    return autoLoginSwitch && autoLogin && enabled &&
           (state == kStateDisabled || state == kStateLoggedIn || state == kStateFailed);
}

// The type is written before each call, so it names the platform tried last even when both fail.
// Starting at -1 with answers -4 and then 0, login runs for 2 and 1, the type ends as 1 and 0 is
// returned. A locked answer from platform 2 does not stop the search.
int TryLoginAnyType(int* type, const std::function<int(int)>& login)
{
    if (*type == kPlatformUnknown) {
        *type = kPlatformOther;
        const int result = login(*type);
        if (result == kLoginOk || result == kLoginWrongPassword)
            return result;
        *type = kPlatformUm;
    }
    return login(*type);
}

int VerifyAnyType(int* type, const std::function<int(int)>& login)
{
    if (*type != kPlatformUnknown)
        return login(*type);
    *type = kPlatformOther;
    const int result = login(*type);
    // A locked answer ends the search here, so it reaches FailureOf instead of being replaced by
    // platform 1's answer.
    if (result == kLoginOk || result == kLoginWrongPassword || result == kLoginLocked)
        return result;
    *type = kPlatformUm;
    return login(*type);
}

VerifyFailure FailureOf(int code, int lockedMinutes, int attemptsLeft)
{
    VerifyFailure failure;
    if (code == kLoginWrongPassword) {
        failure.state = kStateWrongPassword;
        // Without a positive count there is no number to show, so 0 attempts left selects the
        // plain wrong-password text.
        failure.withNumbers = attemptsLeft > 0;
        failure.number = attemptsLeft;
        failure.key = failure.withNumbers ? QStringLiteral("K9443_CloudSecurityAccess_passwordincorrect")
                                          : QStringLiteral("K4706_ErrPassword");
    } else if (code == kLoginLocked) {
        failure.state = kStateLocked;
        failure.withNumbers = true;
        failure.number = lockedMinutes;
        failure.key = QStringLiteral("K9444_CloudSecurityAccess_tryagain");
    } else {
        failure.state = kStateFailed;
        failure.key = QStringLiteral("K0115_CloudAccountErr");
    }
    return failure;
}

int HeaderCheckState(const std::vector<bool>& checked)
{
    if (checked.empty())
        return 0;
    int state = 0;
    for (const bool on : checked) {
        if (on && state == 0)
            state = 2;
        else if (!on && state == 2)
            return 1;
    }
    return state;
}

std::vector<int> FirstOfEachUser(const QStringList& users, const std::vector<bool>& present)
{
    std::vector<int> first;
    QStringList seen;
    for (int i = 0; i < users.size(); ++i) {
        // The bound check lets present be shorter than users. An entry without a record is not
        // added to seen, so a later one of the same name still counts: users a, a, b with present
        // false, true, true give 1, 2.
        if (i >= static_cast<int>(present.size()) || !present[size_t(i)] || seen.contains(users.at(i)))
            continue;
        seen.append(users.at(i));
        first.push_back(i);
    }
    return first;
}

QString OfferedPassword(const QString& password, bool autoLogin, bool savePassword)
{
    return autoLogin || savePassword ? password : QString();
}

// Together with OnSavePasswordToggled this keeps auto-login from staying on without save-password
// while the switch is on. Checking the first box checks the second, and clearing the second clears
// the first.
Boxes OnAutoLoginToggled(Boxes boxes, bool savePasswordSwitch)
{
    if (boxes.autoLogin && savePasswordSwitch)
        boxes.savePassword = true;
    return boxes;
}

Boxes OnSavePasswordToggled(Boxes boxes, bool savePasswordSwitch)
{
    if (boxes.autoLogin && !boxes.savePassword && savePasswordSwitch)
        boxes.autoLogin = false;
    return boxes;
}
} // namespace CloudAccountRules
