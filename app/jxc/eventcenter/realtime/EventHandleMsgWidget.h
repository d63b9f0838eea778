#pragma once

#include "Plimsa/FrameLessDialog.h"

class QPlainTextEdit;

// The dialog in which the operator types a handling note. In batch mode confirming does not close it:
// it announces the confirmation and its owner closes it when the batch is done.
class EventHandleMsgWidget : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    // Longest note the dialog takes.
    static constexpr int kMaxNoteLength = 256;

    EventHandleMsgWidget(QWidget* parent, bool batchMode);

    QString GetNotes() const;
    void ClearContent();
    QPlainTextEdit* Editor() const { return m_edit; }

public slots:
    void OnConfirm() override;

signals:
    void SigEventHandleOnConfirmed();

private:
    void LimitLength();

    QPlainTextEdit* m_edit = nullptr;
    bool m_batchMode;
};
