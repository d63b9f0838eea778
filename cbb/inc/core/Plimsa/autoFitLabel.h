#pragma once

#include <QLabel>

// Label that elides its text to its width (right by default); the full text stays as tool tip.
class autoFitLabel : public QLabel
{
    Q_OBJECT
public:
    explicit autoFitLabel(QWidget* parent = nullptr) : QLabel(parent) {}
    void SetElidedMode(Qt::TextElideMode mode);
    void setText(const QString& text);
    QString fullText() const { return m_full; }
    // A layout gives the whole text its room where it has it; only a narrower place elides it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Refit();
    QString m_full;
    Qt::TextElideMode m_mode = Qt::ElideRight;
};

// Name label whose owner chooses between its whole text and its elided text.
class autoCutLabel : public QLabel
{
    Q_OBJECT
public:
    explicit autoCutLabel(QWidget* parent = nullptr) : QLabel(parent) {}
    // Elides text to width and keeps the full text as tool tip.
    void SetCutText(const QString& text, int width);
    // The text becomes the label's text, shown on one line elided to the label's width.
    void setElidedText(const QString& text);
    // Shows the label's whole text, wrapped at word ends to the label's width.
    void setAutoCutText();
    // The height the whole text needs, wrapped to the label's width.
    int textNeedHeight() const;

private:
    QString m_full;
};
