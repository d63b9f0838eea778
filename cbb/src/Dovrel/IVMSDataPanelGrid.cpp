/*
 * Holds the state of one window in a panel view: which group, device and channel it shows, how it
 * streams, and its recording and talk state. Exchange stores only part of that state as JSON,
 * while Copy and Clone carry the whole field list through CopyFields. Clear uses the same list
 * with a default object as source, so a field left out of CopyFields would be missed by copying
 * and clearing alike.
 */
#include "Dovrel/IVMSDataPanelGrid.h"

#include "Dovrel/VMSJsonIO.h"
#include "Dovrel/VMSObjectType.h"
#include "Dovrel/VMSUrlText.h"

bool IVMSDataPanelGrid::Exchange(QJsonObject& node, bool save)
{
    if (!IVMSData::Exchange(node, save))
        return false;
    // Stored addresses never carry a password; opening a view fills them again from the device.
    QString url = save ? VMSUrlText::MaskSecrets(m_streamUrl) : QString();
    QString deviceUri = save ? VMSUrlText::MaskSecrets(m_deviceUri) : QString();
    // The access key, stream password, recording handle and talk state have no field here, so they
    // do not survive a save and load.
    VMSJsonIO io(node, save);
    io.Field(QStringLiteral("index"), m_index)
        .Field(QStringLiteral("group_id"), m_groupId)
        .Field(QStringLiteral("dev_id"), m_devId)
        .Field(QStringLiteral("chan_id"), m_chanId)
        .Field(QStringLiteral("chan_index"), m_chanIndex)
        .Field(QStringLiteral("stream"), m_stream)
        .Field(QStringLiteral("url"), url)
        .Field(QStringLiteral("device_uri"), deviceUri)
        .Field(QStringLiteral("real_stream"), m_realStream)
        .Field(QStringLiteral("enabled"), m_enabled)
        .Field(QStringLiteral("valid"), m_valid)
        .Field(QStringLiteral("stream_switch"), m_streamSwitch)
        .Field(QStringLiteral("smart_light"), m_smartLight)
        .Field(QStringLiteral("cruise_logo"), m_cruiseShowLogo);
    // The addresses went through local strings so that saving masks only the copies; after a good
    // read the locals have to be moved back into the members.
    if (!save && io.Ok()) {
        m_streamUrl = url;
        m_deviceUri = deviceUri;
    }
    return io.Ok();
}

void IVMSDataPanelGrid::CopyFields(const IVMSDataPanelGrid& other)
{
    m_index = other.m_index;
    m_groupId = other.m_groupId;
    m_devId = other.m_devId;
    m_chanId = other.m_chanId;
    m_chanIndex = other.m_chanIndex;
    m_stream = other.m_stream;
    m_streamUrl = other.m_streamUrl;
    m_accessKey = other.m_accessKey;
    m_streamPwd = other.m_streamPwd;
    m_deviceUri = other.m_deviceUri;
    m_talkUrlDev = other.m_talkUrlDev;
    m_talkUrlChn = other.m_talkUrlChn;
    m_recordStatus = other.m_recordStatus;
    m_listening = other.m_listening;
    m_recHandle = other.m_recHandle;
    m_recPath = other.m_recPath;
    m_zoomIn = other.m_zoomIn;
    m_realStream = other.m_realStream;
    m_enabled = other.m_enabled;
    m_valid = other.m_valid;
    m_streamSwitch = other.m_streamSwitch;
    m_smartLight = other.m_smartLight;
    m_cruiseShowLogo = other.m_cruiseShowLogo;
    m_faceSnapshot = other.m_faceSnapshot;
    m_bitRate = other.m_bitRate;
    m_talkStatus = other.m_talkStatus;
}

// Returns false for null or for a record of another class, and true without any work when the
// source is this object. The mode has no influence here.
bool IVMSDataPanelGrid::Copy(const IVMSData* source, int mode)
{
    const auto* other = dynamic_cast<const IVMSDataPanelGrid*>(source);
    if (!other)
        return false;
    if (other != this) {
        CopyFields(*other);
        SetID(other->GetID());
        SetFlags(other->GetFlags());
    }
    return true;
}

IVMSData* IVMSDataPanelGrid::Clone() const
{
    // The new object is handed to the caller, who has to release it or give it to a RefPtr, as the
    // panel view does.
    IVMSDataPanelGrid* copy = CreateObject();
    copy->Copy(this, 1);
    return copy;
}

void IVMSDataPanelGrid::Clear()
{
    // A default-constructed grid supplies the reset values, so they stay in step with the
    // initialisers of the class.
    static const IVMSDataPanelGrid empty;
    CopyFields(empty);
    SetID(0);
}

uint32_t IVMSDataPanelGrid::GetRelateObjectID(int index) const
{
    // Each type listed here needs a matching case in GetRelateDataID; an index outside 0 to 2
    // gives 0.
    static const uint32_t types[] = {VMS_OBJ_GRP, VMS_OBJ_DEV, VMS_OBJ_CHN};
    return index >= 0 && index < 3 ? types[index] : 0;
}

uint32_t IVMSDataPanelGrid::GetRelateDataID(uint32_t objectType) const
{
    switch (objectType) {
    case VMS_OBJ_GRP:
        return m_groupId;
    case VMS_OBJ_DEV:
        return m_devId;
    case VMS_OBJ_CHN:
        return m_chanId;
    default:
        return 0;
    }
}
