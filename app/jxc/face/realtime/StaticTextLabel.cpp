#include "face/realtime/StaticTextLabel.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextLayout>

namespace {
constexpr int kMaxEntries = 512;
constexpr qreal kLineWidth = 0x01000000; // a line that never wraps

// A text laid out once: the prepared text and the measures QPainter::drawText places a line by.
struct LaidText
{
    QStaticText text;
    qreal height = 0;  // ascent and descent, unrounded
    qreal width = 0;   // natural width
    qreal advance = 0; // with trailing spaces
};

// Names come from devices: a stream of new ones starts the cache over rather than growing it.
const LaidText& Laid(const QFont& font, const QString& fontKey, const QString& text)
{
    static QHash<QString, LaidText> laid;
    const QString key = fontKey + QLatin1Char('\n') + text;
    auto found = laid.find(key);
    if (found != laid.end())
        return found.value();
    if (laid.size() >= kMaxEntries)
        laid.clear();
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(Qt::LeftToRight);
    LaidText entry;
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(kLineWidth);
    layout.endLayout();
    entry.height = line.ascent() + line.descent();
    entry.width = line.naturalTextWidth();
    entry.advance = line.horizontalAdvance();
    entry.text = QStaticText(text);
    entry.text.setTextFormat(Qt::PlainText);
    entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
    entry.text.setTextOption(option);
    entry.text.prepare(QTransform(), font);
    return laid.insert(key, entry).value();
}
} // namespace

StaticTextLabel::StaticTextLabel(QWidget* parent) : QLabel(parent) {}

bool StaticTextLabel::PaintsItself() const
{
    const QString& shown = text();
    if (shown.isEmpty() || !isEnabled() || wordWrap() || indent() >= 0 || frameWidth() != 0 || buddy())
        return false;
    if (textFormat() == Qt::RichText || (textFormat() == Qt::AutoText && Qt::mightBeRichText(shown)))
        return false;
    if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
        return false;
    if (layoutDirection() != Qt::LeftToRight || shown.isRightToLeft())
        return false;
    for (const QChar c : shown) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QChar::LineSeparator)
            return false;
    }
    return true;
}

void StaticTextLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_fontKey.clear();
    QLabel::changeEvent(event);
}

void StaticTextLabel::paintEvent(QPaintEvent* event)
{
    if (!PaintsItself()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    // the rect, offsets and clip of QPainter::drawText with a label's flags, without shaping the text anew
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // a font's key is spelled out anew on each call: kept until the font changes
    if (m_fontKey.isEmpty())
        m_fontKey = font().key();
    const LaidText& laid = Laid(font(), m_fontKey, text());
    const Qt::Alignment align = alignment();
    qreal y = 0;
    if (align & Qt::AlignBottom)
        y = area.height() - laid.height;
    else if (align & Qt::AlignVCenter)
        y = (area.height() - laid.height) / 2;
    qreal boundsX = 0;
    qreal x = 0;
    if (align & Qt::AlignRight) {
        boundsX = area.width() - laid.width;
        x = area.width() - laid.advance;
    } else if (align & Qt::AlignHCenter) {
        boundsX = (area.width() - laid.width) / 2;
        x = (area.width() - laid.advance) / 2;
    }
    const QRectF bounds(area.x() + boundsX, area.y() + y, laid.width, laid.height);
    if (!QRectF(area).contains(bounds))
        painter.setClipRect(area, Qt::IntersectClip);
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    painter.drawStaticText(QPointF(area.x() + x, area.y() + y), laid.text);
}
