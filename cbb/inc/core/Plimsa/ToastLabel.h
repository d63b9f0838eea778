#pragma once

#include <QLabel>
#include <QPointer>

class QTimer;

namespace ZODUD
{
// A short message shown at a field (under it for placement 0, right of it for 4) that hides by itself.
class ToastLabel : public QLabel
{
    Q_OBJECT
public:
    enum Placement { Below = 0, Right = 4 };

    static constexpr int kDefaultMs = 3000;

    // Shows text at widget for ms; the toast deletes itself when it hides.
    static ToastLabel* pop(QWidget* widget, const QString& text, int placement = Below, int pointSize = 12,
                           int ms = kDefaultMs);
    QTimer* GetTimer() const { return m_timer; }

private:
    ToastLabel(QWidget* anchor, const QString& text, int placement, int pointSize, int ms);
    void Place();

    QPointer<QWidget> m_anchor;
    int m_placement;
    QTimer* m_timer;
};
} // namespace ZODUD
