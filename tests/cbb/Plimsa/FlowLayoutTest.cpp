// The flow layout wraps fixed-size tiles at its width and its height follows; clearAll takes every tile
// out. The byte-length validator counts UTF-8 bytes, not characters, and cuts a paste at a character.
#include "Plimsa/FlowLayout.h"
#include "Plimsa/Utf8ByteLenValidator.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(FlowLayoutTest, TilesWrapAtTheWidthAndClearAllTakesThemOut)
{
    QWidget host;
    auto* flow = new FlowLayout(&host, 3, 3, 3);
    QList<QPointer<QWidget>> tiles;
    for (int i = 0; i < 5; ++i) {
        auto* tile = new QWidget(&host);
        tile->setFixedSize(100, 50);
        flow->addWidget(tile);
        tiles.append(tile);
    }
    // 3 + 100 + 3 + 100 + 3 + 100 + 3 = 312: three a row
    host.resize(320, 400);
    host.show();
    flow->setGeometry(host.rect());
    EXPECT_EQ(tiles[2]->geometry().topLeft(), QPoint(209, 3));
    EXPECT_EQ(tiles[3]->geometry().topLeft(), QPoint(3, 56));
    EXPECT_EQ(flow->heightForWidth(320), 3 + 50 + 3 + 50 + 3);
    EXPECT_EQ(flow->heightForWidth(520), 3 + 50 + 3) << "all five in one row";

    flow->clearAll();
    EXPECT_EQ(flow->count(), 0);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tiles[0].isNull());
}

TEST(Utf8ByteLenValidatorTest, CountsBytesAndCutsAtACharacter)
{
    Utf8ByteLenValidator validator(6);
    const QString wide(QChar(0x4EAC)); // three bytes
    const struct
    {
        QString text;
        QValidator::State state;
    } cases[] = {{QStringLiteral("ABCDEF"), QValidator::Acceptable},
                 {QStringLiteral("ABCDEFG"), QValidator::Invalid},
                 {wide + wide, QValidator::Acceptable},
                 {wide + wide + QStringLiteral("A"), QValidator::Invalid}};
    for (const auto& c : cases) {
        QString text = c.text;
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos), c.state) << c.text.toStdString();
    }
    QString pasted = QStringLiteral("AB") + wide + wide;
    validator.fixup(pasted);
    EXPECT_EQ(pasted, QStringLiteral("AB") + wide);
}
