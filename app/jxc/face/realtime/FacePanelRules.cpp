/*
 * Computes tile sizes, tile positions and display texts from plain numbers and device blocks, and
 * keeps no state. ResultTiles and CompareItemHeight turn a panel's size into tile sizes, and the
 * capacity follows by dividing the desktop's length by them. On a resize the layout functions
 * count the whole tiles that fit with FitCount, spread them with Offsets and answer with one
 * TileSlot for each tile, which the caller then applies.
 */
#include "face/realtime/FacePanelRules.h"

#include "VAZavu/IJXSmartFrame.h"

#include <QStringList>

namespace FacePanelRules {

namespace {
constexpr int kFaceExtra = 40;
constexpr int kPlateExtra = 80;
constexpr int kOtherExtra = 20;
constexpr unsigned kCompareExtra = 40;
constexpr int kColumnMargin = 2; // a pixel above and below the comparison column's tiles
} // namespace

int ExtraHeight(int kind)
{
    switch (kind) {
    case kFaceKind:
    case kHumanKind:
    case kVehicleKind:
        return kFaceExtra;
    case kPlateKind:
        return kPlateExtra;
    default:
        return kOtherExtra;
    }
}

// In the vertical mode the width is given and the height follows; in the horizontal mode it is the
// other way round. A size that leaves no room for a picture returns early with capacity 0.
TileGeometry ResultTiles(int mode, unsigned size, int kind, double ratio, unsigned length)
{
    TileGeometry geometry;
    geometry.columns = kind == kFaceKind || kind == kHumanKind ? 2 : 1;
    const int extra = ExtraHeight(kind);
    if (ratio <= 0)
        return geometry;
    if (mode != kVerticalMode) {
        // The size is made signed before the subtraction, so a panel lower than the text room
        // gives a negative number that the next check catches. Size 180 for a face: (180 - 40) *
        // 0.875 = 122, and a 1920 pixel desktop takes 15 such tiles.
        const int picture = static_cast<int>((static_cast<int>(size) - extra) * ratio);
        if (picture <= 0)
            return geometry;
        geometry.pictureWidth = static_cast<unsigned>(picture);
        geometry.itemWidth = geometry.pictureWidth;
        geometry.capacity = static_cast<int>(length / geometry.itemWidth);
        return geometry;
    }
    // Two columns share what the gap leaves: size 410 gives (410 - 10) / 2 = 200, height 200 /
    // 0.875 + 40 = 268, and a desktop 1080 high takes 4 rows, 8 tiles.
    geometry.pictureWidth =
        geometry.columns == 1 ? size : (size > kColumnGap ? (size - kColumnGap) / geometry.columns : 0);
    geometry.itemHeight = static_cast<unsigned>(geometry.pictureWidth / ratio + extra);
    if (geometry.itemHeight == 0)
        return geometry;
    geometry.capacity = static_cast<int>(geometry.columns * (length / geometry.itemHeight));
    return geometry;
}

// Matches the tile FaceCompareView lays out: half the width over the picture ratio, then two text
// rows of 20 pixels. Width 400 gives 228 + 40 = 268. The constant part also keeps the divisor in
// CompareCapacity above zero.
unsigned CompareItemHeight(unsigned panelWidth)
{
    const unsigned half = panelWidth / 2;
    return kCompareExtra + static_cast<unsigned>(half / kPictureRatio);
}

int CompareCapacity(unsigned panelWidth, unsigned desktopHeight)
{
    return static_cast<int>(desktopHeight / CompareItemHeight(panelWidth));
}

int FitCount(int length, int unit)
{
    if (unit <= 0 || length <= 0)
        return 0;
    const int n = length / unit;
    // Length 1000 with unit 240 gives 4, remainder 40, so 4 stay. Length 962 also gives 4, but the
    // remainder 2 is below 4, so one tile is dropped and its room goes to the gaps.
    return length % unit < n ? n - 1 : n;
}

QVector<int> Offsets(int length, int unit, int n)
{
    QVector<int> offsets;
    if (n <= 0)
        return offsets;
    const int gaps = n - 1;
    // For length 1000, unit 240 and n = 4 the leftover is 40 over 3 gaps: 14, 13 and 13, which
    // gives the offsets 0, 254, 507 and 760. The last tile then ends exactly at 1000.
    const int leftover = length - n * unit;
    int offset = 0;
    for (int k = 0; k < n; ++k) {
        offsets.append(offset);
        offset += unit;
        if (gaps > 0)
            offset += leftover / gaps + (k < leftover % gaps ? 1 : 0);
    }
    return offsets;
}

QVector<TileSlot> ResultLayout(int mode, int tiles, const TileGeometry& geometry, unsigned panelSize,
                               int width, int height)
{
    // Each slot starts as Hide, so tiles the loops below do not reach are hidden without further
    // code.
    QVector<TileSlot> places(tiles);
    if (tiles == 0)
        return places;
    const bool vertical = mode == kVerticalMode;
    const int unit = static_cast<int>(vertical ? geometry.itemHeight : geometry.pictureWidth);
    const int length = vertical ? height : width;
    const int n = FitCount(length, unit);
    // With room for one row or less nothing is moved: the first tile, or the first row of the
    // vertical mode, stays where it is and the others are hidden.
    if (n <= 1) {
        const int kept = vertical ? static_cast<int>(geometry.columns) : 1;
        for (int i = 0; i < tiles; ++i)
            places[i].action = i < kept ? TileSlot::Keep : TileSlot::Hide;
        return places;
    }
    const QVector<int> offsets = Offsets(length, unit, n);
    if (!vertical) {
        const int itemWidth = static_cast<int>(geometry.itemWidth);
        for (int j = 0; j < n && j < tiles; ++j) {
            // The last tile that fits is set flush with the right edge.
            const int x = j == n - 1 ? width - itemWidth : offsets[j];
            places[j] = {TileSlot::Place, QRect(x, 0, itemWidth, static_cast<int>(panelSize))};
        }
        return places;
    }
    const int panelWidth = static_cast<int>(panelSize);
    const int itemHeight = static_cast<int>(geometry.itemHeight);
    if (geometry.columns == 1) {
        for (int k = 0; k < n && k < tiles; ++k)
            places[k] = {TileSlot::Place, QRect(0, offsets[k], panelWidth, itemHeight)};
        return places;
    }
    const int columnWidth = (panelWidth - kColumnGap) / 2;
    // rows of two; an unpaired last tile is not placed
    for (int k = 0; k < n && 2 * k + 1 < tiles; ++k) {
        // With 7 tiles and 4 rows, k runs from 0 to 2 and places tiles 0 to 5; tile 6 has no
        // partner and keeps Hide.
        places[2 * k] = {TileSlot::Place, QRect(0, offsets[k], columnWidth, itemHeight)};
        places[2 * k + 1] = {TileSlot::Place,
                             QRect(panelWidth - columnWidth, offsets[k], columnWidth, itemHeight)};
    }
    return places;
}

QVector<TileSlot> CompareLayout(int tiles, unsigned panelWidth, int height)
{
    QVector<TileSlot> places(tiles);
    if (tiles == 0)
        return places;
    const int itemHeight = static_cast<int>(CompareItemHeight(panelWidth));
    // Height 812 leaves 810; at width 400 three tiles of 268 fit with 6 over, so the offsets are
    // 0, 271 and 542.
    const int length = height - kColumnMargin;
    const int rows = FitCount(length, itemHeight);
    if (rows <= 1) {
        // Relies on the check for zero tiles above. The first tile stays put and the rest keep the
        // default Hide.
        places[0].action = TileSlot::Keep;
        return places;
    }
    const QVector<int> offsets = Offsets(length, itemHeight, rows);
    for (int k = 0; k < rows && k < tiles; ++k)
        places[k] = {TileSlot::Place, QRect(0, offsets[k], static_cast<int>(panelWidth), itemHeight)};
    return places;
}

QString SimilarityText(uint32_t tenths)
{
    return QString::asprintf("%.1f", tenths / 10.0) + QLatin1Char('%');
}

QString PackedTimeText(uint32_t packed)
{
    constexpr uint32_t kSixBits = 0x3f;
    constexpr uint32_t kFiveBits = 0x1f;
    // 53577 is 13 * 4096 + 5 * 64 + 9 and gives "13:05:09". The masks only cut the bits out;
    // values are not checked against 59 or 23.
    return QString::asprintf("%02u:%02u:%02u", (packed >> 12) & kFiveBits, (packed >> 6) & kSixBits,
                             packed & kSixBits);
}

namespace {
// A text field of a device block: UTF-8 up to its NUL or its end.
QString FieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, static_cast<int>(qstrnlen(field, static_cast<uint>(size))));
}
} // namespace

QString PlateNumber(const tag_JXSMART_FRAME_LPROBJ& plate)
{
    return FieldText(plate.number, sizeof(plate.number));
}

QString PlateCountry(const tag_JXSMART_FRAME_LPROBJ& plate)
{
    return FieldText(plate.country, sizeof(plate.country));
}

QString PlateListNames(const tag_JXSMART_FRAME_LPROBJ& plate)
{
    constexpr int kMaxLists = sizeof(plate.lists) / sizeof(plate.lists[0]);
    QStringList names;
    // Bounded by the array as well as by the block's own count, so a count larger than the array
    // cannot read past it. A count of zero gives an empty text.
    for (int i = 0; i < plate.listCount && i < kMaxLists; ++i)
        names << FieldText(plate.lists[i], sizeof(plate.lists[i]));
    return names.join(QLatin1Char(','));
}

} // namespace FacePanelRules
