#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Decisions of the cloud account manager and its log-in form, apart from the widgets.
namespace CloudAccountRules {
// Log-in states of an account record.
enum State : int {
    kStateDisabled = 0,
    kStateLoggedIn = 1,
    kStateLocked = 2,
    kStateFailed = 3,
    kStateWrongPassword = 4,
    kStatePasswordChanged = 5,
    kStateTimeout = 6,
};

// Answers of a log-in that the manager tells apart.
enum LoginCode : int {
    kLoginOk = 0,
    kLoginNoServer = -3,
    kLoginNoAccount = -4,
    kLoginWrongPassword = -29,
    kLoginLocked = -32,
};

// Platform types of an account.
enum Platform : int { kPlatformUnknown = -1, kPlatformUm = 1, kPlatformOther = 2 };

// The translation key of a state's text; empty for a state without one.
QString StatusTextKey(int state);
// A user name that begins with "Guest" (case-sensitive).
bool IsGuest(const QString& user);
// A new account's platform: to be found (-1) when the user name holds "@", else 1.
int PlatformOfNewAccount(const QString& user);

// What an automatic log-in's result makes of an account.
struct LoginApplied
{
    int state = kStateDisabled;
    bool enabled = false;       // as the change request carries it
    bool recordEnabled = false; // the record's own flag (the auto-login switch keeps it on)
    bool passwordChanged = false;
};
LoginApplied ApplyLoginResult(int result, bool autoLoginSwitch);

// Whether the start logs an account in: guests always; others with the switch, their own auto-login and
// enabled flags, in state 0, 1 or 3.
bool ShouldAutoLogin(const QString& user, bool autoLoginSwitch, bool autoLogin, bool enabled, int state);

// The log-in of an account of that type (-1: to be found), trying platform 2 first when it is unknown:
// its answer 0 or -29 settles it, any other tries platform 1. login(type) logs in as that type; *type
// ends as the type the answer came from.
int TryLoginAnyType(int* type, const std::function<int(int type)>& login);
// The verification's variant: an unknown type is settled by 0, -29 and -32.
int VerifyAnyType(int* type, const std::function<int(int type)>& login);

// The notice and state of a failed verification. The text key; withUser: %1 is the account's user name and
// %2 the number.
struct VerifyFailure
{
    int state = kStateFailed;
    QString key;
    bool withNumbers = false;
    int number = 0;
};
VerifyFailure FailureOf(int code, int lockedMinutes, int attemptsLeft);

// Header check state of the table after a change: 0 none, 1 part, 2 all checked (rows' check boxes).
int HeaderCheckState(const std::vector<bool>& checked);

// Indexes of the first record of each user name (exact), in order; -1 entries (no record) are skipped.
std::vector<int> FirstOfEachUser(const QStringList& users, const std::vector<bool>& present);

// The password an edit form offers: the record's, or empty when neither auto-login nor save-password
// applies.
QString OfferedPassword(const QString& password, bool autoLogin, bool savePassword);

// The two boxes of the log-in form.
struct Boxes
{
    bool autoLogin = false;
    bool savePassword = false;
    bool autoLoginShown = false;
    bool savePasswordShown = false;
};
// After the auto-login box was toggled to checked.
Boxes OnAutoLoginToggled(Boxes boxes, bool savePasswordSwitch);
// After the save-password box was toggled.
Boxes OnSavePasswordToggled(Boxes boxes, bool savePasswordSwitch);
} // namespace CloudAccountRules
