#pragma once

#include <QByteArray>
#include <QString>

// A salted slow hash of a password (PBKDF2-HMAC-SHA256); the password itself is never kept.
struct PasswordHash
{
    QByteArray salt;
    QByteArray digest;

    static PasswordHash Make(const QString& password);
    bool Matches(const QString& password) const;
    bool IsValid() const { return !salt.isEmpty() && !digest.isEmpty(); }
};
