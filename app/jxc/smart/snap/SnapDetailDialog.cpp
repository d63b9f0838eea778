/*
 * Places the areas of a snapshot dialog, decodes its pictures in the background and opens their
 * saved files on a double click. A derived dialog calls WatchPictures once its form exists, then
 * ApplyLayout before ShowScene for each record, since the scene label is measured from its area.
 * Object and scene each have their own loader. The derived class sets the two paths, which are
 * read only when a double click arrives.
 */
#include "smart/snap/SnapDetailDialog.h"

#include "smart/snap/SnapRecords.h"

#include "base/OutsidePicture.h"
#include "base/PictureLoader.h"

#include "Plimsa/DesktopOpener.h"
#include "VAZavu/CPacket.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {
constexpr int kBoxPen = 2;

// Decoded at most at the size of the label that shows it, then stretched to it.
QImage Stretched(const QByteArray& picture, const QSize& shown)
{
    const QImage image = OutsidePicture::Decode(picture, shown, Qt::IgnoreAspectRatio);
    // A picture that could not be decoded stays null and is not scaled; ShowScene tests for that
    // before it paints.
    return image.isNull() ? image : image.scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
} // namespace

SnapDetailDialog::SnapDetailDialog(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_objectLoader(new PictureLoader(this)),
      m_sceneLoader(new PictureLoader(this))
{
    SetDefaultButton(NoButton);
}

bool SnapDetailDialog::IsLoadingPictures() const
{
    return m_objectLoader->IsLoading() || m_sceneLoader->IsLoading();
}

// An empty rectangle in the layout hides its area. A null widget is skipped, which is how dialogs
// without a database area use the default argument.
void SnapDetailDialog::ApplyLayout(const SnapDisplayRules::Layout& layout, QWidget* scene,
                                   QWidget* attributes, QWidget* database)
{
    const struct
    {
        QWidget* area;
        QRect place;
    } areas[] = {{scene, layout.scene}, {attributes, layout.attributes}, {database, layout.database}};
    for (const auto& area : areas) {
        if (!area.area)
            continue;
        area.area->setVisible(!area.place.isEmpty());
        if (!area.place.isEmpty()) {
            area.area->setGeometry(area.place);
            area.area->raise();
        }
    }
    setFixedSize(layout.dialog);
    // With no screen the dialog keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(SnapDisplayRules::CentredOn(screen->geometry().size(), layout.dialog));
}

void SnapDetailDialog::ShowScene(QLabel* label, QWidget* area, const CPacket* picture, const SnapBox& box)
{
    // A height of 0 has no ratio to fit, so the label keeps what it shows.
    if (!picture || picture->FrameGetHeight() == 0)
        return;
    const QRect place =
        SnapDisplayRules::SceneLabel(area->size(), picture->FrameGetWidth(), picture->FrameGetHeight());
    // The label takes the picture's own ratio, so stretching to its size with the ratio ignored
    // does not visibly distort the scene.
    label->setGeometry(place);
    const QSize size = place.size();
    // Bytes, size and box are captured by value: the first function runs off the GUI thread and
    // must not touch widgets. It works on a QImage, and the QPixmap is made only in the second
    // function, beside the label.
    m_sceneLoader->Run(
        [bytes = picture->FrameGetBuffer(), size, box] {
            QImage image = Stretched(bytes, size);
            if (image.isNull())
                return image;
            // QPainter cannot draw on an indexed image, and a greyscale one would lose the green
            // of the box.
            image = image.convertToFormat(QImage::Format_RGB32);
            QPainter painter(&image);
            painter.setPen(QPen(Qt::green, kBoxPen));
            painter.drawRect(SnapDisplayRules::ScaledBox(size, box));
            // The painter has to let go of the image before the image is returned.
            painter.end();
            return image;
        },
        [label](const QImage& image) { label->setPixmap(QPixmap::fromImage(image)); });
}

void SnapDetailDialog::ShowObject(QLabel* label, const CPacket* picture)
{
    // A null packet becomes empty bytes and still goes through the loader.
    ShowObject(label, picture ? picture->FrameGetBuffer() : QByteArray());
}

void SnapDetailDialog::ShowObject(QLabel* label, const QByteArray& picture)
{
    // The label's size is read here on the GUI thread, not in the worker. Unlike the scene's
    // label, this one keeps its size and the picture is stretched to fill it.
    m_objectLoader->Run([picture, size = label->size()] { return Stretched(picture, size); },
                        [label](const QImage& image) { label->setPixmap(QPixmap::fromImage(image)); });
}

void SnapDetailDialog::WatchPictures(QLabel* object, QLabel* scene)
{
    m_objectLabel = object;
    m_sceneLabel = scene;
    object->installEventFilter(this);
    scene->installEventFilter(this);
}

bool SnapDetailDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_objectLabel && !m_objectPath.isEmpty())
            DesktopOpener::OpenLocal(m_objectPath);
        else if (watched == m_sceneLabel && !m_scenePath.isEmpty())
            DesktopOpener::OpenLocal(m_scenePath);
    }
    // The double click is passed on to the base class as well, so handling it here does not
    // swallow it.
    return ZODUD::FrameLessDialog::eventFilter(watched, event);
}
