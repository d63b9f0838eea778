#pragma once

#include "JXBase/RefPtr.h"
#include "Plimsa/FrameLessDialog.h"

#include <QVector>

#include <functional>

class IVMSDataIMP;
class IVMSList;
class LprImpModel;
namespace Ui {
class LprImportPlate;
}

// The plate import of a library: the operator picks a CSV file, the library page reads and sends it (through
// PlateImportSignal) and answers with the count of imported rows and the failed rows, which show here and
// can be saved as "ErrorInfo.csv".
class LprImportPlate : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    // Asks for a file to read or a folder to write into (tests answer without a dialog).
    using Chooser = std::function<QString(QWidget* parent, bool folder)>;

    explicit LprImportPlate(QWidget* parent = nullptr);
    ~LprImportPlate() override;

    void OnImportDetail(int succ, QVector<IVMSDataIMP*> data);
    Ui::LprImportPlate* GetForm() const { return m_ui; }
    LprImpModel* GetModel() const { return m_model; }
    static void SetChooser(Chooser chooser);
    // The report of the failed rows, as the export writes it.
    QByteArray FailureText() const;

private:
    void Browse();
    void Import();
    void ExportFailures();

    Ui::LprImportPlate* m_ui;
    LprImpModel* m_model;
    RefPtr<IVMSList> m_failures;
};
