#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The device's face databases as the face snapshot dialog reads them (164 bytes): a count and up to four
// entries of an id and a zero-terminated UTF-8 name.
struct FaceDatabaseList
{
    static constexpr int kEntries = 4;
    uint32_t count = 0;
    struct Entry
    {
        int32_t id = 0;
        char name[36] = {};
    } entries[kEntries];
};
static_assert(sizeof(FaceDatabaseList) == 164, "face database list layout");

// A person's data stored with a face picture (256 bytes, zeroed before it is filled).
struct FacePersonRecord
{
    uint8_t reserved[8] = {};
    uint8_t gender = 0; // 0 unknown, 1 male, 2 female
    uint8_t idType = 0; // 0 unknown, 1 officer's card, 2 ID card, 3 passport, 4 other
    uint8_t reserved2 = 0;
    char name[64] = {};
    char contact[32] = {};
    char province[32] = {};
    char city[32] = {};
    char idNumber[33] = {};
    int32_t birthYear = 0;
    int32_t birthMonth = 0;
    int32_t birthDay = 0;
    uint8_t reserved3[40] = {};
};
static_assert(sizeof(FacePersonRecord) == 256, "person record layout");

// A session with a device's face databases (the face search library's database calls). Every call answers
// 0 or a negative code.
class FaceDatabaseAccess
{
public:
    virtual ~FaceDatabaseAccess() = default;
    virtual int Open(const QString& deviceAddress) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int DatabaseSearch(FaceDatabaseList* list) = 0;
    virtual int DatabaseAdd(const QByteArray& utf8Name) = 0;
    virtual int FacePictureAdd(const QByteArray& picture, int databaseId, const FacePersonRecord& person) = 0;

    // A client that knows no face databases: every call is refused as unsupported.
    static FaceDatabaseAccess* CreateUnavailable();
};
