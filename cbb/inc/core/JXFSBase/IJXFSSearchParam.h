#pragma once

#include "JXBase/CJXTime.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// What a record or picture search asks for: media type, record kinds, stream, channels, period and, for
// record servers, channel identifiers. Channel masks are kept per stream type (0 main, 1 sub) as four
// 64-bit words: channels 1-64, 65-128, 129-192, 193-256 (bit n of a word is the (n + 1)-th of its range).
class IJXFSSearchParam
{
public:
    static constexpr int kStreamTypes = 2;
    static constexpr int kMaskWords = 4;
    static constexpr int kMaxChannel = 256;
    static constexpr int kMaxCuidLength = 19;
    static constexpr int kAllRecordTypes = 0xFFFF;

    explicit IJXFSSearchParam(int kind = 1) : m_kind(kind) {}

    int GetKind() const { return m_kind; }
    void SetMediaType(int media) { m_media = media; }
    int GetMediaType() const { return m_media; }
    // Bits of record kinds (0xFFFF: every kind): 0x1 regular, 0x2 alarm, 0x4 motion, 0x8 smart.
    void SetRecordType(int types) { m_recordTypes = types; }
    int GetRecordType() const { return m_recordTypes; }
    void SetStreamType(int stream) { m_stream = stream; }
    int GetStreamType() const { return m_stream; }

    // Words 0-3 of a stream type's mask; -4 for a stream type other than 0 or 1.
    int SetChannelMask(int stream, uint64_t mask) { return SetMaskWord(stream, 0, mask); }
    int SetChannelMaskEx128(int stream, uint64_t mask) { return SetMaskWord(stream, 1, mask); }
    int SetChannelMaskEx192(int stream, uint64_t mask) { return SetMaskWord(stream, 2, mask); }
    int SetChannelMaskEx256(int stream, uint64_t mask) { return SetMaskWord(stream, 3, mask); }
    uint64_t GetMaskWord(int stream, int word) const;
    // Sets the bit of one channel (from 1) in the stream type's mask; -4 beyond channel 256.
    int AddChannel(int stream, int channel);
    // The channels (from 1) whose bits are set in the stream type's mask, in order.
    std::vector<int> GetChannels(int stream) const;

    void SetTimeS(const CJXTime& time) { m_begin = time; }
    void SetTimeE(const CJXTime& time) { m_end = time; }
    const CJXTime& GetTimeS() const { return m_begin; }
    const CJXTime& GetTimeE() const { return m_end; }

    // A channel identifier on a record server, cut to 19 characters.
    void AddCUID(const char* cuid);
    const QStringList& GetCUIDs() const { return m_cuids; }

    // Back to a new parameter of its kind: every field at its start value.
    void Clear() { *this = IJXFSSearchParam(m_kind); }

private:
    int SetMaskWord(int stream, int word, uint64_t mask);

    int m_kind;
    int m_media = 1;
    int m_recordTypes = kAllRecordTypes;
    int m_stream = 0;
    uint64_t m_masks[kStreamTypes][kMaskWords] = {};
    CJXTime m_begin;
    CJXTime m_end;
    QStringList m_cuids;
};
