#pragma once

#include "JXBase/IJXRef.h"
#include "Plimsa/FrameLessDialog.h"

#include <QList>

#include <memory>

class IJXSignal;
class IVMSDataPLIB;
class LprPLibModelView;
class QLineEdit;
namespace Ui {
class LprQuickAddPlate;
}

// The libraries the operator chose, as the quick add's signal hands them over (valid during the commit).
class LprLibraryChoice : public IJXRef, public CJXObject
{
public:
    QList<int> ids;

protected:
    ~LprLibraryChoice() override = default;
};

// The chooser of the plate libraries a seen plate goes to: the device's libraries as a check tree under a
// filter; confirming commits the ticked, shown libraries' ids on its signal. It calls no device itself.
class LprQuickAddPlate : public ZODUD::FrameLessDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 425;
    static constexpr int kHeight = 450;

    explicit LprQuickAddPlate(QWidget* parent = nullptr);
    ~LprQuickAddPlate() override;

    void SetLibraries(IVMSDataPLIB* root);
    IJXSignal* GetSignal() const { return m_signal.get(); }
    LprPLibModelView* GetTree() const;
    QLineEdit* GetFilter() const;
    // Shows the libraries whose name holds the text (letter case counts) under every device, and every
    // device whose name holds it (any case); the text is matched as it stands.
    void ApplyFilter();

public slots:
    void OnConfirm() override;

private:
    Ui::LprQuickAddPlate* m_ui;
    std::unique_ptr<IJXSignal> m_signal;
};
