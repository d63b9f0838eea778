// Names from devices shown in tool tips: what the tool tip shows is the name as it stands, never markup.
#include "base/PlainToolTip.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {
// The text a tool tip shows for a given tool tip string, the way QToolTip decides between plain and rich
// text.
QString Shown(const QString& toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}
} // namespace

TEST(PlainToolTipTest, ShowsNamesAsTheyStand)
{
    const QString names[] = {
        QStringLiteral("Channel 01"),
        QStringLiteral("<b>Gate</b>"),
        QStringLiteral("<img src=\"/etc/hosts\">Yard"),
        QStringLiteral("Lobby &amp; hall <i>"),
        QStringLiteral("<p>two  spaces</p>"),
        QStringLiteral("<table><tr><td>x</td></tr></table>"),
        QStringLiteral("R&D <office>"),
    };
    for (const QString& name : names)
        EXPECT_EQ(Shown(PlainToolTip(name)), name) << name.toStdString();
    // markup in the raw name is what would otherwise show
    EXPECT_NE(Shown(QStringLiteral("<b>Gate</b>")), QStringLiteral("<b>Gate</b>"));
}

TEST(PlainToolTipTest, LeavesPlainTextAlone)
{
    for (const QString& plain : {QStringLiteral("Camera 3"), QStringLiteral("a < b"), QString()})
        EXPECT_EQ(PlainToolTip(plain), plain);
}
