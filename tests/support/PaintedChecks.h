#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

// What the operator sees, read back from the painted widgets: texts that fit, contrast of a text on its
// ground, notices clear of the controls.
namespace PaintedChecks {
// A button or label shows its whole text when it is at least as wide as its text asks.
inline bool TextFits(const QWidget* widget)
{
    return widget && widget->isVisible() && widget->width() >= widget->sizeHint().width();
}

inline double Luminance(QRgb rgb)
{
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

// The most frequent colour of an image: the ground its text or picture is painted on.
inline QRgb Ground(const QImage& image, QHash<QRgb, int>* counted = nullptr)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb ground = counts.isEmpty() ? 0 : counts.begin().key();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts.value(ground))
            ground = it.key();
    if (counted)
        *counted = counts;
    return ground;
}

// The contrast ratio (1 to 21) between the ground of a painted picture and the colour that stands out most
// from it (its text).
inline double PaintedContrast(const QPixmap& painted)
{
    const QImage image = painted.toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    const double ground = Luminance(Ground(image, &counts));
    double best = 1.0;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const double other = Luminance(it.key());
        best = std::max(best, (std::max(other, ground) + 0.05) / (std::min(other, ground) + 0.05));
    }
    return best;
}

// The same for a painted widget.
inline double PaintedContrast(QWidget* widget)
{
    return PaintedContrast(widget->grab());
}

// The same in an area of a widget (its coordinates): what stands out most there from the area's ground.
inline double PaintedContrast(QWidget* widget, const QRect& area)
{
    return PaintedContrast(widget->grab(area));
}

// Names (object names) of the shown labels and buttons inside root that are painted cut: reaching out of
// root, squeezed below the height (or, unless they elide on purpose, the width) their text asks, or lying
// over another shown button.
inline QStringList CutInside(QWidget* root)
{
    QStringList cut;
    QList<QPair<QString, QRect>> buttons;
    for (QWidget* child : root->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(child);
        const auto* button = qobject_cast<const QAbstractButton*>(child);
        if ((!label && !button) || !child->isVisibleTo(root))
            continue;
        const QRect box(child->mapTo(root, QPoint(0, 0)), child->size());
        const bool texted = label ? !label->text().isEmpty() : !button->text().isEmpty();
        const bool elides = child->inherits("autoFitLabel");
        const QSize asked = child->sizeHint();
        if (!root->rect().contains(box) || (texted && child->height() < asked.height()) ||
            (texted && !elides && child->width() < asked.width()))
            cut << child->objectName();
        if (button) {
            for (const auto& other : buttons)
                if (other.second.intersects(box))
                    cut << child->objectName() + QLatin1Char('/') + other.first;
            buttons.append({child->objectName(), box});
        }
    }
    return cut;
}

// Texts of a tab bar's tabs that do not fit the room their tab leaves for text (the bar elides or clips
// them).
inline QStringList CutTabs(const QTabBar* bar)
{
    QStringList cut;
    for (int tab = 0; bar && tab < bar->count(); ++tab) {
        QStyleOptionTab option;
        option.initFrom(bar);
        option.rect = bar->tabRect(tab);
        option.text = bar->tabText(tab);
        option.shape = bar->shape();
        option.icon = bar->tabIcon(tab);
        option.iconSize = bar->iconSize();
        const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
        if (bar->fontMetrics().horizontalAdvance(option.text) > room.width())
            cut << option.text;
    }
    return cut;
}

// A one-line label that shows its whole text (the tool tip, where it keeps the whole text there) inside
// what it paints.
inline bool LabelWhole(const QLabel* label)
{
    const bool all = label->toolTip().isEmpty() || label->text() == label->toolTip();
    return all && label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width() &&
           label->visibleRegion().boundingRect() == label->rect();
}

// The box of what is painted in area of a widget apart from the area's ground, in area's coordinates.
inline QRect InkBox(QWidget* widget, const QRect& area)
{
    const QImage image = widget->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb ground = Ground(image);
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ground)
                box |= QRect(x, y, 1, 1);
    return box;
}

inline bool IsControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QComboBox*>(widget);
}

// Names (object name or text) of the shown buttons, fields and lists that an open notice lies over.
inline QStringList ControlsUnderNotices()
{
    QList<QRect> notices;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == QLatin1String("NotifierNotice"))
            notices << window->frameGeometry();
    QStringList covered;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->objectName() == QLatin1String("NotifierNotice"))
            continue;
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (!IsControl(child) || !child->isVisible() || child->visibleRegion().isEmpty())
                continue;
            const QRect shown(child->mapToGlobal(QPoint(0, 0)), child->size());
            for (const QRect& notice : notices) {
                if (notice.intersects(shown)) {
                    const auto* button = qobject_cast<const QAbstractButton*>(child);
                    covered << (button && !button->text().isEmpty() ? button->text() : child->objectName());
                    break;
                }
            }
        }
    }
    return covered;
}

inline int OpenNotices()
{
    int open = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        open += window->isVisible() && window->objectName() == QLatin1String("NotifierNotice") ? 1 : 0;
    return open;
}
} // namespace PaintedChecks
