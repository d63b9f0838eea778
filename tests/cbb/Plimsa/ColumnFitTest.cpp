// Columns narrower than their texts: where the rule cuts a column's texts, that the view paints them cut
// exactly so in the room the rule reckons with (plain style and with item padding from a style sheet), and
// the whole text of a cut cell as a tool tip when the mouse rests on it.
#include "Plimsa/ColumnElision.h"
#include "Plimsa/ColumnTextFit.h"
#include "Plimsa/VMSDelegate.h"

#include "support/PaintedTexts.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

namespace {
constexpr int kWaitMs = 5000;

int Advance(const QFontMetrics& metrics, const QString& text)
{
    return metrics.horizontalAdvance(text);
}

QLabel* ShownToolTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel*>(widget);
    }
    return nullptr;
}

// A table of one row whose cells hold the texts.
std::unique_ptr<QTableView> OneRowTable(const QStringList& texts, QStandardItemModel* model)
{
    model->setColumnCount(texts.size());
    QList<QStandardItem*> row;
    for (const QString& text : texts)
        row.append(new QStandardItem(text));
    model->appendRow(row);
    auto table = std::make_unique<QTableView>();
    table->setModel(model);
    table->horizontalHeader()->setStretchLastSection(false);
    table->resize(700, 150);
    return table;
}

// The mouse comes to rest on a point of the view's cells and the view gets the tool-tip event the
// application sends after the rest: the text of the tool tip then shown, or an empty text.
QString RestOn(QAbstractItemView* view, const QPoint& at)
{
    QTest::mouseMove(view->viewport(), at - QPoint(3, 0));
    QTest::mouseMove(view->viewport(), at);
    QHelpEvent rest(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &rest);
    const QLabel* tip = ShownToolTip();
    return tip ? tip->text() : QString();
}

void HideToolTip()
{
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return ShownToolTip() == nullptr; }, kWaitMs));
}
} // namespace

TEST(ColumnTextFitTest, AColumnIsCutWhereItsTextsDifferLeast)
{
    using Cut = ColumnTextFit::Cut;
    const QFontMetrics metrics(QApplication::font());
    const QString ellipsis(QChar(0x2026));
    const QStringList states = {QStringLiteral("Modeling success"), QStringLiteral("Modeling failed"),
                                QStringLiteral("Not modeled")};
    const QStringList names = {QStringLiteral("North gate camera"), QStringLiteral("South gate camera")};
    const QStringList kinds = {QStringLiteral("North gate camera"), QStringLiteral("South gate camera"),
                               QStringLiteral("North gate lamp")};
    const QStringList gates = {QStringLiteral("Entrance of the yard 1 by the north wall"),
                               QStringLiteral("Entrance of the yard 2 by the north wall")};
    const QStringList codecs = {QStringLiteral("H264+/PCMA"), QStringLiteral("H264+/PCMU"),
                                QStringLiteral("H265+/PCMA"), QStringLiteral("H265+/PCMU")};
    const struct
    {
        const char* name;
        QStringList texts;
        int room;
        Cut cut;
    } cases[] = {
        {"texts that differ early", names, Advance(metrics, QStringLiteral("North ga")), Cut{Cut::Right, 0}},
        {"texts that differ at both ends", kinds, Advance(metrics, QStringLiteral("North gat")),
         Cut{Cut::Middle, 0}},
        {"texts that differ near their end", gates,
         Advance(metrics, ellipsis + QStringLiteral("1 by the north wall")) + 1, Cut{Cut::Left, 0}},
        {"texts that differ at their end and inside", codecs,
         Advance(metrics, QStringLiteral("H264+") + ellipsis + "A"), Cut{Cut::KeepEnd, 1}},
        {"texts that fit", states, Advance(metrics, QStringLiteral("Modeling success")) + 1,
         Cut{Cut::Right, 0}},
    };
    for (const auto& c : cases) {
        const Cut cut = ColumnTextFit::Choose(c.texts, metrics, c.room);
        EXPECT_TRUE(cut == c.cut) << c.name << ": " << cut.kind << "/" << cut.end;
        EXPECT_TRUE(ColumnTextFit::Alike(c.texts, cut, metrics, c.room).isEmpty()) << c.name;
        for (const QString& text : c.texts)
            EXPECT_LE(Advance(metrics, ColumnTextFit::Shown(text, cut, metrics, c.room)), c.room) << c.name;
    }
    EXPECT_EQ(ColumnTextFit::Shown(codecs.at(1), Cut{Cut::KeepEnd, 1}, metrics,
                                   Advance(metrics, QStringLiteral("H264+") + ellipsis + "U")),
              QStringLiteral("H264+") + ellipsis + QStringLiteral("U"));
    // where every cut leaves texts alike, the one that leaves fewest
    const QStringList crowded = {QStringLiteral("xxxxxxxx1"), QStringLiteral("xxxxxxxx2"),
                                 QStringLiteral("1yyyyyyyy"), QStringLiteral("2yyyyyyyy"),
                                 QStringLiteral("zzzz1zzzz"), QStringLiteral("zzzz2zzzz")};
    const int room = Advance(metrics, QStringLiteral("xxxx"));
    EXPECT_TRUE(ColumnTextFit::Choose(crowded, metrics, room) == (Cut{Cut::Middle, 0}));
    EXPECT_EQ(ColumnTextFit::Alike(crowded, Cut{Cut::Middle, 0}, metrics, room),
              QStringList({crowded.at(4), crowded.at(5)}));
    EXPECT_EQ(ColumnTextFit::Alike(crowded, Cut{Cut::Right, 0}, metrics, room).size(), 4);
}

// The room the rule reckons with is the room the view paints in: what a cut cell shows is what the rule
// says it shows, at every width, with the style's own item margins and with a style sheet's padding.
TEST(ColumnFitTest, ACutCellShowsWhatTheRuleSays)
{
    const QString text = QStringLiteral("Region entrance: vehicle");
    for (const QString& sheet : {QString(), QStringLiteral("QTableView::item { padding: 2px 4px; }")}) {
        QStandardItemModel model;
        auto table = OneRowTable({text}, &model);
        table->setStyleSheet(sheet);
        table->setItemDelegate(new VMSTableDelegate(table.get()));
        ASSERT_TRUE(ColumnElision::Apply(table.get(), 0, {text, QStringLiteral("Region entrance: person")}));
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        for (int width = 40; width <= 220; width += 9) {
            table->setColumnWidth(0, width);
            const int room = ColumnElision::TextRoom(table.get(), width);
            const QFontMetrics metrics(table->font());
            const ColumnTextFit::Cut cut =
                ColumnTextFit::Choose({text, QStringLiteral("Region entrance: person")}, metrics, room);
            const QString expected = ColumnTextFit::Shown(text, cut, metrics, room);
            EXPECT_EQ(PaintedTexts::Of(table->viewport()), QStringList({expected}))
                << width << " sheet: " << sheet.toStdString();
        }
    }
}

// The mouse rests on a cut cell: its whole text shows as a tool tip; on a cell that shows its whole text,
// or one whose model gives a tip of its own, the rule shows nothing of its own. Both delegates do it: the
// library's and the one that takes the place of Qt's plain delegate.
TEST(ColumnFitTest, ACutCellShowsItsWholeTextAsAToolTip)
{
    const QString longName = QStringLiteral("WALK0012345678-share-account");
    for (const bool library : {true, false}) {
        QStandardItemModel model;
        auto table = OneRowTable({longName, QStringLiteral("Online"), longName}, &model);
        model.item(0, 2)->setToolTip(QStringLiteral("own tip"));
        if (library)
            table->setItemDelegate(new VMSTableDelegate(table.get()));
        for (int column = 0; column < 3; ++column) {
            table->setColumnWidth(column, 100);
            ASSERT_TRUE(ColumnElision::ApplyName(table.get(), column));
        }
        EXPECT_EQ(library, qobject_cast<VMSDelegate*>(table->itemDelegate()) != nullptr);
        EXPECT_EQ(!library, qobject_cast<ColumnFitDelegate*>(table->itemDelegate()) != nullptr);
        table->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        // names are cut in the middle: both ends stay
        const QStringList painted = PaintedTexts::Of(table->viewport());
        ASSERT_EQ(painted.size(), 3);
        EXPECT_TRUE(painted.at(0).startsWith(QStringLiteral("WAL")) &&
                    painted.at(0).endsWith(QStringLiteral("unt")))
            << painted.at(0).toStdString();

        EXPECT_EQ(RestOn(table.get(), table->visualRect(model.index(0, 0)).center()), longName) << library;
        HideToolTip();
        EXPECT_EQ(RestOn(table.get(), table->visualRect(model.index(0, 1)).center()), QString()) << library;
        HideToolTip();
        EXPECT_EQ(RestOn(table.get(), table->visualRect(model.index(0, 2)).center()),
                  QStringLiteral("own tip"))
            << library;
        HideToolTip();
    }
}

// A device's name that reads like markup is shown in the tool tip as it stands, not drawn as markup.
TEST(ColumnFitTest, ANameThatLooksLikeMarkupIsShownAsItStands)
{
    const QString name = QStringLiteral("<b>Gate</b> camera of the north yard, second floor");
    QStandardItemModel model;
    auto table = OneRowTable({name}, &model);
    table->setColumnWidth(0, 100);
    ASSERT_TRUE(ColumnElision::ApplyName(table.get(), 0));
    table->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(table.get()));
    RestOn(table.get(), table->visualRect(model.index(0, 0)).center());
    const QLabel* tip = ShownToolTip();
    ASSERT_NE(tip, nullptr);
    QTextDocument shown;
    shown.setHtml(tip->text());
    EXPECT_EQ(shown.toPlainText(), name);
    HideToolTip();
}
