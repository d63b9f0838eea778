#pragma once

#include <QSplitter>

// A splitter whose handles cannot be dragged: its sizes change only through code.
class Splitter : public QSplitter
{
    Q_OBJECT
public:
    explicit Splitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};
