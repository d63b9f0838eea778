/*
 * Builds the alarm dock in the main window on demand and hands out the same one while it lives.
 */
#include "eventcenter/EventDock.h"

#include "shell/controlpanel/PlaceholderNote.h"

#include "Plimsa/Applicatioin.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>

QDockWidget* GetEventDock()
{
    // The main window owns the dock; when it is deleted this pointer turns null, and the next call
    // builds another.
    static QPointer<QDockWidget> dock;
    if (dock)
        return dock;
    ZODUD::Applicatioin* app = ZODUD::Applicatioin::GetApp();
    auto* window = app ? qobject_cast<QMainWindow*>(app->GetMainWindow()) : nullptr;
    // Nothing is remembered on this path, so a call made too early can simply be repeated later.
    if (!window)
        return nullptr;
    const QString title = QCoreApplication::translate("EventDock", "K0043_AlarmCenter");
    dock = new QDockWidget(title, window);
    dock->setObjectName(QStringLiteral("EventDock"));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setAllowedAreas(Qt::BottomDockWidgetArea);
    dock->setWidget(new PlaceholderNote(title, dock));
    window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    return dock;
}
