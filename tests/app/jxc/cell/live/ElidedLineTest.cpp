// A live window's information line cut to its width: the same cut as the font's own eliding of the line as
// the painter draws it (a tab as a space) after every change of text, font or width, in any order.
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
        const QString expected = metrics.elidedText(
            QString(step.text).replace(QLatin1Char('\t'), QLatin1Char(' ')), Qt::ElideRight, step.width);
        EXPECT_EQ(expected, line.Shown(step.text, step.font, step.width))
            << qPrintable(step.text) << " " << step.font.pixelSize() << " " << step.width;
        EXPECT_EQ(metrics.horizontalAdvance(expected), line.ShownWidth());
    }
    // the narrow cut differs from the wide one: the table above changes what is shown
    EXPECT_NE(QFontMetrics(small).elidedText(device, Qt::ElideRight, 90), device);
}

// A line with a tab that fits as it is drawn stays whole, though a tab stop would push it past the width.
TEST(ElidedLineTest, ATabCountsAsTheSpaceItIsDrawnAs)
{
    QFont font;
    font.setPixelSize(12);
    font.setWeight(75);
    const QFontMetrics metrics(font);
    const QString line = QStringLiteral("Device: Yard camera\tChannel: 3,Main stream");
    const QString drawn = QStringLiteral("Device: Yard camera Channel: 3,Main stream");
    const int width = metrics.horizontalAdvance(drawn) + 2;
    ASSERT_NE(metrics.elidedText(line, Qt::ElideRight, width), line) << "the tab stop does not push it over";
    ElidedLine cut;
    EXPECT_EQ(cut.Shown(line, font, width), drawn);
    EXPECT_EQ(cut.ShownWidth(), metrics.horizontalAdvance(drawn));
}
