#pragma once

#include <QRect>
#include <QString>
#include <QVector>

#include <cstdint>

struct tag_JXSMART_FRAME_LPROBJ;

// The arithmetic of the real-time face panels: how many tiles a desktop of a given size takes, how whole
// tiles fit into a panel with the leftover spread over the gaps between them, and the texts of a
// comparison. No widget: the panels call it on the GUI thread and the tests call it with tables.
namespace FacePanelRules {

constexpr double kPictureRatio = 0.875; // width / height of a face picture
constexpr int kVerticalMode = 0;        // tiles in columns, top down
constexpr int kHorizontalMode = 1;      // tiles in one row, left to right
constexpr int kColumnGap = 10;          // between the two columns of the vertical mode
constexpr int kFaceKind = 0;
constexpr int kPlateKind = 1;
constexpr int kHumanKind = 2;
constexpr int kVehicleKind = 3;

// Room under a tile's picture for its texts, by result kind.
int ExtraHeight(int kind);

// The sizes of a result panel's tiles and how many a desktop takes. length: the desktop's height in the
// vertical mode, its width in the horizontal one. size: the panel's width (vertical) or height (horizontal).
struct TileGeometry
{
    unsigned pictureWidth = 0;
    unsigned itemWidth = 1;  // horizontal mode
    unsigned itemHeight = 1; // vertical mode
    unsigned columns = 1;
    int capacity = 0;
};
TileGeometry ResultTiles(int mode, unsigned size, int kind, double ratio, unsigned length);

// A comparison tile's height for a column of the given width, and how many a desktop height takes.
unsigned CompareItemHeight(unsigned panelWidth);
int CompareCapacity(unsigned panelWidth, unsigned desktopHeight);

// How many whole units fit into length: the quotient, less one when the remainder is smaller than it.
int FitCount(int length, int unit);
// Offsets of n units in length: the leftover is spread over the n - 1 gaps, the first gaps one pixel
// wider when it does not divide evenly.
QVector<int> Offsets(int length, int unit, int n);

// What a relayout does with one tile: leave it where it is, place it at rect and show it, or hide it.
struct TileSlot
{
    enum Action { Keep, Place, Hide };
    Action action = Hide;
    QRect rect;
};
// A result panel's tiles in its current size (width x height); panelSize is the width (vertical) or height
// (horizontal) it was set up with.
QVector<TileSlot> ResultLayout(int mode, int tiles, const TileGeometry& geometry, unsigned panelSize,
                               int width, int height);
// A comparison column's tiles in its current height (the column keeps a pixel above and below).
QVector<TileSlot> CompareLayout(int tiles, unsigned panelWidth, int height);

// "87.5%" from tenths of a percent.
QString SimilarityText(uint32_t tenths);
// "13:05:09" from a packed device time (bits 0-5 second, 6-11 minute, 12-16 hour; the rest ignored).
QString PackedTimeText(uint32_t packed);

// A plate block's texts: the number, the country and the names of the lists it is on, at most 8 of the
// count the block gives, joined by ",".
QString PlateNumber(const tag_JXSMART_FRAME_LPROBJ& plate);
QString PlateCountry(const tag_JXSMART_FRAME_LPROBJ& plate);
QString PlateListNames(const tag_JXSMART_FRAME_LPROBJ& plate);

} // namespace FacePanelRules
