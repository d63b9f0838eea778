#pragma once

#include <QStringList>

#include <cstdint>

// Top-level JSON keys of a record kind (its Exchange form) whose values are secrets: device passwords,
// access keys, cloud account passwords. Every such value is a JSON string. The store encrypts them at rest
// and exports protect them. Kinds without secrets answer an empty list.
//
// Device (257): "user" is the user name (not secret), "password" the password; also "accesskey",
// "account_pwd", "verifi_code", "subdev_pwd" and "subdev_pwds" (sub-device passwords, itself JSON text).
const QStringList& VMSSecretFields(uint32_t objectType);
