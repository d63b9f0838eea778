#pragma once

#include <QLineEdit>

// Line edit that reports a mouse click (a folder field that opens its chooser); typing still edits it.
class ClickLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ClickLineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}

signals:
    void SignalClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
