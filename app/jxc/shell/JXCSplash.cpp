/*
 * Shows a picture during start-up and paints the current message over it. The constructor settles
 * on a picture before QSplashScreen takes its size from it, and reads the text colour once.
 * SetLanguagePixmap may swap the picture later; drawContents works from the current width and
 * height, so the text follows the new size.
 */
#include "shell/JXCSplash.h"

#include "Plimsa/Customization.h"

#include <QPainter>

namespace {
const char* const kSplashColor = "UX_Splash";
const char* const kChinese = "chinese";
const char* const kPictureChinese = ":res/default/image/splash-cn.png";
const char* const kPictureOther = ":res/default/image/splash-other.png";
constexpr int kBaselineNumerator = 4;
constexpr int kBaselineDenominator = 5;
constexpr int kFallbackWidth = 600;
constexpr int kFallbackHeight = 340;
const char* const kBackgroundColor = "UX_CanvasBackground";
const char* const kProgramName = "VMS Client";

// Without a picture in the bundle the splash still needs a surface for its messages.
QPixmap FallbackPicture()
{
    QPixmap picture(kFallbackWidth, kFallbackHeight);
    const ZODUD::Customization custom;
    picture.fill(custom.GetUxColor(QLatin1String(kBackgroundColor), QColor(Qt::darkGray)));
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(kFallbackHeight / 8);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(custom.GetUxColor(QLatin1String(kSplashColor), QColor(Qt::white)));
    // The name is centred in the upper half, rows 0 to 169 of 340, clear of the message baseline
    // at 272.
    painter.drawText(QRect(0, 0, kFallbackWidth, kFallbackHeight / 2), Qt::AlignCenter,
                     QLatin1String(kProgramName));
    return picture;
}
} // namespace

JXCSplash::JXCSplash(QWidget* parent, const QPixmap& picture, Qt::WindowFlags flags)
    : QSplashScreen(picture.isNull() ? FallbackPicture() : picture, flags | Qt::WindowStaysOnTopHint)
{
    // The flags are passed again because setParent with the parent alone resets them and would
    // embed the splash as a child widget.
    if (parent)
        setParent(parent, windowFlags());
    m_textColor = ZODUD::Customization().GetUxColor(QLatin1String(kSplashColor), QColor(Qt::black));
    setWindowModality(Qt::ApplicationModal);
}

QString JXCSplash::LanguagePixmapPath(const QString& languageCode)
{
    return QLatin1String(languageCode == QLatin1String(kChinese) ? kPictureChinese : kPictureOther);
}

void JXCSplash::SetLanguagePixmap(const QString& languageCode)
{
    const QPixmap picture(LanguagePixmapPath(languageCode));
    // A picture that does not load leaves the shown one in place.
    if (!picture.isNull())
        setPixmap(picture);
}

// Empty on purpose: the base class hides the splash on a click.
void JXCSplash::mousePressEvent(QMouseEvent*) {}

void JXCSplash::drawContents(QPainter* painter)
{
    const QString text = message();
    painter->setPen(m_textColor);
    const int x = int(width() / 2 - painter->fontMetrics().horizontalAdvance(text) * 0.5);
    // Multiplied before dividing, as 4 / 5 in integers is 0; a height of 340 gives 4 * 340 / 5 =
    // 272.
    const int y = kBaselineNumerator * height() / kBaselineDenominator;
    painter->drawText(x, y, text);
}
