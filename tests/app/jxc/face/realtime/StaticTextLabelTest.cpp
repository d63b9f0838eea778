// The tiles' text labels paint exactly what a QLabel with the same text, font, alignment, size and style
// paints, for texts seen for the first time and again, cut, centred, too wide for the label, and the cases
// it leaves to QLabel.
#include "face/realtime/StaticTextLabel.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
struct Case
{
    QString text;
    Qt::Alignment align;
    QSize size;
};

// grab() renders the widget without showing it on a screen. The common format makes pixel values
// of both labels comparable.
QImage Painted(QLabel* label)
{
    return label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// "" when both have the same size and pixels, else where they first differ
QString Difference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size");
    // The scan goes on after the first difference, so a failure tells both extent and place: "12
    // pixels from 3,5" means twelve differ and the first in reading order is at x 3, y 5.
    int count = 0;
    QString first;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                if (count++ == 0)
                    first = QStringLiteral("%1,%2").arg(x).arg(y);
            }
        }
    }
    return count == 0 ? QString() : QStringLiteral("%1 pixels from %2").arg(count).arg(first);
}

// Sets up a plain QLabel and the label under test alike, below one parent so that the same style
// sheet reaches both, and takes the QLabel's picture as the truth.
void ExpectSamePixels(const QString& sheet, const QFont& font, const Case& each, bool enabled = true)
{
    QWidget parent;
    parent.setStyleSheet(sheet);
    QLabel plain(&parent);
    StaticTextLabel quick(&parent);
    for (QLabel* label : {&plain, static_cast<QLabel*>(&quick)}) {
        label->setFont(font);
        label->setAlignment(each.align);
        label->setText(each.text);
        label->resize(each.size);
        label->setEnabled(enabled);
    }
    parent.resize(200, 100);
    // The style sheet has to be in force before the first paint, or the colours compared would not
    // be the sheet's.
    parent.ensurePolished();
    const QImage expected = Painted(&plain);
    // Two null images have equal sizes and no pixels, so Difference would report them as equal;
    // this keeps such a pass out.
    ASSERT_FALSE(expected.isNull());
    // twice: the first paint lays the text out, the second takes it from the shared cache
    EXPECT_EQ(Difference(Painted(&quick), expected), QString()) << qPrintable(each.text);
    EXPECT_EQ(Difference(Painted(&quick), expected), QString()) << qPrintable(each.text);
    // Painting, even of a text cut off by a narrow label, must leave the stored text whole.
    EXPECT_EQ(quick.text(), each.text);
}
} // namespace

TEST(StaticTextLabelTest, PaintsAsQLabel)
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    // The last entries are those where a QLabel does more than draw one line: markup, which it
    // recognises as rich text by default, and a line break.
    const QList<Case> cases = {
        {QStringLiteral("Door 1_Gate NVR"), left, QSize(120, 20)},
        {QStringLiteral("13:05:09"), left, QSize(120, 20)},
        {QStringLiteral("Person with a long n\u2026"), left, QSize(90, 20)},
        {QStringLiteral("87.5%"), Qt::AlignCenter, QSize(40, 40)},
        {QStringLiteral("100.0%"), Qt::AlignCenter, QSize(30, 40)},
        {QStringLiteral("A text far wider than its label"), left, QSize(40, 20)},
        {QStringLiteral("Staff"), Qt::AlignRight | Qt::AlignBottom, QSize(80, 30)},
        {QStringLiteral("\u5f20\u4e09 Zhang"), left, QSize(120, 20)},
        {QString(), left, QSize(120, 20)},
        {QStringLiteral("<b>bold</b>"), left, QSize(120, 20)},
        {QStringLiteral("two\nlines"), left, QSize(120, 40)},
    };
    QFont small;
    small.setPointSize(9);
    // Eleven texts run under two sheets and two fonts, 44 pairs of labels in one process. A layout
    // cached for one font or colour and wrongly used for another would show up as differing
    // pixels.
    for (const QString& sheet :
         {QString(), QStringLiteral("QWidget { color: #c8d2dc; background-color: "
                                    "#191a1e; } QLabel { background: transparent; }")}) {
        for (const QFont& font : {QFont(), small}) {
            for (const Case& each : cases)
                ExpectSamePixels(sheet, font, each);
        }
    }
}

// The colour comes from the sheet's disabled rule, so the label has to follow its enabled state
// when it chooses the pen.
TEST(StaticTextLabelTest, DisabledLabelPaintsAsQLabel)
{
    ExpectSamePixels(QStringLiteral("QWidget:disabled { color: #5a5a5a; }"), QFont(),
                     {QStringLiteral("Door 2"), Qt::AlignLeft | Qt::AlignVCenter, QSize(120, 20)}, false);
}

TEST(StaticTextLabelTest, NewFontAfterAPaintPaintsAsQLabel)
{
    QFont large;
    large.setPointSize(16);
    QLabel plain;
    StaticTextLabel quick;
    for (QLabel* label : {&plain, static_cast<QLabel*>(&quick)}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setText(QStringLiteral("Door 3"));
        label->resize(120, 30);
    }
    // This first paint matters: it makes the label lay out its text in the default font, so the
    // paint after setFont fails if that layout is kept.
    EXPECT_EQ(Difference(Painted(&quick), Painted(&plain)), QString());
    plain.setFont(large);
    quick.setFont(large);
    const QImage expected = Painted(&plain);
    EXPECT_EQ(Difference(Painted(&quick), expected), QString());
}
