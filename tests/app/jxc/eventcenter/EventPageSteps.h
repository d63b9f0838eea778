#pragma once

// What the event page tests do more than once: the batch handling, the notes the store keeps, closing a page
// with its server.

#include "eventcenter/realtime/EventHandleMsgWidget.h"

#include "DUVIdoror/DUVIdoror.h"
#include "DUVIdoror/JXCEvent.h"
#include "Dovrel/IVMSEvent.h"
#include "Dovrel/IVMSList.h"
#include "Plimsa/BusyLoading.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QApplication>
#include <QEvent>
#include <QString>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

// Once the batch handling dialog shows, types note into it and confirms it (the dialog runs modally).
inline void AnswerBatchDialog(EventHandleMsgWidget* dialog, const QString& note)
{
    QTimer::singleShot(200, dialog, [dialog, note] {
        QTest::keyClicks(dialog->Editor(), note);
        QTest::mouseClick(dialog->GetButton(ZODUD::FrameLessDialog::ConfirmButton), Qt::LeftButton);
    });
}

// Keeps the batch task's progress, answers the batch dialog with note and clicks the page's batch button;
// the dialog.
template <class Page, class Signal>
EventHandleMsgWidget* StartBatchHandling(Page* page, Signal progressSignal, const QString& note,
                                         std::vector<double>& progress)
{
    QObject::connect(page, progressSignal, [&progress](double percent) { progress.push_back(percent); });
    EventHandleMsgWidget* dialog = page->GetBatchDialog();
    AnswerBatchDialog(dialog, note);
    QTest::mouseClick(page->GetForm()->m_BtnBatchHandle, Qt::LeftButton);
    return dialog;
}

// The percentage the busy overlay over a widget shows when it goes (its task answered): what the operator
// last saw of the progress.
class OverlayPercentAtEnd : public QObject
{
public:
    explicit OverlayPercentAtEnd(QWidget* cover) : m_cover(cover) { qApp->installEventFilter(this); }
    ~OverlayPercentAtEnd() override { qApp->removeEventFilter(this); }
    double percent = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* overlay = qobject_cast<ZODUD::BusyLoading*>(watched);
        if (overlay && event->type() == QEvent::Hide && overlay->parentWidget() == m_cover)
            percent = overlay->GetPercent();
        return false;
    }

private:
    QWidget* m_cover;
};

// How many handling notes the event store keeps for an event; -1 when it cannot be asked.
inline int StoredNoteCount(JXCServer* server, const IVMSEvent* event)
{
    IVMSList* notes = nullptr;
    if (JXCEQueryNotes(JXCEVTGetHandle(server), event->GetEVTDeviceID(), event->GetID(), &notes, 5000) != 0)
        return -1;
    const int count = notes->GetCount();
    notes->Release();
    return count;
}

// Closes an event page and the embedded server under it; busy work goes back to its own threads.
template <class Page> void ClosePageAndServer(std::unique_ptr<Page>& page, JXCHandle server)
{
    page.reset();
    if (server)
        JXCDeleteServer(server);
    JXCInvalidate();
    ZODUD::BusyLoading::SetSynchronous(false);
}
