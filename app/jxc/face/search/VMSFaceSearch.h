#pragma once

#include "JXBase/IJXRef.h"
#include "JXNetSDK/JXFaceSearch.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <cstdint>

// The notifier of a face search session; lives on the GUI thread.
class SignalObj : public QObject
{
    Q_OBJECT
signals:
    void SignalNotify(QString text);
    void SearchEnd();
};

// One chosen channel: the device and its channel number from 1, as group items carry it.
struct FaceSearchChannel
{
    uint32_t deviceId = 0;
    int32_t channel = 0;
};

struct FaceSearchCondition
{
    QMap<uint32_t, QList<FaceSearchChannel>> channels; // by group id
    FaceAttrCondition attr{};
    FacePictureCondition picture{};
    int32_t kind = 0; // 0 by time, 1 by sample pictures, 2 by attributes
};

// One result as the library delivered it (88 bytes): an attribute result for searches by attributes, a
// picture result for the others. Its picture bytes are the session's own copy (malloc).
union FaceSearchResult {
    FaceAttrResult attr;
    FacePictureResult picture;
};
static_assert(sizeof(FaceSearchResult) == 88, "face search result layout");

// One face search on one device at a time: turns the chosen channels into the device's channel mask, starts
// the library's search and collects the results its thread delivers. The page owns one for its life.
class VMSFaceSearch : public CJXObject
{
public:
    // Channels are one 64-bit mask: a higher channel number cannot be searched.
    static constexpr int kMaxChannel = 64;

    VMSFaceSearch();
    ~VMSFaceSearch() override;

    FaceSearchCondition& GetCondition() { return m_condition; }
    void SetCondition(const FaceSearchCondition& condition) { m_condition = condition; }
    // -1 refused (a notice told why), else the number of device sessions started (0 or 1).
    virtual int StartSearch();
    // Ends a running search: no further results arrive (the collected ones stay).
    void EndSession();
    QList<FaceSearchResult*>* GetResults() { return &m_results; }
    // Frees the collected results and their thumbnails.
    void ClearResults();
    // A result's picture fitted into kThumbnailBox, decoded on the library's thread as it arrived; null
    // for a result of another list or a picture that was refused.
    QImage Thumbnail(const FaceSearchResult* record) const;
    static constexpr int kThumbnailWidth = 135;
    static constexpr int kThumbnailHeight = 160;
    uint32_t GetDeviceId() const { return m_deviceId; }
    QString GetDeviceName() const { return m_deviceName; }
    SignalObj* GetNotifier() { return &m_notifier; }

    // Frees the records of a result list (their pictures, then the records) and empties it.
    static void FreeResults(QList<FaceSearchResult*>* results);

    static int OnFaceSearchRecord(void* user, intptr_t reserved, int32_t event, int32_t kind,
                                  const void* record);

private:
    FaceSearchCondition m_condition;
    QList<FaceSearchResult*> m_results;
    QList<QImage> m_thumbnails; // one per result
    mutable QMutex m_resultsMutex;
    QString m_deviceName;
    uint32_t m_deviceId = 0;
    JXFACESEARCH m_handle = nullptr;
    SignalObj m_notifier;
};
