#pragma once

#include <QDialog>

// A bare dialog of the device page's sources: an empty horizontal layout, 1400 x 900. No page opens it.
class TestDMD : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 1400;
    static constexpr int kHeight = 900;

    explicit TestDMD(QWidget* parent = nullptr);
};
