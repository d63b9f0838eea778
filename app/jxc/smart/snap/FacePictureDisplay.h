#pragma once

#include "smart/snap/SnapDetailDialog.h"

#include <QByteArray>

#include <memory>

class FaceDatabaseAccess;
struct FacePersonRecord;
#include "smart/snap/SnapRecords.h"
namespace Ui {
class FacePictureDisplay;
}

// The detail dialog of a face snapshot: the scene with the face's box, the face, its texts and time, the
// attributes the device reports (gender, age range, glasses) and, on devices with face databases, a form
// that stores the face with a person's data into one of them (or creates a database first).
class FacePictureDisplay : public SnapDetailDialog
{
    Q_OBJECT
public:
    static constexpr int kDatabaseAbility = 0;
    static constexpr int kAttributeAbility = 1;
    static constexpr int kNameLength = 64;
    static constexpr int kFieldLength = 32;

    explicit FacePictureDisplay(QWidget* parent = nullptr);
    ~FacePictureDisplay() override;

    // The session with the device's face databases; the dialog owns it (by default one that has none).
    void SetDatabaseAccess(FaceDatabaseAccess* access);
    // A null record changes nothing.
    void SetDetail(const FaceSnapRecord* record);
    int GetLayoutMode() const { return m_mode; }
    Ui::FacePictureDisplay* GetForm() const { return m_ui; }

    // The person record of the form (texts cut to their fields at a character boundary).
    static void FillPerson(FacePersonRecord* person, const QString& name, int gender, int idType,
                           const QString& contact, const QString& province, const QString& city,
                           const QString& idNumber, const QDate& birthday);

signals:
    void faceSearch(const QString& strIP, const QString& strFilePath);

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnAddFaceDatabase_clicked();
    void on_btnFaceSearch_pressed();

private:
    void InitDialog();
    void SetLayoutMode(int mode);
    void ShowFace(const QByteArray& bytes);
    void ShowTexts(const FaceSnapRecord* record);
    void OpenSearchSession();
    void CloseSearchSession();
    int LoadFaceDatabases();
    int AddFaceDatabase();
    int AddFacePicture();
    void ShowAddRow(bool shown);

    Ui::FacePictureDisplay* m_ui;
    std::unique_ptr<FaceDatabaseAccess> m_access;
    int m_mode = 0;
    QByteArray m_facePicture;
    QString m_deviceAddress;
};
