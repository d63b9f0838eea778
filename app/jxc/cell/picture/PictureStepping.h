#pragma once

#include <QString>
#include <QVector>

class CJXFileDesc;
class CJXFileDescList;

// Stepping through the pictures of a picture search: the file lists are one ordered sequence (list 0 in its
// own order, then list 1, ...; empty lists skipped), without wrapping around. Answers 0 with the chosen list
// and picture, -11 when there is none in that direction (or the current picture is in no list), -4 for a list
// index beyond the lists.
namespace PictureStepping {

struct Choice
{
    int list = -1;
    const CJXFileDesc* picture = nullptr;
};

constexpr int kNone = -11;
constexpr int kBadIndex = -4;

int First(const QVector<CJXFileDescList*>& lists, Choice* out);
// The pictures after and before the one whose address is current (its first place, from list 0 on).
int Next(const QVector<CJXFileDescList*>& lists, const QString& current, Choice* out);
int Prev(const QVector<CJXFileDescList*>& lists, const QString& current, Choice* out);
// The first picture of list index with that address.
int Pick(const QVector<CJXFileDescList*>& lists, int index, const QString& uri, Choice* out);

} // namespace PictureStepping
