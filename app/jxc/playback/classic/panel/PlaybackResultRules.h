#pragma once

#include <QString>

#include <cstdint>

// Texts of the record table's columns.
namespace PlaybackResultRules {

// "  1.000KB": the value with three decimals and its unit, padded to line up for reading and sorting.
QString SizeText(uint32_t bytes);
// "1920X1080", "N/A" without a size.
QString ResolutionText(int width, int height);
// "H264", "H265+/PCMU", "N/A".
QString EncodingText(int videoCodec, int audioCodec);
// The translation key of a record type, or "--".
QString RecordTypeKey(int type);

} // namespace PlaybackResultRules
