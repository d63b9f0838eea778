// The face database's picture tile: any picture stretched to 135 x 160 off the GUI thread, the modelling
// texts (others leave the label), the buttons reporting the last record's identifier, and a record whose
// bytes outlive the list they came from.
#include "face/realtime/FacePictureWidget.h"
#include "base/PictureLoader.h"
#include "ui_FacePictureWidget.h"

#include "ZOZizIRI/JXCGIFields.h"

#include "support/DecodeWatch.h"
#include "support/ImageBytes.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
QByteArray Jpeg(int width, int height)
{
    return PlainImage(width, height, Qt::darkCyan, "JPEG");
}

// The record only points into the caller's bytes and does not copy them, so the byte array must
// stay alive until SetData has taken the record. The name has a letter outside ASCII to show that
// it survives the way through the field to the label.
FacePictureRecord Record(int32_t id, int32_t state, const QByteArray& jpeg)
{
    FacePictureRecord record{};
    record.id = id;
    record.state = state;
    JXCGISetField(record.name, sizeof(record.name), QByteArrayLiteral("Zoë"), 1);
    JXCGISetField(record.idNumber, sizeof(record.idNumber), QByteArrayLiteral("ID-77"), 1);
    record.jpeg = reinterpret_cast<const uint8_t*>(jpeg.constData());
    record.jpegSize = jpeg.size();
    return record;
}
} // namespace

TEST(FacePictureWidgetTest, ShowsTheRecordAndReportsItsIdentifier)
{
    // States 3 and -1 have no text: the label must keep the "TextLabel" it had from the start. A
    // new tile for each state makes sure that no earlier text is left there.
    const struct
    {
        int32_t state;
        const char* key;
    } states[] = {{0, "K6965_Unmodeled"},
                  {1, "K6964_ModelingSuccess"},
                  {2, "K6966_ModelingFail"},
                  {3, nullptr},
                  {-1, nullptr}};
    DecodeWatch watch;
    for (const auto& c : states) {
        FacePictureWidget tile;
        // At 300 x 100 the shape is far from the tile's: keeping the proportions would give 135 x
        // 45, so the size of 135 x 160 checked below proves the stretching.
        const QByteArray wide = Jpeg(300, 100);
        const FacePictureRecord record = Record(40 + c.state, c.state, wide);
        tile.SetData(&record);
        // the picture comes decoded off the GUI thread
        ASSERT_TRUE(QTest::qWaitFor([&tile] { return !tile.GetPictureLoader()->IsLoading(); }, 10000));
        EXPECT_EQ(tile.GetForm()->modelResultLabel->fullText(),
                  c.key ? QCoreApplication::translate("QObject", c.key) : QStringLiteral("TextLabel"))
            << c.state;
        ASSERT_NE(tile.GetForm()->pictureLabel->pixmap(), nullptr);
        EXPECT_EQ(tile.GetForm()->pictureLabel->pixmap()->size(), QSize(135, 160)) << "stretched";
        EXPECT_EQ(tile.GetForm()->nameLabel->fullText(), QStringLiteral("Zoë"));
        EXPECT_EQ(tile.GetForm()->idNoLabel->fullText(), QStringLiteral("ID-77"));
    }
    // Five tiles make five decodes. The counts are read here because the tile below decodes
    // further pictures.
    EXPECT_EQ(watch.OnGui(), 0);
    EXPECT_EQ(watch.OffGui(), 5);

    FacePictureWidget tile;
    QSignalSpy edits(&tile, &FacePictureWidget::EditPicture);
    QSignalSpy deletions(&tile, &FacePictureWidget::DeletePicture);
    QByteArray first = Jpeg(80, 90);
    FacePictureRecord record = Record(7, 1, first);
    tile.SetData(&record);
    QByteArray second = Jpeg(120, 60);
    record = Record(9, 1, second);
    // The second record replaces the first without waiting for its picture; both buttons must then
    // report 9 and not 7.
    tile.SetData(&record);
    tile.show();
    QTest::mouseClick(tile.GetForm()->toolButton_Edit, Qt::LeftButton);
    QTest::mouseClick(tile.GetForm()->toolButton_Delete, Qt::LeftButton);
    ASSERT_EQ(edits.count(), 1);
    ASSERT_EQ(deletions.count(), 1);
    EXPECT_EQ(edits.first().first().toInt(), 9);
    EXPECT_EQ(deletions.first().first().toInt(), 9);
    EXPECT_FALSE(tile.IsChecked());
    // The click goes near the left edge, onto the box itself, because the empty part of a wide
    // check box does not react.
    QTest::mouseClick(tile.GetForm()->checkBox, Qt::LeftButton, Qt::NoModifier,
                      QPoint(8, tile.GetForm()->checkBox->height() / 2));
    EXPECT_TRUE(tile.IsChecked());

    // the list the record came from goes: the tile's record still holds the picture
    const uint8_t* source = record.jpeg;
    // Built from pointer and size, this is a true copy. A plain assignment would share the buffer
    // with second, and clearing second would then not release it.
    const QByteArray kept(second.constData(), second.size());
    second = QByteArray();
    const FacePictureRecord* copy = tile.GetRecord();
    // A different address shows that the tile holds its own bytes; the checks after it show that
    // they are complete and still decode.
    EXPECT_NE(copy->jpeg, source);
    ASSERT_EQ(copy->jpegSize, kept.size());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(copy->jpeg), copy->jpegSize), kept);
    EXPECT_FALSE(QImage::fromData(copy->jpeg, copy->jpegSize).isNull());
}
