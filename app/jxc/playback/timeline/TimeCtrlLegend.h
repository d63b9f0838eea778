#pragma once

#include <QColor>
#include <QWidget>

// A colour square with its caption, explaining one colour of the time line.
class TimeCtrlLegend : public QWidget
{
    Q_OBJECT

public:
    TimeCtrlLegend(const QString& text, const QColor& color, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QString Text() const { return m_text; }
    QColor Color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor m_color;
    QString m_text;
};
