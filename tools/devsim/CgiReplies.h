#pragma once

#include "ZOZizIRI/CgiEnvelope.h"
#include "ZOZizIRI/ZOZizIRIError.h"

#include <QString>

#include <cstdint>

// Answers the simulated services give to CGI commands.
CgiAnswer CgiRefused(const QString& why, int code = ZOZ_ERR_DEVICE);
CgiAnswer CgiDone();
// A boolean as the device writes it: "true" or "false".
QString CgiFlag(bool on);

// A well-spread hash of a number: simulated results that look random but repeat for the same input.
uint32_t MixBits(uint32_t value);
