#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace ZODUD {
// Paints a QR code of a text, scaled to fit the widget and centred; an empty text paints nothing.
class QRWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QRWidget(QWidget* parent = nullptr);

    void SetQRString(const QString& text);
    QString GetQRString() const { return m_text; }
    // Modules per side of the current code; 0 when there is none.
    int ModuleCount() const { return m_width; }
    bool IsDark(int x, int y) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_width = 0;
    std::vector<bool> m_modules;
};
} // namespace ZODUD
