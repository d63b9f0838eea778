#include "preview/view/SaveViewDlg.h"

#include "ui_SaveViewDlg.h"

#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace {
constexpr int kWidth = 380;
constexpr int kHeight = 150;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

SaveViewDlg::SaveViewDlg(QWidget* parent, const QString& name, const char* titleKey)
    : ZODUD::FrameLessDialog(parent), m_ui(new Ui::SaveViewDlg)
{
    setObjectName(QStringLiteral("SaveViewDlg"));
    auto* form = new QWidget;
    m_ui->setupUi(form);
    m_ui->labelName->setText(Tr("K0623_Name"));
    m_ui->editName->setText(name);
    SetMainWidget(form);
    SetTitle(Tr(titleKey));
    SetDefaultButton(ConfirmCancel);
    resize(kWidth, kHeight);
    m_ui->editName->setFocus();
}

SaveViewDlg::~SaveViewDlg()
{
    delete m_ui;
}

QString SaveViewDlg::GetName() const
{
    return m_ui->editName->text().trimmed();
}

QLineEdit* SaveViewDlg::NameEdit() const
{
    return m_ui->editName;
}

void SaveViewDlg::OnConfirm()
{
    if (GetName().isEmpty()) {
        ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), Tr("K0870_PreviewNameEmpty"), 1,
                                                  QStringLiteral("#"));
        m_ui->editName->setFocus();
        return;
    }
    ZODUD::FrameLessDialog::OnConfirm();
}
