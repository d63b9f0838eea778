#pragma once

#include <QWidget>

// The hour scale above the time lines of a schedule editor: 0 to 24, spread over the same width.
class CTimeLineScale : public QWidget
{
    Q_OBJECT
public:
    explicit CTimeLineScale(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(720, 25); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
