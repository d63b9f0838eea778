/*
 * Runs a face search on one device and gathers its results. StartSearch checks the chosen
 * channels, drops the former session and its results, opens a library session for the device's URL
 * and attaches OnFaceSearchRecord, which gets this object back as its user pointer. That callback
 * appends each result and its thumbnail to two parallel lists under m_resultsMutex, so equal
 * indices belong together. Notices and the end of the search reach the page through the notifier's
 * signals.
 */
#include "face/search/VMSFaceSearch.h"

#include "face/search/FaceSearchRules.h"

#include "base/DevicesStatusServices.h"
#include "base/OutsidePicture.h"

#include "DUVIdoror/DUVIdoror.h"
#include "Dovrel/IVMSDataDEV.h"
#include "Dovrel/VMSObjectType.h"
#include "JXBase/RefPtr.h"
#include "Plimsa/DAVIrovude.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <cstdlib>
#include <cstring>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

VMSFaceSearch::VMSFaceSearch() = default;

VMSFaceSearch::~VMSFaceSearch()
{
    EndSession();
    // samples of a condition that was filled and never sent
    for (FaceSampleSlot& slot : m_condition.picture.samples)
        std::free(slot.data);
}

void VMSFaceSearch::EndSession()
{
    if (!m_handle)
        return;
    // Detaching takes the same user pointer and callback that StartSearch attached, and comes
    // before the delete because it still needs the handle.
    JXFaceSearchDetach(m_handle, this, &VMSFaceSearch::OnFaceSearchRecord);
    JXFaceSearchDelete(m_handle);
    m_handle = nullptr;
}

void VMSFaceSearch::FreeResults(QList<FaceSearchResult*>* results)
{
    for (FaceSearchResult* result : *results) {
        // The picture is freed through attr whichever kind the result is, so both union members
        // must keep that pointer in the same place.
        std::free(result->attr.picture);
        delete result;
    }
    results->clear();
}

void VMSFaceSearch::ClearResults()
{
    QMutexLocker lock(&m_resultsMutex);
    FreeResults(&m_results);
    m_thumbnails.clear();
}

QImage VMSFaceSearch::Thumbnail(const FaceSearchResult* record) const
{
    QMutexLocker lock(&m_resultsMutex);
    // Finds the record by its address alone, without reading it. A record that is not in the list
    // gives index -1, for which QList::value returns a null image.
    return m_thumbnails.value(m_results.indexOf(const_cast<FaceSearchResult*>(record)));
}

int VMSFaceSearch::StartSearch()
{
    uint32_t deviceId = 0;
    uint64_t mask = 0;
    // Judged before anything is torn down: a refusal returns -1 and leaves the running session and
    // the collected results as they were.
    switch (FaceSearchRules::DeviceMask(m_condition, &deviceId, &mask)) {
    case FaceSearchRules::MaskVerdict::NoChannel:
        emit m_notifier.SignalNotify(Tr("K4765_ErrMsgSelectChn"));
        return -1;
    case FaceSearchRules::MaskVerdict::SeveralDevices:
        emit m_notifier.SignalNotify(Tr("K8326_SelectedDeferentDevChns"));
        return -1;
    case FaceSearchRules::MaskVerdict::ChannelOutOfRange:
        emit m_notifier.SignalNotify(Tr("K8330_FaceSearchChannelLimit"));
        return -1;
    case FaceSearchRules::MaskVerdict::Ok:
        break;
    }
    m_deviceId = deviceId;
    // The old session ends before the lists are cleared; otherwise its late records could land
    // among the results of the new search.
    EndSession();
    ClearResults();
    JXCHandle server = DevicesStatusServices::Server();
    RefPtr<IVMSData> record(server ? JXCGetVMSObject(server, VMS_OBJ_DEV, deviceId) : nullptr);
    const auto* device = dynamic_cast<const IVMSDataDEV*>(record.get());
    if (!device)
        return 0;
    // Being disabled stops only a cloud device that does not use direct login; other devices go on
    // to the search.
    if (device->GetCloud() != 0 && device->GetCloudLoginType() != IVMSDataDEV::kCloudLoginDirect &&
        !device->IsEnabled()) {
        emit m_notifier.SignalNotify(
            QStringLiteral("%1-[%2]").arg(Tr("K0112_CloudDeviceDisabled"), device->GetName()));
        return 0;
    }
    m_deviceName = device->GetName();
    const QByteArray url = DevicesStatusServices::CgiUrl(device).toUtf8();
    m_condition.attr.channelMask = mask;
    m_condition.picture.channelMask = mask;
    if (JXFaceSearchCreate(&m_handle, url.constData()) != 0) {
        m_handle = nullptr;
        return 0;
    }
    if (JXFaceSearchAttach(m_handle, this, &VMSFaceSearch::OnFaceSearchRecord) != 0) {
        JXFaceSearchDelete(m_handle);
        m_handle = nullptr;
        return 0;
    }
    if (m_condition.kind == FaceSearchRules::kSearchKindAttr) {
        JXFaceSearchPictureAttr(m_handle, &m_condition.attr);
    } else {
        JXFaceSearchPictureExt(m_handle, &m_condition.picture);
        // m_condition owns the sample buffers, and they are released once the search call has
        // returned. The null pointer keeps the destructor from freeing them again.
        for (FaceSampleSlot& slot : m_condition.picture.samples) {
            std::free(slot.data);
            slot.data = nullptr;
        }
    }
    return 1;
}

int VMSFaceSearch::OnFaceSearchRecord(void* user, intptr_t, int32_t event, int32_t kind, const void* record)
{
    auto* session = static_cast<VMSFaceSearch*>(user);
    if (!session)
        return 0;
    if (event == kJXFaceSearchRecord && record && (kind == kJXFaceKindAttr || kind == kJXFaceKindPicture)) {
        auto* copy = new FaceSearchResult;
        std::memcpy(copy, record, sizeof(FaceSearchResult));
        const uint32_t size = copy->attr.pictureSize;
        auto* bytes = static_cast<uint8_t*>(size > 0 ? std::malloc(size) : nullptr);
        if (bytes && copy->attr.picture)
            std::memcpy(bytes, copy->attr.picture, size);
        else
            copy->attr.pictureSize = 0;
        copy->attr.picture = bytes;
        // decoded here, never on the GUI thread, and no larger than a result tile shows it
        const QImage thumbnail =
            OutsidePicture::DecodeRaw(bytes, static_cast<int>(copy->attr.pictureSize),
                                      QSize(kThumbnailWidth, kThumbnailHeight), Qt::KeepAspectRatio);
        // Locked only after the copying and decoding, so readers wait just for the two appends.
        // These share one lock so that no reader sees a result without its thumbnail.
        QMutexLocker lock(&session->m_resultsMutex);
        session->m_results.append(copy);
        session->m_thumbnails.append(thumbnail);
    } else if (event == kJXFaceSearchEnd) {
        emit session->m_notifier.SearchEnd();
    }
    return 0;
}
