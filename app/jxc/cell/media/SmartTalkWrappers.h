#pragma once

#include "cell/media/MediaLocators.h"

#include "VAZavu/VAZavuSmart.h"

// The cells' way to the media library's smart metadata streams and two-way talk (see PlayerWrappers.h).

// -4 for an empty address, -12 when the library makes no stream; else the stream is attached to the
// request's observer and started: 0, or the start's failure with the stream stopped and the handle null.
int StartSmartStream(VAZAVUSMART* stream, const SmartStreamRequest& request);
// Stops and deletes the stream; the handle is null afterwards. Always 0.
int StopSmartStream(VAZAVUSMART* stream);
// The library's answers, unchanged.
int SmartStreamAttach(VAZAVUSMART stream, IJXCallback* observer, JXStreamFunc function);
int SmartStreamDetach(VAZAVUSMART stream, IJXCallback* observer, JXStreamFunc function);

// The library's answers, unchanged.
int TalkStart(const QByteArray& address, const char* key1, const char* key2, const char* key3);
int TalkStop(const QByteArray& address);
