#pragma once

#include <QCheckBox>

// Check box whose text is elided to its width; the full text stays as tool tip. Three-state capable.
class autoFitCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit autoFitCheckBox(QWidget* parent = nullptr) : QCheckBox(parent) {}
    autoFitCheckBox(const QString& text, QWidget* parent = nullptr) : QCheckBox(parent) { setText(text); }
    void setText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refit();
    QString m_full;
};

class AutoCheckBox : public autoFitCheckBox
{
    Q_OBJECT
public:
    using autoFitCheckBox::autoFitCheckBox;
};
