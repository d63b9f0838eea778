/*
 * Checks that the widget turns a text into a QR code and paints it, that an empty text clears
 * both, and that the dialog hands its text to the widget inside it.
 */
#include "Plimsa/QRDialog.h"
#include "Plimsa/QRWidget.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {
constexpr int kSide = 240;

int DarkPixels(ZODUD::QRWidget& widget)
{
    widget.resize(kSide, kSide);
    // Grabbing paints the widget into a pixmap, so it need not be shown.
    const QImage image = widget.grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
    return dark;
}
} // namespace

TEST(QRWidgetTest, PaintsACodeForATextAndNothingForAnEmptyOne)
{
    ZODUD::QRWidget widget;
    // A white background makes the code's modules the only dark pixels, which lets the empty case
    // expect exactly zero.
    widget.setAutoFillBackground(true);
    widget.setStyleSheet(QStringLiteral("background: white;"));
    widget.SetQRString(QStringLiteral("JX7A2C90B1"));
    // A version-1 code has 21 modules a side with its three finder patterns dark in the corners.
    ASSERT_EQ(widget.ModuleCount(), 21);
    EXPECT_TRUE(widget.IsDark(0, 0));
    EXPECT_TRUE(widget.IsDark(20, 0));
    EXPECT_TRUE(widget.IsDark(0, 20));
    // This corner has no finder pattern but ordinary data, so it is light for this text and may
    // differ for another.
    EXPECT_FALSE(widget.IsDark(20, 20));
    EXPECT_GT(DarkPixels(widget), kSide * kSide / 10);

    widget.SetQRString(QString());
    EXPECT_EQ(widget.ModuleCount(), 0);
    EXPECT_EQ(DarkPixels(widget), 0);
}

TEST(QRWidgetTest, DialogIsFixedAndPassesItsText)
{
    QRDialog dialog;
    dialog.SetQRString(QStringLiteral("GUID-0001"));
    EXPECT_EQ(dialog.size(), QSize(QRDialog::kSide, QRDialog::kSide));
    EXPECT_EQ(dialog.GetQRWidget()->GetQRString(), QStringLiteral("GUID-0001"));
    EXPECT_GT(dialog.GetQRWidget()->ModuleCount(), 0);
}
