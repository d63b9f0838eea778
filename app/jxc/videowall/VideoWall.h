#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Split modes of a wall window (the decoder's preview modes).
enum WallPreviewMode {
    kWallModeOne = 0,
    kWallModeFour = 1,
    kWallModeNine = 2,
    kWallModeSixteen = 3,
    kWallModeEight = 4
};

// One decoder output placed in a cell of a video wall. Text fields keep the sizes the wall file and the
// decoder give them: a name of at most 31 bytes and a display text of at most 15 bytes of UTF-8.
struct WallWindow
{
    static constexpr int kNameBytes = 31;
    static constexpr int kDisplayBytes = 15;

    uint32_t deviceId = 0;
    uint32_t channelIndex = 0;
    QString name;
    int32_t outputId = 0;
    // The decoder's wall window this output drives (from the decoder's wall configuration).
    int32_t wallWindowId = 0;
    // 1-based cell of the wall, left to right, top to bottom.
    int32_t cellNumber = 0;
    QString displayText;
    int32_t previewMode = kWallModeOne;

    // Cuts a text to whole UTF-8 characters within a byte count.
    static QString Fit(const QString& text, int bytes);
    void SetName(const QString& text) { name = Fit(text, kNameBytes); }
    void SetDisplayText(const QString& text) { displayText = Fit(text, kDisplayBytes); }
};

// A video wall of the client: columns x rows cells fed by decoder outputs. Walls live only in the client's
// wall file; the video wall page owns them.
struct VideoWall
{
    static constexpr int kMinSide = 1;
    static constexpr int kMaxSide = 9;

    uint32_t id = 0;
    QString name;
    int32_t columns = 0;
    int32_t rows = 0;
    // One slot per window; a slot is empty only when the file held fewer windows than it said.
    std::vector<std::unique_ptr<WallWindow>> windows;

    uint32_t WindowCount() const { return static_cast<uint32_t>(windows.size()); }
    static QString DefaultName(uint32_t id) { return QStringLiteral("Video Wall %1").arg(id); }
    // Whether a name can be kept in the wall file: no field separator and no line break.
    static bool IsStorableName(const QString& name);
};
