/*
 * Keeps a set of bits packed into 64-bit words, with plain functions around it that accept a null
 * mask. Bits past m_bitCount in the last word are kept at zero, which lets Count and GetWord use
 * whole words without masking.
 */
#include "JXBase/CJXChannelMask.h"

#include "JXBase/JXBaseError.h"

#include <bitset>

namespace {
constexpr int kWordBits = 64;
constexpr int kMaxBits = 1 << 20;

// Rounds up: 64 bits take one word, 65 take two, 0 take none.
size_t WordsFor(int bits)
{
    return static_cast<size_t>((bits + kWordBits - 1) / kWordBits);
}
} // namespace

CJXChannelMask::CJXChannelMask(int bitCount)
{
    Resize(bitCount);
}

void CJXChannelMask::Resize(int bitCount)
{
    m_bitCount = bitCount < 0 ? 0 : (bitCount > kMaxBits ? kMaxBits : bitCount);
    m_words.resize(WordsFor(m_bitCount), 0);
    // After shrinking, the last word may still hold bits beyond the new size; they would be
    // counted and would reappear on growth.
    TrimLastWord();
}

void CJXChannelMask::TrimLastWord()
{
    // With 70 bits, 6 are used in the last word and the mask is 0x3F. A remainder of 0 means a
    // full word and must be skipped, since its mask would be 0 and wipe it.
    const int used = m_bitCount % kWordBits;
    if (used && !m_words.empty())
        m_words.back() &= (uint64_t{1} << used) - 1;
}

int CJXChannelMask::Set(int bit, bool on)
{
    // Bit -1 stands for the whole mask.
    if (bit == -1) {
        for (uint64_t& word : m_words)
            word = on ? ~uint64_t{0} : 0;
        TrimLastWord();
        return kJXOk;
    }
    if (bit < 0 || bit >= m_bitCount)
        return kJXErrParam;
    const uint64_t flag = uint64_t{1} << (bit % kWordBits);
    uint64_t& word = m_words[static_cast<size_t>(bit / kWordBits)];
    word = on ? (word | flag) : (word & ~flag);
    return kJXOk;
}

bool CJXChannelMask::Get(int bit) const
{
    if (bit < 0 || bit >= m_bitCount)
        return false;
    return (m_words[static_cast<size_t>(bit / kWordBits)] >> (bit % kWordBits)) & 1;
}

int CJXChannelMask::Count() const
{
    int count = 0;
    for (uint64_t word : m_words)
        count += static_cast<int>(std::bitset<kWordBits>(word).count());
    return count;
}

uint64_t CJXChannelMask::GetWord(int word) const
{
    if (word < 0 || word >= GetWordCount())
        return 0;
    return m_words[static_cast<size_t>(word)];
}

// Refuses sizes that the constructor would clamp. The caller frees the result with JXMASK_Free.
CJXChannelMask* JXMASK_Alloc(int bitCount)
{
    if (bitCount <= 0 || bitCount > kMaxBits)
        return nullptr;
    return new CJXChannelMask(bitCount);
}

int JXMASK_Set(CJXChannelMask* mask, int bit, int value)
{
    return mask ? mask->Set(bit, value != 0) : kJXErrParam;
}

int JXMASK_Get(const CJXChannelMask* mask, int bit)
{
    return mask && mask->Get(bit) ? 1 : 0;
}

void JXMASK_Free(CJXChannelMask* mask)
{
    delete mask;
}
