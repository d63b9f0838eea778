/*
 * Shows one QR code in a square dialog of fixed size; SetQRString hands the text to the inner
 * widget, which encodes and draws it.
 */
#include "Plimsa/QRDialog.h"

#include "Plimsa/QRWidget.h"

#include <QVBoxLayout>

QRDialog::QRDialog(QWidget* parent) : ZODUD::FrameLessDialog(parent), m_code(new ZODUD::QRWidget())
{
    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->addWidget(m_code);
    SetMainWidget(body);
    SetDefaultButton(NoButton);
    setFixedSize(kSide, kSide);
}

void QRDialog::SetQRString(const QString& text)
{
    m_code->SetQRString(text);
}
