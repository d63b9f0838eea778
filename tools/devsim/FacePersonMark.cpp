#include "FacePersonMark.h"

namespace FacePersonMark {
namespace {
constexpr char kMark[] = "devsim-person=";
// the mark sits in the first segments, never in the picture data
constexpr int kMarkWithin = 64;
} // namespace

QByteArray Marked(QByteArray jpeg, int person)
{
    if (jpeg.size() < 4)
        return jpeg;
    int at = 2;
    if (static_cast<uchar>(jpeg[2]) == 0xFF && static_cast<uchar>(jpeg[3]) == 0xE0)
        at += 2 + ((static_cast<uchar>(jpeg[4]) << 8) | static_cast<uchar>(jpeg[5]));
    const QByteArray text = QByteArray(kMark) + QByteArray::number(person);
    const int length = text.size() + 2;
    QByteArray segment("\xFF\xFE", 2);
    segment.append(static_cast<char>(length >> 8)).append(static_cast<char>(length & 0xFF)).append(text);
    jpeg.insert(at, segment);
    return jpeg;
}

int PersonOf(const QByteArray& jpeg)
{
    const int at = jpeg.indexOf(kMark);
    if (at < 0 || at > kMarkWithin)
        return 0;
    const int person = jpeg.mid(at + static_cast<int>(qstrlen(kMark)), 1).toInt();
    return person >= 1 && person <= kPersons ? person : 0;
}
} // namespace FacePersonMark
