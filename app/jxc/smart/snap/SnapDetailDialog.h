#pragma once

#include "smart/snap/SnapDisplayRules.h"

#include "Plimsa/FrameLessDialog.h"

#include <QString>

class CPacket;
class PictureLoader;
class QLabel;
struct SnapBox;

// What the snapshot detail dialogs share: the scene drawn in its area with the object's box, the object's
// picture, the areas placed by mode in the dialog's coordinates, and a double click on a picture that
// opens its saved file with the desktop's program (never through a shell).
class SnapDetailDialog : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    explicit SnapDetailDialog(QWidget* parent = nullptr);

    const QString& GetObjectPath() const { return m_objectPath; }
    // A picture handed over and not shown yet.
    bool IsLoadingPictures() const;
    const QString& GetScenePath() const { return m_scenePath; }

protected:
    // The dialog takes the layout's size and sits in the middle of the primary screen.
    void ApplyLayout(const SnapDisplayRules::Layout& layout, QWidget* scene, QWidget* attributes,
                     QWidget* database = nullptr);
    // The pictures are decoded off the GUI thread: each label shows its picture when it is ready.
    void ShowScene(QLabel* label, QWidget* area, const CPacket* picture, const SnapBox& box);
    void ShowObject(QLabel* label, const CPacket* picture);
    void ShowObject(QLabel* label, const QByteArray& picture);
    // Double clicks on these labels open the object's and the scene's files.
    void WatchPictures(QLabel* object, QLabel* scene);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString m_objectPath;
    QString m_scenePath;

private:
    QLabel* m_objectLabel = nullptr;
    QLabel* m_sceneLabel = nullptr;
    PictureLoader* m_objectLoader;
    PictureLoader* m_sceneLoader;
};
