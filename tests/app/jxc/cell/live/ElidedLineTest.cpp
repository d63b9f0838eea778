// A live window's information line cut to its width: the same cut as the font's own eliding after every
// change of text, font or width, in any order.
#include "cell/live/ElidedLine.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

TEST(ElidedLineTest, FollowsTextFontAndWidth)
{
    QFont small;
    small.setPixelSize(12);
    small.setWeight(75);
    QFont large = small;
    large.setPixelSize(20);
    const QString device = QStringLiteral("Device: 1042\tChannel: 3,Main stream");
    const QString lost = QStringLiteral("Video lost");
    const struct
    {
        QString text;
        QFont font;
        int width;
    } steps[] = {
        {device, small, 400}, {device, small, 400},    {device, small, 90}, {device, large, 90},
        {lost, large, 90},    {lost, large, 20},       {lost, small, 20},   {device, small, 400},
        {device, small, 0},   {QString(), small, 400},
    };
    ElidedLine line;
    for (const auto& step : steps) {
        const QFontMetrics metrics(step.font);
        const QString expected = metrics.elidedText(step.text, Qt::ElideRight, step.width);
        EXPECT_EQ(expected, line.Shown(step.text, step.font, step.width))
            << qPrintable(step.text) << " " << step.font.pixelSize() << " " << step.width;
        EXPECT_EQ(metrics.horizontalAdvance(expected), line.ShownWidth());
    }
    // the narrow cut differs from the wide one: the table above changes what is shown
    EXPECT_NE(QFontMetrics(small).elidedText(device, Qt::ElideRight, 90), device);
}
