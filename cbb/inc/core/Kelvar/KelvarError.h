#pragma once

// Result codes of the remote configuration library (0 is success). Codes of the device CGI
// (ZOZizIRIError.h) pass through unchanged.
enum KelvarError {
    KELVAR_OK = 0,
    KELVAR_ERR_ARGUMENT = -4,   // no device record, or a record without a CGI address
    KELVAR_ERR_NO_SESSION = -9, // no device is open
    KELVAR_ERR_BAD_VALUE = -11, // a value the device would refuse (checked before sending)
};
