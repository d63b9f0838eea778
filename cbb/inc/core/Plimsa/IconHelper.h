#pragma once

#include <QChar>
#include <QFont>

class QAbstractButton;
class QLabel;

namespace ZODUD {
// Glyphs of the library's icon font (the system's FontAwesome, from the Debian package fonts-font-awesome)
// put on buttons and labels as their text.
class IconHelper
{
public:
    static constexpr const char* kFamily = "FontAwesome";
    static constexpr ushort kArrowLeft = 0xF060;
    static constexpr ushort kArrowRight = 0xF061;

    // The icon font at that point size.
    static QFont IconFont(int pointSize);
    // The widget shows the glyph in the icon font at that point size.
    static void SetIcon(QAbstractButton* button, QChar glyph, int pointSize);
    static void SetIcon(QLabel* label, QChar glyph, int pointSize);
};
} // namespace ZODUD
