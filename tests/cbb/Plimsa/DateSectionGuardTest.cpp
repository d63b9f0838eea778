// A click into a date and time field, then typing: the typed digits replace the section under the click.
#include "Plimsa/DateSectionGuard.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The x position of the middle of the character at index in the field's text.
int MiddleOf(const QLineEdit* line, int index)
{
    const QFontMetrics metrics(line->font());
    const QString text = line->text();
    const int before = metrics.horizontalAdvance(text.left(index));
    const int width = metrics.horizontalAdvance(text.mid(index, 1));
    return line->textMargins().left() + 2 + before + width / 2;
}
} // namespace

TEST(DateSectionGuardTest, AClickSelectsTheSectionUnderItAndTypingReplacesIt)
{
    ZODUD::DateSectionGuard::Install();
    struct Case
    {
        int index; // a character of the section clicked
        const char* typed;
        QDateTime expected;
    };
    const QDateTime start(QDate(2024, 3, 5), QTime(7, 8, 9));
    const Case cases[] = {
        {15, "45", QDateTime(QDate(2024, 3, 5), QTime(7, 45, 9))}, // minutes
        {12, "21", QDateTime(QDate(2024, 3, 5), QTime(21, 8, 9))}, // hours
        {9, "17", QDateTime(QDate(2024, 3, 17), QTime(7, 8, 9))},  // day
        {18, "30", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 30))}, // seconds
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* edit = new QDateTimeEdit(&window);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        edit->setDateTime(start);
        edit->resize(240, 30);
        window.resize(260, 50);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* line = edit->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        // a first click gives the field the focus, a second one lands in a field that has it
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier,
                          QPoint(MiddleOf(line, 0), line->height() / 2));
        QTest::qWait(20);
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier,
                          QPoint(MiddleOf(line, c.index), line->height() / 2));
        QTest::qWait(20);
        EXPECT_EQ(line->selectedText().size(), 2) << c.index << " " << line->selectedText().toStdString();
        QTest::keyClicks(line, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->dateTime(), c.expected) << c.index << " " << edit->text().toStdString();
    }
}
