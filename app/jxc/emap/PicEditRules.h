#pragma once

#include <QString>

// Checks of the map dialog, in the order they run; the first failure is the text key to notify.
namespace PicEditRules {
constexpr int kMaxNameBytes = 32;
constexpr int kMaxDescriptionBytes = 256;
constexpr int kMaxDescriptionChars = 256;

// Empty when the input passes; otherwise the text key of the failure. adding: the picture is checked too.
const char* CheckInput(const QString& name, const QString& description, bool adding, bool hasPicture,
                       const QString& path);

// A description longer than 256 characters loses the surplus that ends at the cursor: the text and the
// cursor afterwards.
struct Trimmed
{
    QString text;
    int cursor = 0;
    bool changed = false;
};
Trimmed TrimDescription(const QString& text, int cursor);
} // namespace PicEditRules
