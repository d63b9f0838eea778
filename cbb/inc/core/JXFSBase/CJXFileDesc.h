#pragma once

#include "JXBase/CJXString.h"
#include "JXBase/CJXTime.h"
#include "JXFSBase/JXFILEAVINFO.h"

#include <QString>

#include <cstdint>

// Media types of files and searches.
enum JXFSMediaType : int {
    kJXFSMediaRecord = 1,
    kJXFSMediaPicture = 2,
    kJXFSMediaEvent = 6,
};

// One recording or stored picture: where it is (its address for the media library), what it covers and
// what kind it is. Copies are independent.
class CJXFileDesc
{
public:
    CJXFileDesc();

    // Takes times, size, channel, record type and media from a file information record.
    int Setup(const JXFILEAVINFO& info);
    const JXFILEAVINFO& GetInfo() const { return m_info; }

    // The file's address: "tovi://host:port/mode=file&type=rec&filename=NAME/authen=USER&PASSWORD" (user and
    // password percent-encoded) or a local read locator "filer://local/type=rec&format=mp4&filename=PATH".
    const CJXString& GetUri() const { return m_uri; }
    void SetUri(const char* uri) { m_uri = uri ? uri : ""; }
    void SetUri(const QString& uri) { m_uri = CJXString(uri); }
    void SetURI(const char* uri) { SetUri(uri); }
    // The name the device gave the file.
    const CJXString& GetFileName() const { return m_fileName; }
    void SetFileName(const char* name) { m_fileName = name ? name : ""; }
    void SetFileName(const QString& name) { m_fileName = CJXString(name); }
    // The name a download saves the file under; empty: the device's name.
    const CJXString& GetSaveFileName() const { return m_saveFileName; }
    void SetSaveFileName(const char* name) { m_saveFileName = name ? name : ""; }

    const CJXTime& GetTimeS() const { return m_begin; }
    const CJXTime& GetTimeE() const { return m_end; }
    void SetTimeS(const CJXTime& time);
    void SetTimeE(const CJXTime& time);
    // Record type as the device reports it (0 regular, 1 alarm, 2 motion, 0x21 smart; record servers:
    // flag bits).
    int GetRecordType() const { return m_info.recordType; }
    void SetRecordType(int type) { m_info.recordType = static_cast<uint16_t>(type); }
    // Length in bytes.
    uint64_t GetLength() const { return m_length; }
    void SetLength(uint64_t bytes);
    // Channel counted from 0.
    int GetChannelNum() const { return m_channel; }
    void SetChannelNum(int channel);
    // 0 main stream, 1 sub stream.
    int GetStreamType() const { return m_streamType; }
    void SetStreamType(int stream) { m_streamType = stream; }
    // The record server the file was found on (its device id); 0 for a file of a device.
    uint32_t GetServerId() const { return m_serverId; }
    void setServerId(uint32_t id) { m_serverId = id; }
    int GetMediaType() const { return m_info.media; }
    void SetMediaType(int media) { m_info.media = static_cast<uint16_t>(media); }

    bool IsEmpty() const { return m_uri.IsEmpty(); }
    void Empty() { *this = CJXFileDesc(); }

private:
    JXFILEAVINFO m_info;
    CJXString m_uri;
    CJXString m_fileName;
    CJXString m_saveFileName;
    CJXTime m_begin;
    CJXTime m_end;
    uint64_t m_length = 0;
    int m_channel = 0;
    int m_streamType = 0;
    uint32_t m_serverId = 0;
};
