/*
 * Limits text by its UTF-8 size in bytes, not by its character count: validate refuses text that
 * is too long and fixup shortens it.
 */
#include "Plimsa/Utf8ByteLenValidator.h"

QValidator::State Utf8ByteLenValidator::validate(QString& input, int&) const
{
    return input.toUtf8().size() <= m_max ? Acceptable : Invalid;
}

void Utf8ByteLenValidator::fixup(QString& input) const
{
    // With m_max 4, "a€b" takes 1 + 3 + 1 = 5 bytes, so the "b" goes and 4 bytes remain.
    while (!input.isEmpty() && input.toUtf8().size() > m_max) {
        // drop a whole surrogate pair at once
        const int cut = input.size() >= 2 && input.at(input.size() - 1).isLowSurrogate() ? 2 : 1;
        input.chop(cut);
    }
}
