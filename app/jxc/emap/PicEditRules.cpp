/*
 * Judges the map dialog's input and shortens long descriptions, without touching widgets or
 * keeping state.
 */
#include "emap/PicEditRules.h"

#include <algorithm>

namespace PicEditRules {
const char* CheckInput(const QString& name, const QString& description, bool adding, bool hasPicture,
                       const QString& path)
{
    if (name.trimmed().isEmpty())
        return "K5219_PleaseInputMapName";
    if (name.toUtf8().size() > kMaxNameBytes)
        return "K5220_NameNoLongerThan32";
    // Bytes are counted here but characters in TrimDescription: 100 characters of three bytes each
    // escape trimming, yet fail here with 300 bytes.
    if (description.toUtf8().size() > kMaxDescriptionBytes)
        return "K5221_DescriptionNoLongerThan256";
    if (adding && (!hasPicture || path.isEmpty()))
        return "K5222_ChooseAValidPicture";
    return "";
}

Trimmed TrimDescription(const QString& text, int cursor)
{
    Trimmed trimmed{text, cursor, false};
    const int surplus = text.size() - kMaxDescriptionChars;
    if (surplus <= 0)
        return trimmed;
    // With 260 characters and the cursor at 10, the surplus is 4: characters 6 to 9 go and the
    // cursor lands on 6. A cursor nearer the start than the surplus is clamped to 0, and the cut
    // begins there.
    const int from = std::max(0, cursor - surplus);
    trimmed.text = text.left(from) + text.mid(from + surplus);
    trimmed.cursor = from;
    trimmed.changed = true;
    return trimmed;
}
} // namespace PicEditRules
