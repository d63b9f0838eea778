#pragma once

#include <QSplitterHandle>

// A splitter handle that is disabled at once, so the operator cannot move it.
class SplitterHandle : public QSplitterHandle
{
    Q_OBJECT
public:
    SplitterHandle(Qt::Orientation orientation, QSplitter* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
