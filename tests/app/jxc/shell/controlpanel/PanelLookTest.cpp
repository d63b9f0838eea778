/*
 * One test builds the main window with the control panel under the program's style sheet, grabs it
 * as a picture, and checks a tile's size and that its frame is really painted. The style sheet
 * belongs to the whole application, so the previous one is put back at the end.
 */
#include "shell/controlpanel/PageControlPanel.h"

#include "shell/AppStyleSheet.h"
#include "support/TestPaths.h"

#include "Plimsa/NavigationButton.h"
#include "Plimsa/PageMainWindow.h"
#include "Plimsa/VMSPermWidget.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

// The panel in the program's style: tiles at their size, painted. With VMS_SCREENSHOT_DIR set the
// picture is kept as control-panel.png there.
TEST(PanelLook, TilesArePaintedInTheProgramStyle)
{
    QMap<int, QList<__AolAct>> rights;
    for (int right : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 14, 16, 17, 18, 19, 20})
        rights.insert(right, {});
    ZODUD::VMSPermWidget::ApplyUserAOL(rights, 1);
    const QString previous = qApp->styleSheet();
    qApp->setStyleSheet(AppStyleSheet::Build(TestPaths::SourceDir()));

    ZODUD::PageMainWindow window;
    auto* panel = new PageControlPanel(0);
    window.GetTabWidget()->addCustomTab(panel, QIcon(), panel->title());
    window.resize(1500, 860);
    window.show();
    // Pending layout and style events must be handled first, or the sizes read below could be
    // those from before the layout.
    QApplication::processEvents();

    auto* playback = panel->findChild<NavigationButton*>(QStringLiteral("pagePlaybackButton"));
    EXPECT_GE(playback->width(), 130);
    EXPECT_GE(playback->height(), 130);
    const QImage picture = window.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The tile's frame differs from the page around it.
    const QPoint tile = playback->mapTo(&window, QPoint(playback->width() / 2, 4));
    // Both points share the tile's middle column, one 4 pixels below its top edge and one 8 above
    // it. They are mapped to the window because the picture covers the whole window.
    const QPoint outside = playback->mapTo(&window, QPoint(playback->width() / 2, -8));
    EXPECT_NE(picture.pixel(tile), picture.pixel(outside));

    const QString folder = qEnvironmentVariable("VMS_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("control-panel.png"))));
    }
    qApp->setStyleSheet(previous);
}
