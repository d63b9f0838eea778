#pragma once

#include "smart/snap/SnapDetailDialog.h"

#include "smart/snap/FaceDatabaseAccess.h"
#include "smart/snap/SnapRecords.h"

#include <QByteArray>

#include <functional>
#include <memory>

namespace Ui {
class FacePictureDisplay;
}

// The detail dialog of a face snapshot: the scene with the face's box, the face, its texts and time, the
// attributes the device reports (gender, age range, glasses) and, on devices with face databases, a form
// that stores the face with a person's data into one of them (or creates a database first). The face search
// session's calls run on the busy runner, each answering its code to what follows it on the GUI thread.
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
    // On the busy runner's thread: the session opens on the address unless it is open.
    static void OpenSearchSession(FaceDatabaseAccess* session, const QString& address);
    // The dialog lets go of its session, which closes once no call of it runs.
    void CloseSearchSession();
    // Each hands its code to then on the GUI thread.
    void LoadFaceDatabases(std::function<void(int)> then);
    void AddFaceDatabase(std::function<void(int)> then);
    void AddFacePicture(std::function<void(int)> then);
    void ShowAddRow(bool shown);

    Ui::FacePictureDisplay* m_ui;
    std::shared_ptr<FaceDatabaseAccess> m_session;
    int m_mode = 0;
    QByteArray m_facePicture;
    QString m_deviceAddress;
};
