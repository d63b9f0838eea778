/*
 * Cuts texts to a byte budget and tells which names survive as one field of a comma-separated
 * line.
 */
#include "videowall/VideoWall.h"

QString WallWindow::Fit(const QString& text, int bytes)
{
    QString fitted;
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        // a surrogate pair is one character
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const int size = character.toUtf8().size();
        // The first character that does not fit ends the text: eleven 3-byte characters against 31
        // bytes leave ten, 30 bytes.
        if (used + size > bytes)
            break;
        fitted += character;
        used += size;
        i += length - 1;
    }
    return fitted;
}

bool VideoWall::IsStorableName(const QString& name)
{
    return !name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char('\n')) &&
           !name.contains(QLatin1Char('\r'));
}
