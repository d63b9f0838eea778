#pragma once

#include <QPushButton>

// Push button whose text is elided to its width; the full text stays as tool tip.
class autoFitPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit autoFitPushButton(QWidget* parent = nullptr) : QPushButton(parent) {}
    autoFitPushButton(const QString& text, QWidget* parent = nullptr) : QPushButton(text, parent) {}
    // Shows the full text beside the icon (no eliding).
    void SetFulltextWithIcon(bool full);
    void setText(const QString& text);
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refit();
    QString m_full;
    bool m_noElide = false;
};

// The library's other name of the same button.
class AutoPushButton : public autoFitPushButton
{
    Q_OBJECT
public:
    using autoFitPushButton::autoFitPushButton;
};
