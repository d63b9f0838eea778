/*
 * Keeps one face search handle per object and passes searches and adds to the device through it.
 * Open must succeed first: without a handle the other calls answer JXNETSDK_ERR_NOT_FOUND and
 * never reach the library.
 */
#include "smart/snap/FaceDatabaseAccess.h"

#include "JXNetSDK/JXNetSDKError.h"

#include <cstring>

FaceDatabaseAccess::~FaceDatabaseAccess()
{
    Close();
}

int FaceDatabaseAccess::Open(const QString& deviceAddress)
{
    if (m_handle)
        return JXNETSDK_OK;
    if (deviceAddress.isEmpty())
        return JXNETSDK_ERR_PARAM;
    const int rc = JXFaceSearchCreate(&m_handle, deviceAddress.toUtf8().constData());
    // IsOpen judges by the handle alone, so a failed create must leave it null.
    if (rc != JXNETSDK_OK)
        m_handle = nullptr;
    return rc;
}

void FaceDatabaseAccess::Close()
{
    if (m_handle)
        JXFaceSearchDelete(m_handle);
    m_handle = nullptr;
}

int FaceDatabaseAccess::DatabaseSearch(FaceDatabaseList* list)
{
    // Done before the handle is checked, so a caller without a session also reads a count of 0.
    std::memset(list, 0, sizeof(*list));
    return m_handle ? JXFaceSearchDatabaseSearch(m_handle, list) : JXNETSDK_ERR_NOT_FOUND;
}

int FaceDatabaseAccess::DatabaseAdd(const QByteArray& utf8Name)
{
    return m_handle ? JXFaceSearchDatabaseAdd(m_handle, utf8Name.constData(), 0) : JXNETSDK_ERR_NOT_FOUND;
}

int FaceDatabaseAccess::FacePictureAdd(const QByteArray& picture, int databaseId,
                                       const FacePersonRecord& person)
{
    if (!m_handle)
        return JXNETSDK_ERR_NOT_FOUND;
    // Only points into picture, which must outlive the call.
    const FaceSearchPicture bytes{reinterpret_cast<const uint8_t*>(picture.constData()),
                                  static_cast<uint32_t>(picture.size())};
    return JXFaceSearchFacePictureAdd(m_handle, &bytes, databaseId, &person, 0);
}
