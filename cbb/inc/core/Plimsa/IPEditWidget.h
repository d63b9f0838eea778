#pragma once

#include <QWidget>

#include <cstdint>

class QLineEdit;

namespace ZODUD
{
// IPv4 address entry of four octet fields.
class IPEditWidget : public QWidget
{
    Q_OBJECT
public:
    explicit IPEditWidget(QWidget* parent = nullptr);
    QString text() const;
    // Takes a dotted address; anything else empties the fields.
    void setText(const QString& address);
    // First octet in the highest 8 bits; 0 for an incomplete address.
    static uint32_t IPV4StringToInteger(const QString& address);

signals:
    void textChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_parts[4];
};
} // namespace ZODUD
