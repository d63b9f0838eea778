#pragma once

#include "JXNetSDK/JXFaceSearch.h"

#include <QByteArray>
#include <QString>

// The device's face databases as the face snapshot dialog reads them (164 bytes: a count and up to four
// entries of an id and a zero-terminated UTF-8 name), and the person stored with a face (256 bytes): the face
// search library's records.
using FaceDatabaseList = FaceSearchDatabaseList;
using FacePersonRecord = FaceSearchPersonRecord;
constexpr int kFaceDatabaseListEntries = 4;

// A session with a device's face databases through the face search library, on the device's CGI address.
// Every call waits for the device: never on the GUI thread. Each answers 0 or a negative code; the session
// closes by Close or when it goes.
class FaceDatabaseAccess
{
public:
    FaceDatabaseAccess() = default;
    ~FaceDatabaseAccess();
    FaceDatabaseAccess(const FaceDatabaseAccess&) = delete;
    FaceDatabaseAccess& operator=(const FaceDatabaseAccess&) = delete;

    // JXFaceSearchCreate on the address; an open session stays as it is.
    int Open(const QString& deviceAddress);
    // JXFaceSearchDelete.
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    // The list is zeroed before the call.
    int DatabaseSearch(FaceDatabaseList* list);
    int DatabaseAdd(const QByteArray& utf8Name);
    int FacePictureAdd(const QByteArray& picture, int databaseId, const FacePersonRecord& person);

private:
    JXFACESEARCH m_handle = nullptr;
};
