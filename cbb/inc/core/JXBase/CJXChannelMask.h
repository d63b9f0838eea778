#pragma once

#include <cstdint>
#include <vector>

// A set of channels as a bit mask: bit n is the channel with index n + 1. Word w holds bits 64w..64w+63,
// the layout of the 64-bit channel words of the search parameters.
class CJXChannelMask
{
public:
    explicit CJXChannelMask(int bitCount = 0);

    int GetBitCount() const { return m_bitCount; }
    // Grows or shrinks the mask; new bits are clear.
    void Resize(int bitCount);
    // bit -1 sets or clears every bit. kJXErrParam for a bit outside the mask.
    int Set(int bit, bool on);
    bool Get(int bit) const;
    void Clear() { Set(-1, false); }
    int Count() const;
    bool IsEmpty() const { return Count() == 0; }
    // Word w of the mask (0 beyond its end).
    uint64_t GetWord(int word) const;
    int GetWordCount() const { return static_cast<int>(m_words.size()); }

    bool operator==(const CJXChannelMask& other) const
    {
        return m_bitCount == other.m_bitCount && m_words == other.m_words;
    }

private:
    void TrimLastWord();

    int m_bitCount = 0;
    std::vector<uint64_t> m_words;
};

// The C-style calls of the search parameters: a mask of n bits, all clear; free it with JXMASK_Free.
CJXChannelMask* JXMASK_Alloc(int bitCount);
// bit -1 addresses every bit; value 0 clears, anything else sets. kJXOk or kJXErrParam.
int JXMASK_Set(CJXChannelMask* mask, int bit, int value);
int JXMASK_Get(const CJXChannelMask* mask, int bit);
void JXMASK_Free(CJXChannelMask* mask);
