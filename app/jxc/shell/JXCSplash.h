#pragma once

#include <QColor>
#include <QSplashScreen>

// The start-up splash: a picture with the current message drawn centred in the theme's splash colour.
// A click does not close it.
class JXCSplash : public QSplashScreen
{
    Q_OBJECT
public:
    JXCSplash(QWidget* parent, const QPixmap& picture, Qt::WindowFlags flags = Qt::WindowFlags());

    // The splash picture of the language: "chinese" (exact) has its own, every other code the other one.
    void SetLanguagePixmap(const QString& languageCode);
    static QString LanguagePixmapPath(const QString& languageCode);
    QColor GetTextColor() const { return m_textColor; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void drawContents(QPainter* painter) override;

private:
    QColor m_textColor;
};
