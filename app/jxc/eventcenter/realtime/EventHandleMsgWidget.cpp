/*
 * Lets the operator type a note of limited length and confirm it. In batch mode confirming emits
 * the signal and skips the base's handling, so the dialog's owner can still read the note and
 * decide when to close; otherwise the base confirms as usual.
 */
#include "eventcenter/realtime/EventHandleMsgWidget.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

EventHandleMsgWidget::EventHandleMsgWidget(QWidget* parent, bool batchMode)
    : ZODUD::FrameLessDialog(parent), m_batchMode(batchMode)
{
    setObjectName(QStringLiteral("EventHandleMsgWidget"));
    SetTitle(tr(batchMode ? "K5009_BatchHandle" : "K5014_Handle"));
    auto* main = new QWidget();
    auto* layout = new QVBoxLayout(main);
    layout->addWidget(new QLabel(tr("K5024_Note"), main));
    m_edit = new QPlainTextEdit(main);
    m_edit->setObjectName(QStringLiteral("noteEdit"));
    // Tab moves on to the next control instead of putting a tab character into the note.
    m_edit->setTabChangesFocus(true);
    layout->addWidget(m_edit);
    SetMainWidget(main);
    SetDefaultButton(ConfirmCancel);
    resize(420, 280);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &EventHandleMsgWidget::LimitLength);
}

QString EventHandleMsgWidget::GetNotes() const
{
    return m_edit->toPlainText();
}

void EventHandleMsgWidget::ClearContent()
{
    m_edit->clear();
}

void EventHandleMsgWidget::OnConfirm()
{
    if (m_batchMode) {
        emit SigEventHandleOnConfirmed();
        return;
    }
    ZODUD::FrameLessDialog::OnConfirm();
}

void EventHandleMsgWidget::LimitLength()
{
    const QString text = m_edit->toPlainText();
    if (text.size() <= kMaxNoteLength)
        return;
    // Setting the text emits textChanged again and re-enters this method, which then returns at
    // the length check because the text is now 256 characters. It also puts the cursor at the
    // start, so the cursor is moved back to the end for further typing.
    m_edit->setPlainText(text.left(kMaxNoteLength));
    QTextCursor cursor = m_edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_edit->setTextCursor(cursor);
}
