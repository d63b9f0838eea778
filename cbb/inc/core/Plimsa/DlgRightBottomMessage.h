#pragma once

#include "Plimsa/FramelessForm.h"

class QLabel;
class QTimer;

// Message box in the bottom-right corner of the screen, one per process; it hides itself after a while.
class DlgRightBottomMessage : public ZODUD::FramelessForm
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 8000;

    static DlgRightBottomMessage* GetInstance();
    static void ReleaseDlgRigthBottomMessage();
    static bool HasInstance();

    void ShowMessage(const QString& title, const QString& text, int showMs = kShowMs);
    QString GetText() const;

private:
    DlgRightBottomMessage();
    void PlaceInCorner();

    QLabel* m_text;
    QTimer* m_hide;
};
