#pragma once

#include <QString>

#include <cstdint>

// The texts of a download row's status line.
namespace DownloadRowText {

// The bit rate the window passes for picture tasks: an empty status line.
constexpr unsigned kNoSpeed = 0xFFFFFFFFu;

// "%.2f" with "MB/s" (2^20 bytes/s), "KB/s", "B/s" or "b/s".
QString Speed(unsigned bitsPerSecond);
// "%.2f" with "MB", "KB" or "B" (bytes, as a person reads them).
QString Size(uint64_t bytes);
// The time left with its translated unit.
QString TimeLeft(uint64_t seconds);
// "code, reason".
QString DownloadErrorText(int code);
// The status line of a row in the given state (see DownloadTaskState); keepText: the line stays as it was
// (a finished row).
QString StatusLine(int state, int errorCode, unsigned bitsPerSecond, uint64_t downloaded, uint64_t total,
                   uint64_t secondsLeft, bool* keepText);

} // namespace DownloadRowText
