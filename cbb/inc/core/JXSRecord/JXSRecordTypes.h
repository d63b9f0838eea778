#pragma once

#include "Dovrel/IVMSData.h"
#include "JXBase/CJXString.h"
#include "JXBase/CJXTime.h"
#include "JXFSBase/JXFILEAVINFO.h"

#include <QString>

#include <cstdint>

// Object type codes of the record-server records.
enum JXSRObjectType : uint32_t {
    JXSR_OBJ_TEXT = 1892,
    JXSR_OBJ_DISK = 1893,
    JXSR_OBJ_BLOCK = 1894,
    JXSR_OBJ_FILE = 1895,
    JXSR_OBJ_DISK_FORMAT = 1896,
    JXSR_OBJ_STREAM = 1897,
    JXSR_OBJ_CHANNEL = 1898,
};

// A text record (a CUID of a record server).
class IVMSText : public IVMSData
{
public:
    static IVMSText* CreateObject(const QString& text)
    {
        auto* record = new IVMSText();
        record->m_text = text.toUtf8();
        return record;
    }
    const char* GetText() const { return m_text.constData(); }

private:
    IVMSText() : IVMSData(JXSR_OBJ_TEXT) {}
    QByteArray m_text;
};

// A record server's disk as the file-search library describes it. Space figures are in MB.
class CJXFSDiskInfo
{
public:
    void GetShortName(CJXString& name) const { name = CJXString(m_shortName); }
    QString GetShortName() const { return m_shortName; }
    QString GetName() const { return m_path; }
    uint32_t GetSpaceUsed() const { return m_used; }
    uint32_t GetSpaceTotal() const { return m_total; }
    // Flags: 0x1 mounted, 0x2 formatted, 0x4 ready, 0x8 reading, 0x10 writing, 0x20 asleep, 0x40 full,
    // 0x80 error, 0x200 opening, 0x400 closed, 0x800 version obsolete, 0x1000 address switched.
    uint32_t GetState() const { return m_state; }
    uint32_t GetType() const { return m_type; }

    void SetShortName(const QString& name) { m_shortName = name; }
    void SetName(const QString& path) { m_path = path; }
    void SetSpace(uint32_t used, uint32_t total)
    {
        m_used = used;
        m_total = total;
    }
    void SetState(uint32_t state) { m_state = state; }
    void SetType(uint32_t type) { m_type = type; }

private:
    QString m_shortName;
    QString m_path;
    uint32_t m_used = 0;
    uint32_t m_total = 0;
    uint32_t m_state = 0;
    uint32_t m_type = 0;
};

// One storage block of a disk. A block holds 256 clusters; state flag 0x10: being written.
class CJXFSBlockInfo
{
public:
    uint32_t GetIDB() const { return m_block; }
    uint32_t GetIDD() const { return m_disk; }
    uint32_t GetState() const { return m_state; }
    int32_t GetClusterUsed() const { return m_clusters; }
    QString GetCUID() const { return m_cuid; }
    uint32_t GetMediaType() const { return m_media; }
    uint8_t GetIDS() const { return m_stream; }
    void GetTimeS(CJXTime& time) const { time = m_begin; }
    void GetTimeE(CJXTime& time) const { time = m_end; }
    uint16_t GetRecType() const { return m_recType; }
    uint32_t GetUsedTime() const { return m_usedTime; }
    int32_t GetFileNum() const { return m_files; }
    uint32_t GetFrameNum() const { return m_frames; }

    uint32_t m_block = 0;
    uint32_t m_disk = 0;
    uint32_t m_state = 0;
    int32_t m_clusters = 0;
    QString m_cuid;
    uint32_t m_media = 0;
    uint8_t m_stream = 0;
    CJXTime m_begin;
    CJXTime m_end;
    uint16_t m_recType = 0;
    uint32_t m_usedTime = 0;
    int32_t m_files = 0;
    uint32_t m_frames = 0;
};

// What a stream of a recorded channel is doing (16 bytes).
struct tag_STMDATA
{
    uint16_t recordType; // 0: 0 not recording, 1 schedule, 2 event, 16 manual
    uint8_t video;       // 2: 1 H264, 2 H265, 16-31 H264P, 32-47 H265P
    uint8_t audio;       // 3: 4 PCMA, 5 PCMU
    uint16_t width;      // 4
    uint16_t height;     // 6
    uint16_t reserved8;  // 8
    uint16_t fps;        // 10
    uint32_t bitrate;    // 12: Kbps
};
static_assert(sizeof(tag_STMDATA) == 16, "stream record layout");

using tag_JXFILEAVINFO = JXFILEAVINFO;

class IJXRDiskInfo : public IVMSData
{
public:
    static IJXRDiskInfo* CreateObject() { return new IJXRDiskInfo(); }
    const CJXFSDiskInfo& GetInfo() const { return m_info; }
    CJXFSDiskInfo& GetInfo() { return m_info; }

private:
    IJXRDiskInfo() : IVMSData(JXSR_OBJ_DISK) {}
    CJXFSDiskInfo m_info;
};

class IJXRBlockInfo : public IVMSData
{
public:
    static IJXRBlockInfo* CreateObject() { return new IJXRBlockInfo(); }
    const CJXFSBlockInfo& GetInfo() const { return m_info; }
    CJXFSBlockInfo& GetInfo() { return m_info; }

private:
    IJXRBlockInfo() : IVMSData(JXSR_OBJ_BLOCK) {}
    CJXFSBlockInfo m_info;
};

// One stream of a recorded channel; its identifier is the stream number (1 main, 2 sub, 3 third).
class IJXRStreamInfo : public IVMSData
{
public:
    static IJXRStreamInfo* CreateObject() { return new IJXRStreamInfo(); }
    const tag_STMDATA& GetData() const { return m_data; }
    tag_STMDATA& GetData() { return m_data; }

private:
    IJXRStreamInfo() : IVMSData(JXSR_OBJ_STREAM), m_data() {}
    tag_STMDATA m_data;
};

// A recorded channel; its identifier is the channel number on the record server.
class IJXRChanInfo : public IVMSData
{
public:
    static constexpr int kMaxStreams = 3;
    static IJXRChanInfo* CreateObject() { return new IJXRChanInfo(); }
    ~IJXRChanInfo() override;
    const char* GetCUID() const { return m_cuid.constData(); }
    const char* GetName() const { return m_name.constData(); }
    void SetCUID(const QString& cuid) { m_cuid = cuid.toUtf8(); }
    void SetName(const QString& name) { m_name = name.toUtf8(); }
    int GetStreamNum() const { return m_streamCount; }
    // The stream at index (lent), or null.
    IJXRStreamInfo* GetStreamInfo(int index) const;
    // Takes one reference; false when full.
    bool AddStream(IJXRStreamInfo* stream);

private:
    IJXRChanInfo() : IVMSData(JXSR_OBJ_CHANNEL) {}
    QByteArray m_cuid;
    QByteArray m_name;
    IJXRStreamInfo* m_streams[kMaxStreams] = {};
    int m_streamCount = 0;
};

// A record file found on a record server.
class IJXRFileInfoAV : public IVMSData
{
public:
    static IJXRFileInfoAV* CreateObject() { return new IJXRFileInfoAV(); }
    const tag_JXFILEAVINFO& GetInfo() const { return m_info; }
    tag_JXFILEAVINFO& GetInfo() { return m_info; }
    const char* GetFileName() const { return m_name.constData(); }
    // The file's address for the media library
    // ("vmsr://host:port/mode=file&type=rec&filename=NAME/authen=...").
    const char* GetURI() const { return m_uri.constData(); }
    void SetFileName(const QString& name) { m_name = name.toUtf8(); }
    void SetURI(const QByteArray& uri) { m_uri = uri; }
    // The device keeps the file locked (byte 3 of the information record).
    bool GetFileLockStatus() const { return m_info.byte3 != 0; }
    void SetFileLockStatus(bool locked) { m_info.byte3 = locked ? 1 : 0; }

private:
    IJXRFileInfoAV() : IVMSData(JXSR_OBJ_FILE), m_info() {}
    tag_JXFILEAVINFO m_info;
    QByteArray m_name;
    QByteArray m_uri;
};

// A format request: the identifier is the disk number.
class IJXRDiskFormat : public IVMSData
{
public:
    static IJXRDiskFormat* CreateObject() { return new IJXRDiskFormat(); }
    void SetAccess(int access) { m_access = access; }
    int GetAccess() const { return m_access; }

private:
    IJXRDiskFormat() : IVMSData(JXSR_OBJ_DISK_FORMAT) {}
    int m_access = 0;
};
