#pragma once

#include <QByteArray>

// Every face picture the device gives carries the person it shows in a JPEG comment segment
// ("devsim-person=P") right after the start of the picture (or its JFIF header). The device knows a face
// in a picture it is given back (a search sample, a database picture) by that mark alone.
namespace FacePersonMark {
constexpr int kPersons = 8;

QByteArray Marked(QByteArray jpeg, int person);
// The person 1-8 a picture shows; 0 for a picture without the mark.
int PersonOf(const QByteArray& jpeg);
} // namespace FacePersonMark
