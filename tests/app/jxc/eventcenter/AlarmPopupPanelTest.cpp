// The alarm pop-up's video panel: each cell names its channel, as plain text, and the cells take no drops.
#include "eventcenter/popup/AlarmPopupPanel.h"

#include "cell/panel/Cell.h"

#include "support/TempDataDir.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(AlarmPopupPanel, CellsNameTheirChannelInPlainTextAndTakeNoDrops)
{
    TempDataDir dir;
    // The host lives on the stack and owns the panel, so the panel needs no delete of its own.
    QWidget host;
    host.resize(640, 480);
    auto* panel = new AlarmPopupPanel(&host);
    panel->resize(640, 480);
    panel->SetGridLayout(2, 2);
    host.show();
    // A widget counts as visible only when its ancestors are shown, so the visibility checks on
    // the name label below need the host on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    // A QLabel left to detect its format would render this markup, so both the literal text and
    // the plain format are checked.
    const QString hostile = QStringLiteral("<b>Gate</b> <img src=/etc/hostname>");
    panel->SetCellName(2, hostile);
    Cell* cell = panel->GetCellByIndex(2);
    ASSERT_NE(cell, nullptr);
    auto* name = cell->findChild<QLabel*>(QStringLiteral("nameItem"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), hostile);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(hostile)) << "the name is not cut";
    EXPECT_EQ(panel->CellName(2), hostile);
    panel->SetCellName(2, QString());
    EXPECT_FALSE(name->isVisible());
    // Index 9 lies outside the two-by-two grid, whose cells are 0 to 3.
    panel->SetCellName(9, QString());
    EXPECT_EQ(panel->GetCellByIndex(9), nullptr) << "clearing makes no cell";

    // An exchange by drag would leave the pop-up's timers on the wrong cells: no drop is taken.
    EXPECT_FALSE(panel->IsDropEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(panel->GetCellByIndex(i, true)->acceptDrops()) << i;
    // The spies are attached before the drop is sent, as they record only signals emitted after
    // that.
    QSignalSpy exchanged(panel, &CellPanel::sigCellExchanged);
    QSignalSpy dropped(panel, &CellPanel::sigDataDropped);
    QMimeData mime;
    mime.setText(QStringLiteral("{\"srcType\":1}"));
    // The event merely points at the mime data, which must outlive it; sendEvent returns after
    // handling, so the counts can be read at once.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel->GetCellByIndex(1), &drop);
    EXPECT_EQ(exchanged.count(), 0);
    EXPECT_EQ(dropped.count(), 0);
}
