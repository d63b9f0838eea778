/*
 * Encodes text as a QR code and paints it centred in the widget. SetQRString stores the code as a
 * square grid of m_width by m_width flags, row by row, and paintEvent draws from that grid without
 * encoding again.
 */
#include "Plimsa/QRWidget.h"

#include <QPainter>

#include <qrencode.h>

namespace ZODUD {
namespace {
// Quiet zone in modules around the code, so readers find its edges on any background.
constexpr int kQuietZone = 2;
constexpr int kHintSide = 200;
} // namespace

QRWidget::QRWidget(QWidget* parent) : QWidget(parent) {}

void QRWidget::SetQRString(const QString& text)
{
    m_text = text;
    // Cleared first, so empty text or a failed encoding leaves width 0, for which nothing is
    // painted.
    m_width = 0;
    m_modules.clear();
    if (!text.isEmpty()) {
        const QByteArray data = text.toUtf8();
        // Version 0 lets the library pick the smallest code that holds the data.
        QRcode* code = QRcode_encodeData(
            data.size(), reinterpret_cast<const unsigned char*>(data.constData()), 0, QR_ECLEVEL_M);
        if (code) {
            m_width = code->width;
            m_modules.resize(static_cast<size_t>(m_width) * m_width);
            // The library keeps a module's colour in the lowest bit of its byte; the other bits
            // are dropped.
            for (size_t i = 0; i < m_modules.size(); ++i)
                m_modules[i] = (code->data[i] & 1) != 0;
            QRcode_free(code);
        }
    }
    update();
}

bool QRWidget::IsDark(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_width)
        return false;
    return m_modules[static_cast<size_t>(y) * m_width + x];
}

QSize QRWidget::sizeHint() const
{
    return QSize(kHintSide, kHintSide);
}

void QRWidget::paintEvent(QPaintEvent*)
{
    if (m_width == 0)
        return;
    const int side = qMin(width(), height());
    const int cells = m_width + 2 * kQuietZone;
    // Whole pixels keep all modules the same size. A 21 module code has 25 cells with its quiet
    // zone, so a side of 210 gives 8 pixels each, 200 drawn and a margin of 5.
    const int module = side / cells;
    if (module <= 0)
        return;
    const int drawn = module * cells;
    const int left = (width() - drawn) / 2;
    const int top = (height() - drawn) / 2;
    QPainter painter(this);
    painter.fillRect(left, top, drawn, drawn, Qt::white);
    for (int y = 0; y < m_width; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (IsDark(x, y))
                painter.fillRect(left + (x + kQuietZone) * module, top + (y + kQuietZone) * module, module,
                                 module, Qt::black);
        }
    }
}
} // namespace ZODUD
