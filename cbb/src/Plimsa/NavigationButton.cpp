/*
 * Draws push buttons as rounded tiles or wide bars with a line glyph and a caption, and adds a
 * variant with a context menu. The glyph decides who paints: with GlyphNone the size hints and the
 * painting are left to QToolButton, with another value paintEvent() draws frame, glyph and text
 * itself. IsWide() picks between the tile and the bar layout, and PaintGlyph() scales one set of
 * drawings to both. A click comes out as clicked(id), and the Open entry of the menu sends the
 * same signal.
 */
#include "Plimsa/NavigationButton.h"

#include "Plimsa/Customization.h"
#include "Plimsa/MessageBox.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kTileSize = 130;
constexpr int kIconSize = 48;
constexpr int kWideWidth = 270;
constexpr int kWideHeight = 64;
constexpr qreal kRadius = 6.0;
constexpr qreal kTileGlyph = 46.0;
constexpr qreal kBarGlyph = 18.0;
constexpr qreal kTileStroke = 2.4;
constexpr qreal kBarStroke = 1.6;

struct Palette
{
    QColor background, hover, pressed, border, accent, text, disabled;
};

const Palette& Colors()
{
    // Built at the first call and kept until the program ends, so painting doesn't look the
    // colours up again; a colour changed later has no effect here.
    static const Palette palette = [] {
        const ZODUD::Customization custom;
        Palette p;
        p.background =
            custom.GetUxColor(QStringLiteral("UX_CanvasBackgroundLight"), QColor(0x3a, 0x3f, 0x44));
        p.hover = custom.GetUxColor(QStringLiteral("UX_Hover"), QColor(0x3c, 0x3c, 0x3c)).lighter(125);
        p.pressed = custom.GetUxColor(QStringLiteral("UX_Pressed"), QColor(0x46, 0x46, 0x46));
        p.border = custom.GetUxColor(QStringLiteral("UX_WidgetBorder"), QColor(0x45, 0x45, 0x45));
        p.accent = custom.GetUxColor(QStringLiteral("UX_Accent"), QColor(0x1a, 0xa0, 0xe0));
        p.text = custom.GetUxColor(QStringLiteral("UX_FONT"), QColor(0xdc, 0xdc, 0xdc));
        p.disabled = custom.GetUxColor(QStringLiteral("UX_Disabled"), QColor(0x6e, 0x6e, 0x6e));
        return p;
    }();
    return palette;
}
} // namespace

NavigationButton::NavigationButton(QWidget* parent) : QToolButton(parent)
{
    setMinimumSize(kTileSize, kTileSize);
    setIconSize(QSize(kIconSize, kIconSize));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setCursor(Qt::PointingHandCursor);
    // Brings a repaint when the mouse enters or leaves, which paintEvent() needs as it reads
    // underMouse().
    setAttribute(Qt::WA_Hover);
    // m_id is read at the click, so an id set after construction is the one sent.
    connect(this, &QToolButton::clicked, this, [this]() { emit clicked(m_id); });
}

void NavigationButton::setMainText(const QString& text)
{
    setText(text);
    setToolTip(text);
}

void NavigationButton::SetGlyph(Glyph glyph)
{
    m_glyph = glyph;
    // The size hints depend on whether there is a glyph, so the layout has to ask for them again.
    updateGeometry();
    update();
}

QSize NavigationButton::sizeHint() const
{
    // With a glyph the base hint, worked out for the style's own drawing, doesn't apply. The
    // minimum size set by the constructors is used instead: 130 by 130 for a tile, 270 by 64 for
    // NavigationButtonH.
    return m_glyph == GlyphNone ? QToolButton::sizeHint() : minimumSize();
}

QSize NavigationButton::minimumSizeHint() const
{
    return m_glyph == GlyphNone ? QToolButton::minimumSizeHint() : minimumSize();
}

void NavigationButton::paintEvent(QPaintEvent* event)
{
    if (m_glyph == GlyphNone) {
        QToolButton::paintEvent(event);
        return;
    }
    const Palette& c = Colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const bool hover = underMouse();
    QColor fill = c.background;
    // Pressed wins over hover, and a disabled button keeps the plain background.
    if (enabled && isDown())
        fill = c.pressed;
    else if (enabled && hover)
        fill = c.hover;
    const QColor edge = enabled && (hover || hasFocus()) ? c.accent : c.border;
    // Half a pixel inwards, the one-pixel pen covers whole pixels and isn't cut off at the
    // widget's edge: a width of 130 gives 0.5 to 129.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(edge, 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, kRadius, kRadius);

    const QColor ink = enabled ? c.text : c.disabled;
    const QColor glyphInk = enabled ? c.accent : c.disabled;
    if (!IsWide()) {
        // On a 130-pixel tile the glyph starts at x 42 and y 28.6 and ends at y 74.6; the text
        // begins at y 83.2, clear of it.
        const QRectF box((width() - kTileGlyph) / 2.0, height() * 0.22, kTileGlyph, kTileGlyph);
        PaintGlyph(painter, box, glyphInk);
        const QRectF textBox(8, height() * 0.64, width() - 16, height() * 0.3);
        painter.setPen(ink);
        painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    } else {
        // In a 270 by 64 bar the glyph sits at x 14, y 23 and ends at x 32. The text runs from x
        // 44 for 218 pixels, which leaves 8 at the right.
        const QRectF box(14, (height() - kBarGlyph) / 2.0, kBarGlyph, kBarGlyph);
        PaintGlyph(painter, box, glyphInk);
        const QRectF textBox(box.right() + 12, 0, width() - box.right() - 20, height());
        painter.setPen(ink);
        // One line only: text too long for the box ends in an ellipsis, whereas the tile wraps its
        // words.
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, int(textBox.width())));
    }
}

// Simple line glyphs, drawn in a square box, so the panel needs no picture files.
void NavigationButton::PaintGlyph(QPainter& painter, const QRectF& box, const QColor& color) const
{
    // The glyphs are written on a 24 by 24 grid with y pointing down; moving and scaling the
    // painter fits that grid to the box. save() and the restore() at the end keep this, the pen
    // and the brush away from the text drawn afterwards.
    painter.save();
    const qreal unit = box.width() / 24.0;
    painter.translate(box.topLeft());
    painter.scale(unit, unit);
    // Stroke width in pixels, whatever the box size.
    const qreal stroke = IsWide() ? kBarStroke : kTileStroke;
    // The painter's scale would widen the pen too, so the width is divided by it: for a 46-pixel
    // tile glyph unit is about 1.92, and 2.4 pixels become about 1.25 grid units. The lower bound
    // avoids a division by zero for an empty box.
    QPen pen(color, stroke / qMax<qreal>(unit, 0.01));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (m_glyph) {
    case GlyphView:
        painter.drawRoundedRect(QRectF(2, 4, 20, 13), 1.5, 1.5);
        painter.drawLine(QPointF(8, 21), QPointF(16, 21));
        painter.drawLine(QPointF(12, 17), QPointF(12, 21));
        break;
    case GlyphAdd:
        painter.drawRoundedRect(QRectF(2, 2, 20, 20), 3, 3);
        painter.drawLine(QPointF(12, 7), QPointF(12, 17));
        painter.drawLine(QPointF(7, 12), QPointF(17, 12));
        break;
    case GlyphPopup:
        painter.drawRoundedRect(QRectF(2, 6, 16, 14), 1.5, 1.5);
        painter.drawLine(QPointF(14, 2), QPointF(22, 2));
        painter.drawLine(QPointF(22, 2), QPointF(22, 10));
        painter.drawLine(QPointF(22, 2), QPointF(13, 11));
        break;
    case GlyphPlayback: {
        painter.drawEllipse(QRectF(2, 2, 20, 20));
        QPainterPath play;
        play.moveTo(10, 7.5);
        play.lineTo(16.5, 12);
        play.lineTo(10, 16.5);
        play.closeSubpath();
        painter.drawPath(play);
        break;
    }
    case GlyphEMap: {
        QPainterPath pin;
        pin.moveTo(12, 22);
        pin.cubicTo(4, 13, 4, 9, 5.5, 6);
        // QPainterPath takes plain degrees, where drawArc() takes sixteenths. From 200 a sweep of
        // -220 runs clockwise over the top to -20 on the right-hand side.
        pin.arcTo(QRectF(5, 1.5, 14, 14), 200, -220);
        pin.cubicTo(20, 9, 20, 13, 12, 22);
        painter.drawPath(pin);
        painter.drawEllipse(QPointF(12, 8.5), 2.5, 2.5);
        break;
    }
    case GlyphAlarm: {
        QPainterPath bell;
        bell.moveTo(5, 17);
        bell.cubicTo(7, 15, 6, 6, 12, 5);
        bell.cubicTo(18, 6, 17, 15, 19, 17);
        bell.closeSubpath();
        painter.drawPath(bell);
        painter.drawLine(QPointF(12, 2.5), QPointF(12, 5));
        // Angles count counter-clockwise from three o'clock in sixteenths of a degree; starting at
        // 180 for another 180 gives the lower half, the clapper under the bell.
        painter.drawArc(QRectF(9.5, 17, 5, 4), 180 * 16, 180 * 16);
        break;
    }
    case GlyphTour:
        painter.drawEllipse(QPointF(5, 18), 2.5, 2.5);
        painter.drawEllipse(QPointF(19, 6), 2.5, 2.5);
        painter.drawLine(QPointF(7, 16.5), QPointF(12, 13));
        painter.drawLine(QPointF(12, 13), QPointF(12, 10));
        painter.drawLine(QPointF(12, 10), QPointF(17, 7.5));
        painter.drawEllipse(QPointF(12, 11.5), 1.2, 1.2);
        break;
    case GlyphBroadcast: {
        QPainterPath horn;
        horn.moveTo(3, 9);
        horn.lineTo(7, 9);
        horn.lineTo(13, 4);
        horn.lineTo(13, 20);
        horn.lineTo(7, 15);
        horn.lineTo(3, 15);
        horn.closeSubpath();
        painter.drawPath(horn);
        // From -60 to +60 degrees: two bows open towards the horn, the second one taller.
        painter.drawArc(QRectF(12, 8, 6, 8), -60 * 16, 120 * 16);
        painter.drawArc(QRectF(12, 4, 10, 16), -60 * 16, 120 * 16);
        break;
    }
    case GlyphVideoWall:
        for (int r = 0; r < 2; ++r) {
            for (int col = 0; col < 2; ++col)
                painter.drawRect(QRectF(2.5 + col * 10, 3.5 + r * 8.5, 9, 7.5));
        }
        painter.drawLine(QPointF(8, 21.5), QPointF(16, 21.5));
        break;
    case GlyphFace:
        painter.drawEllipse(QRectF(4, 3, 16, 18));
        painter.drawEllipse(QPointF(9, 10), 1, 1);
        painter.drawEllipse(QPointF(15, 10), 1, 1);
        painter.drawArc(QRectF(8.5, 11, 7, 5), 200 * 16, 140 * 16);
        break;
    case GlyphSearch:
        painter.drawEllipse(QRectF(3, 3, 13, 13));
        painter.drawLine(QPointF(14, 14), QPointF(21, 21));
        painter.drawEllipse(QPointF(9.5, 8), 1.8, 1.8);
        painter.drawArc(QRectF(6, 9.5, 7, 5), 30 * 16, 120 * 16);
        break;
    case GlyphPlate:
        painter.drawRoundedRect(QRectF(2, 7, 20, 10), 2, 2);
        painter.drawLine(QPointF(6, 12), QPointF(9, 12));
        painter.drawLine(QPointF(11, 12), QPointF(13, 12));
        painter.drawLine(QPointF(15, 12), QPointF(18, 12));
        break;
    case GlyphDetect:
        painter.drawLine(QPointF(2, 7), QPointF(2, 2));
        painter.drawLine(QPointF(2, 2), QPointF(7, 2));
        painter.drawLine(QPointF(17, 2), QPointF(22, 2));
        painter.drawLine(QPointF(22, 2), QPointF(22, 7));
        painter.drawLine(QPointF(2, 17), QPointF(2, 22));
        painter.drawLine(QPointF(2, 22), QPointF(7, 22));
        painter.drawLine(QPointF(17, 22), QPointF(22, 22));
        painter.drawLine(QPointF(22, 22), QPointF(22, 17));
        painter.drawEllipse(QPointF(12, 8.5), 2.5, 2.5);
        painter.drawArc(QRectF(7, 12.5, 10, 8), 0, 180 * 16);
        break;
    case GlyphCounting:
        painter.drawEllipse(QPointF(8, 8), 3, 3);
        painter.drawArc(QRectF(2.5, 13, 11, 9), 0, 180 * 16);
        painter.drawEllipse(QPointF(17, 9), 2.5, 2.5);
        painter.drawArc(QRectF(13, 14, 9, 7), 0, 180 * 16);
        break;
    case GlyphDevice:
        painter.drawRoundedRect(QRectF(2, 5, 20, 6), 1, 1);
        painter.drawRoundedRect(QRectF(2, 13, 20, 6), 1, 1);
        painter.drawEllipse(QPointF(6, 8), 0.8, 0.8);
        painter.drawEllipse(QPointF(6, 16), 0.8, 0.8);
        break;
    case GlyphUser:
        painter.drawEllipse(QPointF(12, 8), 4, 4);
        painter.drawArc(QRectF(4, 14, 16, 12), 0, 180 * 16);
        break;
    case GlyphSettings:
        painter.drawEllipse(QPointF(12, 12), 3, 3);
        // Eight teeth 45 degrees apart, each drawn pointing up from radius 6.5 to 9.5 and turned
        // about the centre. save() and restore() make each angle count from zero; without them the
        // turns would add up.
        for (int i = 0; i < 8; ++i) {
            painter.save();
            painter.translate(12, 12);
            painter.rotate(i * 45.0);
            painter.drawLine(QPointF(0, -6.5), QPointF(0, -9.5));
            painter.restore();
        }
        painter.drawEllipse(QPointF(12, 12), 6.5, 6.5);
        break;
    case GlyphRules:
        painter.drawLine(QPointF(4, 6), QPointF(20, 6));
        painter.drawLine(QPointF(4, 12), QPointF(20, 12));
        painter.drawLine(QPointF(4, 18), QPointF(20, 18));
        painter.drawEllipse(QPointF(9, 6), 1.8, 1.8);
        painter.drawEllipse(QPointF(15, 12), 1.8, 1.8);
        painter.drawEllipse(QPointF(8, 18), 1.8, 1.8);
        break;
    case GlyphRecord:
        painter.drawEllipse(QRectF(2, 2, 20, 20));
        // Set after the ring is drawn, so only the inner dot is filled.
        painter.setBrush(color);
        painter.drawEllipse(QPointF(12, 12), 4, 4);
        break;
    case GlyphLog:
        painter.drawRoundedRect(QRectF(4, 2, 16, 20), 1.5, 1.5);
        painter.drawLine(QPointF(8, 8), QPointF(16, 8));
        painter.drawLine(QPointF(8, 12), QPointF(16, 12));
        painter.drawLine(QPointF(8, 16), QPointF(13, 16));
        break;
    case GlyphNone:
        break;
    }
    painter.restore();
}

NavigationButtonH::NavigationButtonH(QWidget* parent) : NavigationButton(parent)
{
    // Replaces the square minimum set by the base constructor, and with it the size hints when a
    // glyph is set.
    setMinimumSize(kWideWidth, kWideHeight);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

SubPreviewButton::SubPreviewButton(QWidget* parent) : NavigationButton(parent), m_menu(new QMenu(this))
{
    SetGlyph(GlyphView);
    QAction* open = m_menu->addAction(tr("K9001_OpenView"));
    open->setObjectName(QStringLiteral("actOpenView"));
    QAction* rename = m_menu->addAction(tr("K9002_RenameView"));
    rename->setObjectName(QStringLiteral("actRenameView"));
    QAction* recall = m_menu->addAction(tr("K9003_RecallView"));
    recall->setObjectName(QStringLiteral("actRecallView"));
    m_menu->addSeparator();
    QAction* remove = m_menu->addAction(tr("K9004_DeleteView"));
    remove->setObjectName(QStringLiteral("actDeleteView"));
    // Sends what a left click sends, so a receiver needs no second path for the menu.
    connect(open, &QAction::triggered, this, [this]() { emit NavigationButton::clicked(buttonID()); });
    connect(rename, &QAction::triggered, this, &SubPreviewButton::SignalSetPreviewScreen);
    connect(recall, &QAction::triggered, this, &SubPreviewButton::SignalPreviewRecall);
    connect(remove, &QAction::triggered, this, &SubPreviewButton::OnDeleteTriggered);
}

void SubPreviewButton::contextMenuEvent(QContextMenuEvent* event)
{
    // popup() returns at once, and the choice arrives through the actions' signals. Accepting the
    // event keeps it from going on to the parent widget.
    m_menu->popup(event->globalPos());
    event->accept();
}

void SubPreviewButton::OnDeleteTriggered()
{
    QString question = tr("K9005_DeleteViewQuestion");
    // A translation may lack the %1; then the name is added after a colon, as in "Delete view:
    // Hall", since arg() would leave it out.
    question = question.contains(QLatin1String("%1")) ? question.arg(text())
                                                      : question + QLatin1String(": ") + text();
    const int answer = ZODUD::MessageBox::Question(window(), tr("K4604_LbWarning"), question);
    // Nothing is removed here; the signal leaves that to its receiver, and an answer other than Ok
    // ends without it.
    if (answer == QMessageBox::Ok)
        emit SignalDeletePreview();
}
