/*
 * Edits an IPv4 address in four number fields with dots between them. Typing and a few keys move
 * the focus along, text joins the fields and setText spreads an address over them. textChanged
 * reports user edits alone, since it hangs on textEdited, which setText does not raise.
 */
#include "Plimsa/IPEditWidget.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace ZODUD {
IPEditWidget::IPEditWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        m_parts[i] = new QLineEdit(this);
        m_parts[i]->setAlignment(Qt::AlignCenter);
        m_parts[i]->setMaxLength(3);
        m_parts[i]->setValidator(new QIntValidator(0, 255, m_parts[i]));
        m_parts[i]->installEventFilter(this);
        layout->addWidget(m_parts[i]);
        if (i < 3)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        connect(m_parts[i], &QLineEdit::textEdited, this, [this, i](const QString& part) {
            // A third digit completes the field: 192 jumps on by itself, while 10 waits for a
            // period or the Right key.
            if (part.size() == 3 && i < 3)
                m_parts[i + 1]->setFocus();
            emit textChanged(text());
        });
    }
}

// Empty as long as one field is empty, so no partial address gets out. The detour through a number
// drops leading zeros: 010 becomes 10.
QString IPEditWidget::text() const
{
    QStringList parts;
    for (const QLineEdit* part : m_parts) {
        if (part->text().isEmpty())
            return QString();
        parts.append(QString::number(part->text().toInt()));
    }
    return parts.join(QLatin1Char('.'));
}

void IPEditWidget::setText(const QString& address)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    const bool valid = parts.size() == 4 && IPV4StringToInteger(address) != 0u;
    for (int i = 0; i < 4; ++i)
        m_parts[i]->setText(valid || address == QLatin1String("0.0.0.0") ? parts.value(i) : QString());
}

uint32_t IPEditWidget::IPV4StringToInteger(const QString& address)
{
    QHostAddress host;
    if (address.count(QLatin1Char('.')) != 3 || !host.setAddress(address) ||
        host.protocol() != QAbstractSocket::IPv4Protocol)
        return 0;
    return host.toIPv4Address();
}

bool IPEditWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (int i = 0; i < 4; ++i) {
            if (watched != m_parts[i])
                continue;
            // A period moves on from any position, but Right only from the end of the text, so the
            // cursor can still travel within a field.
            if ((key->key() == Qt::Key_Period || key->key() == Qt::Key_Right) && i < 3 &&
                (key->key() == Qt::Key_Period || m_parts[i]->cursorPosition() == m_parts[i]->text().size())) {
                m_parts[i + 1]->setFocus();
                m_parts[i + 1]->selectAll();
                return true;
            }
            // Steps back only from an empty field; the key is consumed, so the digits of the
            // previous field stay.
            if (key->key() == Qt::Key_Backspace && i > 0 && m_parts[i]->text().isEmpty()) {
                m_parts[i - 1]->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
} // namespace ZODUD
