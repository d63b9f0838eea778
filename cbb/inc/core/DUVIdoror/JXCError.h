#pragma once

#include <cstdint>

// Result codes of the client library and its embedded local server. Calls answer 0 (or a count where the
// call says so) on success and one of these on failure. The 0x8001xxxx values are 32-bit codes that the
// pages compare as such; as an int they are negative too.
enum JXCError : int32_t {
    JXC_OK = 0,

    JXC_ERR_GENERIC = -1, // failed; also "event-server assignment failed"
    JXC_ERR_TIMEOUT = -2,
    JXC_ERR_INVALID_ARG = -3,            // null record, wrong table for the record's kind, bad list element
    JXC_ERR_INVALID_HANDLE = -4,         // no such server handle (deleted or never created)
    JXC_ERR_NOT_INITIALIZED = -5,        // JXCInitialize was not called
    JXC_ERR_NOT_FOUND = -6,              // no record of that kind and id
    JXC_ERR_NOT_SUPPORTED = -7,          // kind not kept by the store, or no LAN probe installed
    JXC_ERR_SERVER_GONE = -8,            // the server is shutting down
    JXC_ERR_LOGIN_FAILED = -29,          // user name or password wrong (deliberately one code for both)
    JXC_ERR_LOGIN_WAIT = -30,            // too many failed log-ins of this name: wait, then try again
    JXC_ERR_NOT_LOGGED_IN = -40,         // log-out or password change without a matching session
    JXC_ERR_ACCESS_DENIED = -41,         // the logged-in user may not do this
    JXC_ERR_USER_EXISTS = -42,           // administrator creation when an account exists already
    JXC_ERR_PASSWORD_EMPTY = -43,        // an account needs a password
    JXC_ERR_OLD_PASSWORD_REQUIRED = -44, // own password: change it with JXCModifyPassword
    JXC_ERR_NAME_EXISTS = -58,           // name taken (maps, cruise tasks and plans, accounts)

    JXC_ERR_STORE_OPEN = -100,    // the data folder or database cannot be opened or created
    JXC_ERR_STORE_CORRUPT = -101, // the database file is damaged or not a database; left untouched
    JXC_ERR_STORE_FOREIGN = -102, // an SQLite file of some other program or a newer schema; left untouched
    JXC_ERR_STORE_LOCKED = -103,  // another client has this data folder open
    JXC_ERR_STORE_KEY = -104,     // the installation key is missing or does not open the stored secrets
    JXC_ERR_STORE_WRITE = -105,   // the write failed; nothing was changed
    JXC_ERR_CRYPTO = -106,        // encryption or hashing failed
};

// Codes of the store as the device pages know them.
constexpr int32_t JXC_ERR_DEV_EXIST = static_cast<int32_t>(0x8001000AU);       // same device (GUID)
constexpr int32_t JXC_ERR_DEV_IP_EXIST = static_cast<int32_t>(0x8001000FU);    // same address and port
constexpr int32_t JXC_ERR_DEV_NAME_EXIST = static_cast<int32_t>(0x80010010U);  // same device name
constexpr int32_t JXC_ERR_DEV_CLOUD_EXIST = static_cast<int32_t>(0x80010011U); // same cloud ID
constexpr int32_t JXC_ERR_ALLOCATE_REFUSED = static_cast<int32_t>(0x80010012U);
constexpr int32_t JXC_ERR_ADD_CHN_FAILED = static_cast<int32_t>(0x80010014U);
constexpr int32_t JXC_ERR_MODIFY_CHN_FAILED = static_cast<int32_t>(0x80010015U);
constexpr int32_t JXC_ERR_ALLOCATE_FAILED = static_cast<int32_t>(0x8001001CU);
