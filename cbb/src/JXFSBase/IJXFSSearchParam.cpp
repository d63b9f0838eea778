/*
 * Collects the channels and CUIDs to search for. Channels are bits in 64-bit mask words, one set
 * of words per stream type; they can be set singly or a word at a time and read back as a list.
 */
#include "JXFSBase/IJXFSSearchParam.h"

namespace {
constexpr int kErrArgument = -4;
constexpr int kBitsPerWord = 64;
} // namespace

int IJXFSSearchParam::SetMaskWord(int stream, int word, uint64_t mask)
{
    if (stream < 0 || stream >= kStreamTypes || word < 0 || word >= kMaskWords)
        return kErrArgument;
    m_masks[stream][word] = mask;
    return 0;
}

uint64_t IJXFSSearchParam::GetMaskWord(int stream, int word) const
{
    if (stream < 0 || stream >= kStreamTypes || word < 0 || word >= kMaskWords)
        return 0;
    return m_masks[stream][word];
}

int IJXFSSearchParam::AddChannel(int stream, int channel)
{
    if (stream < 0 || stream >= kStreamTypes || channel < 1 || channel > kMaxChannel)
        return kErrArgument;
    const int bit = channel - 1;
    // Channel 1 is bit 0 of word 0, and channel 65 is bit 0 of word 1.
    m_masks[stream][bit / kBitsPerWord] |= uint64_t(1) << (bit % kBitsPerWord);
    return 0;
}

std::vector<int> IJXFSSearchParam::GetChannels(int stream) const
{
    std::vector<int> channels;
    for (int bit = 0; bit < kMaxChannel; ++bit) {
        // GetMaskWord returns 0 for a bad stream, so the list is then empty. Channels come out in
        // ascending order.
        if (GetMaskWord(stream, bit / kBitsPerWord) & (uint64_t(1) << (bit % kBitsPerWord)))
            channels.push_back(bit + 1);
    }
    return channels;
}

void IJXFSSearchParam::AddCUID(const char* cuid)
{
    // Null and empty ids are ignored, and longer ones are cut to kMaxCuidLength.
    if (cuid && *cuid)
        m_cuids.append(QString::fromUtf8(cuid).left(kMaxCuidLength));
}
