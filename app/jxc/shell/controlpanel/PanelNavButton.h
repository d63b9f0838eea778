#pragma once

#include <QAbstractButton>
#include <QColor>

// Navigation button of the control panel: a large tile (glyph over the text) or a wide bar (glyph beside
// the text), carrying the page id it opens.
class PanelNavButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum Shape { Tile, Bar };
    enum Glyph {
        GlyphNone,
        GlyphView,
        GlyphAdd,
        GlyphPopup,
        GlyphPlayback,
        GlyphEMap,
        GlyphAlarm,
        GlyphTour,
        GlyphBroadcast,
        GlyphVideoWall,
        GlyphFace,
        GlyphSearch,
        GlyphPlate,
        GlyphDetect,
        GlyphCounting,
        GlyphDevice,
        GlyphUser,
        GlyphSettings,
        GlyphRules,
        GlyphRecord,
        GlyphLog,
    };

    explicit PanelNavButton(Shape shape, QWidget* parent = nullptr);

    void setButtonID(int id) { m_id = id; }
    int buttonID() const { return m_id; }
    void setMainText(const QString& text);
    QString getText() const { return text(); }
    void SetGlyph(Glyph glyph);
    Glyph GetGlyph() const { return m_glyph; }
    Shape GetShape() const { return m_shape; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Clicked, with the button's page id.
    void SigClicked(int id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void PaintGlyph(QPainter& painter, const QRectF& box, const QColor& color) const;

    Shape m_shape;
    Glyph m_glyph = GlyphNone;
    int m_id = 0;
    bool m_hover = false;
};
