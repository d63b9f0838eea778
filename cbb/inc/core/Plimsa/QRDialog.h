#pragma once

#include "Plimsa/FrameLessDialog.h"

namespace ZODUD {
class QRWidget;
}

// Shows a text as a QR code in a modal frameless dialog.
class QRDialog : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kSide = 400;

    explicit QRDialog(QWidget* parent = nullptr);

    void SetQRString(const QString& text);
    ZODUD::QRWidget* GetQRWidget() const { return m_code; }

private:
    ZODUD::QRWidget* m_code;
};
