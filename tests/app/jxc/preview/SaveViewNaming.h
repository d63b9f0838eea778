#pragma once

#include "preview/view/SaveViewDlg.h"

#include "support/WidgetClicks.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

// Clicks a button that asks for a name in the save-view dialog, and types name there and confirms it once
// the dialog shows.
inline void ClickAndName(QAbstractButton* button, const QString& name)
{
    QTimer::singleShot(100, [name] {
        auto* dialog = WidgetClicks::Visible<SaveViewDlg>();
        if (!dialog)
            return;
        QTest::keyClicks(dialog->NameEdit(), name);
        WidgetClicks::ClickCenter(dialog->OkButton());
    });
    WidgetClicks::ClickCenter(button);
}
