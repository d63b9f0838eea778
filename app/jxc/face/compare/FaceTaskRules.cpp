/*
 * Pure functions over a 32-bit mask in which bit n stands for the face database with id n. They
 * turn a mask into text and into check marks, and the check marks back into the mask that is
 * written; no state is kept between calls.
 */
#include "face/compare/FaceTaskRules.h"

namespace FaceTaskRules {
QString LinkedNames(uint32_t mask, const QMap<int32_t, QString>& names)
{
    QString text;
    for (int32_t id = 0; id < kMaskBits; ++id) {
        if (!(mask & (1U << id)))
            continue;
        const QString name = names.value(id);
        // With bits 0 and 2 set and no name for id 0, the text is still empty at id 2, so the
        // result has no leading separator.
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += name;
    }
    return text;
}

uint32_t WrittenMask(uint32_t original, const QList<int32_t>& shown, const QList<int32_t>& ticked)
{
    // With original 0b1011, shown {0, 1} and ticked {1}, the first loop leaves 0b1000 and the
    // second gives 0b1010; bit 3 was not shown and survives.
    uint32_t mask = original;
    for (const int32_t id : shown) {
        // Shifting a 32-bit value by a negative id or by 32 and more is undefined, so such ids are
        // skipped.
        if (id >= 0 && id < kMaskBits)
            mask &= ~(1U << id);
    }
    for (const int32_t id : ticked) {
        if (id >= 0 && id < kMaskBits)
            mask |= 1U << id;
    }
    return mask;
}

bool Ticked(uint32_t mask, int32_t id)
{
    return id >= 0 && id < kMaskBits && (mask & (1U << id));
}

QString TypeKey(int type)
{
    switch (type) {
    case kMatch:
        return QStringLiteral("K9595_ANPR_Match");
    case kNotMatch:
        return QStringLiteral("K9596_ANPR_NotMatch");
    case kAll:
        return QStringLiteral("K9717_ANPR_All");
    default:
        return QString();
    }
}

int ParentState(int ticked, int children)
{
    // A parent without children counts as unticked; 2 of 3 ticked gives 1 and 3 of 3 gives 2, the
    // numbers of Qt::CheckState.
    if (children <= 0 || ticked <= 0)
        return 0;
    return ticked >= children ? 2 : 1;
}
} // namespace FaceTaskRules
