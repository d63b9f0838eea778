/*
 * Draws synthetic fisheye pictures and measures what comes out of the dewarper. Markers and
 * GreatCircle place known directions through the lens model, and ToYuv turns such a picture into a
 * planar frame. After dewarping, BrightPixels collects the lit pixels and LineBend reduces them to
 * one number, while CloseColour compares single pixels. The functions keep no state between calls.
 */
#include "FishEyePictures.h"

#include <QPainter>

#include <cmath>
#include <algorithm>
#include <map>

namespace FishEyePictures {

FishEyeVec3 Polar(double thetaDeg, double phiDeg)
{
    const double t = thetaDeg * M_PI / 180.0;
    const double p = phiDeg * M_PI / 180.0;
    return {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
}

// In a picture of size 1000, Polar(80, 0) is drawn at x = 500 + 500 * 80 / 90 = 944.4, y = 500.
// Directions the lens cannot see are left out without notice, and a later disc covers an earlier
// one.
QImage Markers(int size, const std::vector<std::pair<FishEyeVec3, QColor>>& markers, int radius)
{
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const FishEyeLens lens = FishEyeLens::ForPicture(size, size);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    for (const auto& marker : markers) {
        double x = 0;
        double y = 0;
        if (!lens.Project(marker.first, &x, &y))
            continue;
        painter.setBrush(marker.second);
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
    return picture;
}

QImage GreatCircle(int size, const FishEyeVec3& a, const FishEyeVec3& b)
{
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const FishEyeLens lens = FishEyeLens::ForPicture(size, size);
    const FishEyeVec3 u = a.Normalized();
    // Taking out the part of b along a leaves a unit vector at right angles to u, so u * cos t + w
    // * sin t runs round the circle through both. The two directions must not be equal or
    // opposite, since nothing would be left to normalise.
    const FishEyeVec3 w = (b.Normalized() - u * u.Dot(b.Normalized())).Normalized();
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // A step is 0.018 degrees, a small fraction of a pixel at the sizes used, so the dots of
    // radius 1.5 merge into an unbroken line.
    for (int i = 0; i < 20000; ++i) {
        const double t = i * 2 * M_PI / 20000;
        double x = 0;
        double y = 0;
        if (lens.Project(u * std::cos(t) + w * std::sin(t), &x, &y))
            painter.drawEllipse(QPointF(x, y), 1.5, 1.5);
    }
    return picture;
}

std::vector<QPointF> BrightPixels(const QImage& picture, int threshold)
{
    std::vector<QPointF> pixels;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qRed(p) > threshold || qGreen(p) > threshold || qBlue(p) > threshold)
                pixels.emplace_back(x + 0.5, y + 0.5);
        }
    }
    return pixels;
}

double LineBend(const std::vector<QPointF>& pixels, double stretch)
{
    // Too few pixels to judge: the huge value makes a "less than" check fail, so an empty picture
    // never passes as straight.
    if (pixels.size() < 10)
        return 1e9;
    double mx = 0;
    double my = 0;
    for (const QPointF& p : pixels) {
        mx += p.x();
        my += p.y();
    }
    mx /= pixels.size();
    my /= pixels.size();
    double sxx = 0;
    double syy = 0;
    double sxy = 0;
    for (const QPointF& p : pixels) {
        sxx += (p.x() - mx) * (p.x() - mx);
        syy += (p.y() - my) * (p.y() - my);
        sxy += (p.x() - mx) * (p.y() - my);
    }
    // Direction of the greatest spread, which also works for steep lines where a fit of y on x
    // would not. A line at 45 degrees has sxx equal to syy, so atan2 gives 90 and half of that is
    // 45.
    const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    std::map<long, std::pair<double, int>> bins;
    for (const QPointF& p : pixels) {
        const double along = (p.x() - mx) * dx + (p.y() - my) * dy;
        const double across = -(p.x() - mx) * dy + (p.y() - my) * dx;
        // Floor keeps the stretches equal on both sides of the mean: with a stretch of 6, -3 goes
        // to bin -1 and 3 to bin 0. Truncation would put both in bin 0. The signed offsets of a
        // thick line's two sides cancel in the sum.
        auto& bin = bins[std::lround(std::floor(along / stretch))];
        bin.first += across;
        ++bin.second;
    }
    // Stretches cut by the picture's edge hold one side of the line only: they do not count.
    std::vector<int> counts;
    for (const auto& bin : bins)
        counts.push_back(bin.second.second);
    std::nth_element(counts.begin(), counts.begin() + counts.size() / 2, counts.end());
    const int median = counts[counts.size() / 2];
    double worst = 0;
    for (const auto& bin : bins) {
        // A stretch counts from 70 percent of the median, tested in whole numbers: with a median
        // of 20 it needs 14 pixels.
        if (bin.second.second * 10 >= median * 7)
            worst = std::max(worst, std::fabs(bin.second.first / bin.second.second));
    }
    return worst;
}

// Each channel may differ by the tolerance itself, and alpha is ignored.
bool CloseColour(QRgb a, const QColor& b, int tolerance)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

FishEyeFrame ToYuv(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width();
    const int h = rgb.height();
    // Rounded up so that an odd last column or row still has chroma: a width of 5 needs 3 samples.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    auto buffer = std::make_shared<std::vector<uint8_t>>(size_t(w) * h + 2 * size_t(cw) * ch);
    uint8_t* luma = buffer->data();
    uint8_t* cb = luma + size_t(w) * h;
    uint8_t* cr = cb + size_t(cw) * ch;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = rgb.pixel(x, y);
            // The weights add up to 219, so black gives 16 and white 235.
            luma[y * w + x] =
                uint8_t(std::lround(16 + (65.481 * qRed(p) + 128.553 * qGreen(p) + 24.966 * qBlue(p)) / 255));
            // Chroma is taken from the top left pixel of each 2x2 block, not averaged.
            if (x % 2 == 0 && y % 2 == 0) {
                cb[(y / 2) * cw + x / 2] = uint8_t(
                    std::lround(128 + (-37.797 * qRed(p) - 74.203 * qGreen(p) + 112.0 * qBlue(p)) / 255));
                cr[(y / 2) * cw + x / 2] = uint8_t(
                    std::lround(128 + (112.0 * qRed(p) - 93.786 * qGreen(p) - 18.214 * qBlue(p)) / 255));
            }
        }
    }
    FishEyeFrame frame;
    frame.format = FishEyeFrame::Yuv420p;
    frame.width = w;
    frame.height = h;
    frame.planes[0] = luma;
    frame.planes[1] = cb;
    frame.planes[2] = cr;
    frame.strides[0] = w;
    frame.strides[1] = cw;
    frame.strides[2] = cw;
    // The plane pointers lead into this buffer, so the frame shares its ownership; without that
    // they would dangle once the function returned.
    frame.keep = buffer;
    return frame;
}

} // namespace FishEyePictures
