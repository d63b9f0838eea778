#pragma once

#include <QWidget>

// A panel that loads its records itself (and may let them go).
class IVMSDataWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual int LoadData() = 0;
    virtual int UnloadData() = 0;
};
