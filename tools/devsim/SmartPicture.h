#pragma once

#include <QByteArray>
#include <QRect>

#include <cstdint>
#include <memory>

struct AVFrame;

// The pictures of a smart detection: the channel's test picture at the moment of the detection (the live
// picture with its clock), with the face or the licence plate that was detected drawn on it, and JPEG
// crops of the detected object. Used on the smart generator's thread.
class SmartPicture
{
public:
    // Scenes are drawn at the sub stream's size: enough for the result tiles and dialogs, cheap to encode.
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    SmartPicture();
    ~SmartPicture();
    SmartPicture(const SmartPicture&) = delete;
    SmartPicture& operator=(const SmartPicture&) = delete;

    // The test picture of a channel at a tick, as its main stream shows it.
    void DrawScene(int channel, int64_t tick);
    // A face with the person's number; answers its box in the picture.
    QRect DrawFace(int person);
    // A licence plate with its text (upper case letters, digits, "-" and blanks are drawn); answers its box.
    QRect DrawPlate(const QByteArray& text);

    // The whole picture, or a region of it (cut to the picture, at least 16 x 16), as a JPEG; empty when
    // encoding failed.
    QByteArray Jpeg() const;
    QByteArray Jpeg(const QRect& region) const;

    // The box of a region around a face: half as large again, cut to the picture.
    static QRect Widened(const QRect& box);
    // Picture pixels to normalised coordinates (0-8191) and back.
    static QRect Normalised(const QRect& box);

private:
    struct FrameDeleter
    {
        void operator()(AVFrame* frame) const;
    };
    std::unique_ptr<AVFrame, FrameDeleter> m_frame;
};
