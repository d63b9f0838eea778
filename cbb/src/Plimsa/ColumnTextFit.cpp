#include "Plimsa/ColumnTextFit.h"

#include <QHash>
#include <QSet>

QString ColumnTextFit::Shown(const QString& text, Qt::TextElideMode mode, const QFontMetrics& metrics,
                             int room)
{
    if (mode == Qt::ElideNone || !IsCut(text, metrics, room))
        return text;
    return metrics.elidedText(text, mode, qMax(room, 0));
}

bool ColumnTextFit::IsCut(const QString& text, const QFontMetrics& metrics, int room)
{
    return metrics.horizontalAdvance(text) > room;
}

QStringList ColumnTextFit::Alike(const QStringList& texts, Qt::TextElideMode mode,
                                 const QFontMetrics& metrics, int room)
{
    QHash<QString, QString> firstByShown;
    QSet<QString> alike;
    for (const QString& text : texts) {
        const QString shown = Shown(text, mode, metrics, room);
        const auto it = firstByShown.constFind(shown);
        if (it == firstByShown.constEnd()) {
            firstByShown.insert(shown, text);
        } else if (*it != text) {
            alike.insert(*it);
            alike.insert(text);
        }
    }
    QStringList list(alike.begin(), alike.end());
    list.sort();
    return list;
}

Qt::TextElideMode ColumnTextFit::ChooseMode(const QStringList& texts, const QFontMetrics& metrics, int room)
{
    Qt::TextElideMode best = Qt::ElideRight;
    int fewest = -1;
    for (Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideMiddle, Qt::ElideLeft}) {
        const int alike = Alike(texts, mode, metrics, room).size();
        if (alike == 0)
            return mode;
        if (fewest < 0 || alike < fewest) {
            fewest = alike;
            best = mode;
        }
    }
    return best;
}
