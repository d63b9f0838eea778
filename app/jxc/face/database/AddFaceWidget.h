#pragma once

#include "ZOZizIRI/JXCGIFace.h"

#include "Plimsa/FrameLessDialog.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>
#include <QVector>

#include <memory>

class FaceListTree;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// What a face snapshot hands the editor (the face result panels fill it).
struct FaceSnapshotData
{
    QString name;
    QDate birthday;
    QString nationality;
    QString province;
    QString city;
    int idType = 0; // position: ID card, driver's licence, passport, other
    QString idNumber;
    int gender = -1;     // 0 male, 1 female, other unknown
    QByteArray picture;  // JPEG bytes (the extended face picture when there is one)
    QString picturePath; // the file it was saved to
};

// Puts one face picture with the person's data into face databases of devices, or edits the data of a
// stored picture. Mode 0 (from a snapshot) chooses databases of every face device in a second step; mode 1
// adds to the page's open database; mode 2 edits a stored picture.
class PictureLoader;

class AddFaceWidget : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    enum AddFaceMode { kFromSnapshot = 0, kAdd = 1, kEdit = 2 };

    // One device of mode 0's second step.
    struct DeviceLists
    {
        uint32_t id = 0;
        QString name;
        QString cgiUrl;
        QMap<int32_t, QString> lists;
    };

    AddFaceWidget(QWidget* parent, int mode);

    void SetDeviceId(uint32_t deviceId) { m_deviceId = deviceId; }
    void SetFaceListId(int32_t faceListId) { m_faceListId = faceListId; }
    void FillFromPicture(const FacePictureInfo& info);
    void FillFromSnapshot(const FaceSnapshotData& snapshot);

    // Copies the form into a zeroed record; false when the picture cannot go (a remembered file too large).
    bool FillRecord(FacePictureInfo& info, QByteArray& bytes);
    // A new record from the form with the picture's bytes it points at; false when the form is refused.
    bool ReadForm(std::shared_ptr<FacePictureInfo>* info, std::shared_ptr<QByteArray>* bytes);
    FaceListTree* Tree() const { return m_tree; }

public slots:
    void OnbtnNextClick();
    void OnbtnPreviousClick();
    void OnbtnOkClick();
    void OnbtnOk2Click();
    void OnbtnCancelClick();
    void OnbtnCancel2Click();
    void OnbtnSelectImgClicked();

private slots:
    void ShowDeviceFaceLists(int result);

private:
    void BuildForm();
    void ShowPicture(const QImage& image);
    // Decodes bytes off the GUI thread, then shows them.
    void LoadPicture(const QByteArray& bytes);
    int LoadDeviceFaceLists();
    QString GenderShown() const;
    QString IdTypeShown() const;

    int m_mode;
    uint32_t m_deviceId = 0;
    int32_t m_faceListId = -1;
    int32_t m_pictureId = 0;
    QSize m_pictureSize; // of the chosen picture, as its header says
    QByteArray m_pictureBytes;
    QString m_picturePath;
    QVector<DeviceLists> m_devices;
    // what an edit loaded: stored texts and what the form showed of them
    QMap<QString, QString> m_stored;
    QMap<QString, QString> m_shownAtFill;
    bool m_busy = false;

    QStackedWidget* m_stack = nullptr;
    QLabel* m_pictureLabel = nullptr;
    PictureLoader* m_pictureLoader = nullptr;
    QPushButton* m_selectImg = nullptr;
    QLineEdit* m_name = nullptr;
    QComboBox* m_gender = nullptr;
    QDateEdit* m_birthday = nullptr;
    QLineEdit* m_nationality = nullptr;
    QLineEdit* m_province = nullptr;
    QLineEdit* m_city = nullptr;
    QComboBox* m_idType = nullptr;
    QLineEdit* m_idNumber = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QLineEdit* m_search = nullptr;
    FaceListTree* m_tree = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_ok2 = nullptr;
    QPushButton* m_cancel2 = nullptr;
};
