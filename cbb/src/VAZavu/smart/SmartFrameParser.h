#pragma once

#include "JXBase/RefPtr.h"
#include "VAZavu/IJXSmartFrame.h"

#include <QByteArray>

#include <vector>

// Cuts a smart metadata stream into frames: "WSMF <json bytes> <picture bytes>\r\n", the JSON document,
// then the pictures. Frames over the limits or malformed end the stream (Failed). Texts of the document
// land in fixed fields, cut at a character boundary; a picture placed outside the section is left out.
class SmartFrameParser
{
public:
    static constexpr int kMaxHeaderBytes = 64;
    static constexpr int kMaxJsonBytes = 256 * 1024;
    static constexpr int kMaxPictureBytes = 4 * 1024 * 1024;
    static constexpr int kMaxObjects = 256;
    static constexpr int kMaxTrackPoints = 64;

    // Takes more bytes; complete frames are appended to frames. False once the stream is malformed.
    bool Feed(const QByteArray& data, std::vector<RefPtr<IJXSmartFrame>>& frames);
    bool Failed() const { return m_failed; }

    // One frame's JSON document with its picture section; null when it is not a smart frame. A document
    // that places no picture takes the whole section as the scene.
    static RefPtr<IJXSmartFrame> ParseFrame(const QByteArray& json,
                                            const QByteArray& pictures = QByteArray());

private:
    QByteArray m_buffer;
    bool m_failed = false;
};
