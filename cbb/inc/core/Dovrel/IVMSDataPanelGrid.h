/*
 * Holds the state of one view window: which group, device and channel it shows, the stream and
 * talk addresses, and what is running in it at the moment. A view or preview record owns a set of
 * these and looks them up by window index, group or channel. Exchange covers the lasting part
 * only, while Copy carries the running state too, so the two are not interchangeable.
 */
#pragma once

#include "Dovrel/IVMSData.h"

#include <QString>

#include <cstdint>

// What one window of a panel shows. Kept inside preview data (2561) and saved views (2562).
// The JSON form keeps what a view needs to be opened again; addresses are written with their password
// masked, and the access key, stream password and running state (recording, handle, listening, zoom,
// talk) stay in memory. Copy takes every field.
class IVMSDataPanelGrid : public IVMSData
{
public:
    static IVMSDataPanelGrid* CreateObject() { return new IVMSDataPanelGrid(); }

    int GetIndex() const { return m_index; }
    // A view keeps one grid per window index and replaces the old one in AddGrid. Calling this on
    // a grid that a view already holds changes this field alone, so two grids could end up with
    // the same index, for example both with 3.
    void SetIndex(int index) { m_index = index; }
    uint32_t GetGroupID() const { return m_groupId; }
    void SetGroupID(uint32_t id) { m_groupId = id; }
    uint32_t GetDevID() const { return m_devId; }
    void SetDevID(uint32_t id) { m_devId = id; }
    uint32_t GetChanID() const { return m_chanId; }
    // Holds the group's video item id, which GetGridByChannel of the view matches together with
    // the group id; RemoveGridByChannel matches the channel index instead, so both need to be set.
    void SetChanID(uint32_t id) { m_chanId = id; }
    int GetChanIndex() const { return m_chanIndex; }
    void SetChanIndex(int index) { m_chanIndex = index; }
    // 0 auto, 1 main, 2 sub, 3 third; negative takes the group item's stream type.
    int GetStream() const { return m_stream; }
    void SetStream(int stream) { m_stream = stream; }
    const QString& StreamURL() const { return m_streamUrl; }
    void SetStreamURL(const QString& url) { m_streamUrl = url; }
    const QString& GetAccessKey() const { return m_accessKey; }
    void SetAccessKey(const QString& key) { m_accessKey = key; }
    const QString& GetStreamPwd() const { return m_streamPwd; }
    void SetStreamPwd(const QString& pwd) { m_streamPwd = pwd; }
    const QString& DeviceURI() const { return m_deviceUri; }
    void SetDeviceURI(const QString& uri) { m_deviceUri = uri; }
    const QString& TalkURLDev() const { return m_talkUrlDev; }
    void SetTalkURLDev(const QString& url) { m_talkUrlDev = url; }
    const QString& TalkURLChn() const { return m_talkUrlChn; }
    void SetTalkURLChn(const QString& url) { m_talkUrlChn = url; }
    // Above 0 while the window records locally.
    int GetRecordStatus() const { return m_recordStatus; }
    void SetRecordStatus(int status) { m_recordStatus = status; }
    bool IsListening() const { return m_listening; }
    void SetListening(bool on) { m_listening = on; }
    void* GetRecHandle() const { return m_recHandle; }
    void SetRecHandle(void* handle) { m_recHandle = handle; }
    const QString& GetRecPath() const { return m_recPath; }
    void SetRecPath(const QString& path) { m_recPath = path; }
    bool IsZoomIn() const { return m_zoomIn; }
    void SetZoomIn(bool on) { m_zoomIn = on; }
    int GetRealStream() const { return m_realStream; }
    // Kept apart from the requested stream, which may be 0 for auto or negative for the group
    // item's type and then names no particular stream.
    void SetRealStream(int stream) { m_realStream = stream; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    bool GetStreamSwitch() const { return m_streamSwitch; }
    void SetStreamSwitch(bool on) { m_streamSwitch = on; }
    bool GetSmartLight() const { return m_smartLight; }
    void SetSmartLight(bool on) { m_smartLight = on; }
    bool GetIsCruiseShowLogo() const { return m_cruiseShowLogo; }
    void SetIsCruiseShowLogo(bool on) { m_cruiseShowLogo = on; }
    bool GetFaceSnapshot() const { return m_faceSnapshot; }
    void SetFaceSnapshot(bool on) { m_faceSnapshot = on; }
    int GetBitRate() const { return m_bitRate; }
    void SetBitRate(int kbps) { m_bitRate = kbps; }
    int GetTalkStatus() const { return m_talkStatus; }
    void SetTalkStatus(int status) { m_talkStatus = status; }

    // A save followed by a load loses the masked passwords and the in-memory fields, so a working
    // duplicate has to come from Copy.
    bool Exchange(QJsonObject& node, bool save) override;
    // Every field, the in-memory ones included (modes 1 and 3 alike).
    bool Copy(const IVMSData* source, int mode = 1) override;
    // Returned as the base type, so a caller that needs the grid's own getters has to cast the
    // result.
    IVMSData* Clone() const override;
    void Clear() override;
    int GetRelateObjectNum() const override { return 3; }
    uint32_t GetRelateObjectID(int index) const override;
    uint32_t GetRelateDataID(uint32_t objectType) const override;

protected:
    // Passes 0 instead of a VMS_OBJ_ constant, as a grid is kept inside another record.
    IVMSDataPanelGrid() : IVMSData(0) {}
    ~IVMSDataPanelGrid() override = default;

private:
    // Takes a typed reference, so the source has to be checked and cast from IVMSData before this
    // is called. A new field must reach copies too, since Copy promises every field.
    void CopyFields(const IVMSDataPanelGrid& other);

    int m_index = 0;
    uint32_t m_groupId = 0;
    uint32_t m_devId = 0;
    uint32_t m_chanId = 0;
    int m_chanIndex = 0;
    int m_stream = 0;
    QString m_streamUrl;
    QString m_accessKey;
    QString m_streamPwd;
    QString m_deviceUri;
    QString m_talkUrlDev;
    QString m_talkUrlChn;
    int m_recordStatus = 0;
    bool m_listening = false;
    // The defaulted destructor does not release this pointer, and a copied grid holds the same
    // one, so whoever opened the recording has to close it, and only once.
    void* m_recHandle = nullptr;
    QString m_recPath;
    bool m_zoomIn = false;
    int m_realStream = 0;
    // Enabled and valid start true, so a new grid counts as usable until a setter says otherwise.
    bool m_enabled = true;
    bool m_valid = true;
    bool m_streamSwitch = false;
    bool m_smartLight = false;
    bool m_cruiseShowLogo = false;
    bool m_faceSnapshot = false;
    int m_bitRate = 0;
    int m_talkStatus = 0;
};
