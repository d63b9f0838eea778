#pragma once

#include <QLineEdit>

// Line edit limited to an integer range (setRange) or a length in characters (setCharLength).
class LineEditByLimit : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEditByLimit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    void setRange(int minimum, int maximum);
    void setCharLength(int length) { setMaxLength(length); }
    int minimumValue() const { return m_min; }
    int maximumValue() const { return m_max; }

private:
    int m_min = 0;
    int m_max = 0;
};

// Line edit that refuses drops (filter fields).
class LineEditIgnoreDrop : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineEditIgnoreDrop(QWidget* parent = nullptr) : QLineEdit(parent) { setAcceptDrops(false); }
};
