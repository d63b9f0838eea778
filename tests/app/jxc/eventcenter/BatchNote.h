#pragma once

#include "eventcenter/realtime/EventHandleMsgWidget.h"

#include <QString>
#include <QTest>
#include <QTimer>

// Once the batch handling dialog shows, types note into it and confirms it (the dialog runs modally).
inline void AnswerBatchDialog(EventHandleMsgWidget* dialog, const QString& note)
{
    QTimer::singleShot(200, dialog, [dialog, note] {
        QTest::keyClicks(dialog->Editor(), note);
        QTest::mouseClick(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
    });
}
