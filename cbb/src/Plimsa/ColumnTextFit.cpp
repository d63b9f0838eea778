/*
 * Finds a way to shorten a column's texts to a pixel width so that different texts still look
 * different. Choose tries one cut after another over the whole list, Alike draws every text with
 * that cut through Shown and collects those that end up looking the same, and the first cut
 * without such clashes wins. Nothing is stored between calls, so the result depends only on the
 * texts, the font metrics and the room passed in.
 */
#include "Plimsa/ColumnTextFit.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace {
const QChar kEllipsis(0x2026);

// The text's start that fits before "..." and its last characters within room; empty when they do not.
QString KeepEnd(const QString& text, int end, const QFontMetrics& metrics, int room)
{
    int from = qMax(0, text.size() - end);
    // A tail starting on a low surrogate would split a character in two, so it takes one more unit
    // and keeps the pair whole.
    if (from > 0 && text.at(from).isLowSurrogate())
        --from;
    const QString tail = QString(kEllipsis) + text.mid(from);
    if (metrics.horizontalAdvance(tail) > room)
        return QString();
    // The start grows by whole characters while start, ellipsis and tail fit together. With
    // "Camera-0012" and end 2 the tail is "…12", and up to nine leading characters may be put
    // before it.
    int kept = 0;
    while (kept < from) {
        const int next = kept + (text.at(kept).isHighSurrogate() && kept + 1 < from ? 2 : 1);
        if (metrics.horizontalAdvance(text.left(next) + tail) > room)
            break;
        kept = next;
    }
    return text.left(kept) + tail;
}
} // namespace

ColumnTextFit::Cut ColumnTextFit::FromMode(Qt::TextElideMode mode)
{
    switch (mode) {
    case Qt::ElideLeft:
        return Cut{Cut::Left, 0};
    case Qt::ElideMiddle:
        return Cut{Cut::Middle, 0};
    default:
        return Cut{Cut::Right, 0};
    }
}

QString ColumnTextFit::Shown(const QString& text, Cut cut, const QFontMetrics& metrics, int room)
{
    if (!IsCut(text, metrics, room))
        return text;
    room = qMax(room, 0);
    switch (cut.kind) {
    case Cut::Right:
        return metrics.elidedText(text, Qt::ElideRight, room);
    case Cut::Middle:
        return metrics.elidedText(text, Qt::ElideMiddle, room);
    case Cut::Left:
        return metrics.elidedText(text, Qt::ElideLeft, room);
    case Cut::KeepEnd: {
        const QString shown = KeepEnd(text, cut.end, metrics, room);
        // A successful KeepEnd holds at least the ellipsis, so an empty result can only mean that
        // the tail alone was too wide.
        return shown.isEmpty() ? metrics.elidedText(text, Qt::ElideLeft, room) : shown;
    }
    }
    return text;
}

bool ColumnTextFit::IsCut(const QString& text, const QFontMetrics& metrics, int room)
{
    return metrics.horizontalAdvance(text) > room;
}

QStringList ColumnTextFit::Alike(const QStringList& texts, Cut cut, const QFontMetrics& metrics, int room)
{
    QHash<QString, QString> firstByShown;
    QSet<QString> alike;
    for (const QString& text : texts) {
        const QString shown = Shown(text, cut, metrics, room);
        const auto it = firstByShown.constFind(shown);
        if (it == firstByShown.constEnd()) {
            firstByShown.insert(shown, text);
        } else if (*it != text) {
            // Equal texts are no clash; only different texts with the same shown form count. The
            // set absorbs the first text when a third one clashes with it.
            alike.insert(*it);
            alike.insert(text);
        }
    }
    QStringList list(alike.begin(), alike.end());
    list.sort();
    return list;
}

ColumnTextFit::Cut ColumnTextFit::Choose(const QStringList& texts, const QFontMetrics& metrics, int room)
{
    int longest = 0;
    for (const QString& text : texts)
        longest = qMax(longest, text.size());
    std::vector<Cut> cuts = {Cut{Cut::Right, 0}, Cut{Cut::Middle, 0}, Cut{Cut::Left, 0}};
    // These cuts come last, shortest tail first, so a plain elision is preferred whenever it does
    // as well.
    for (int end = 1; end < longest; ++end)
        cuts.push_back(Cut{Cut::KeepEnd, end});
    Cut best = cuts.front();
    int fewest = -1;
    for (const Cut& cut : cuts) {
        const int alike = Alike(texts, cut, metrics, room).size();
        if (alike == 0)
            return cut;
        // The strict comparison leaves a tie with the earlier cut. An empty list has no clashes
        // and gets the right cut.
        if (fewest < 0 || alike < fewest) {
            fewest = alike;
            best = cut;
        }
    }
    return best;
}
