#pragma once

#include "DUVIdoror/DUVIdoror.h"

// Checks an account's password for an operator already at the screen (an exit confirmation): no session
// starts and no log-in is recorded. Failures count towards the same wait as failed log-ins
// (JXC_ERR_LOGIN_WAIT). Takes the time of the slow hash: call it off the GUI thread.
int JXCVerifyPassword(JXCHandle server, const QString& name, const QString& password);
