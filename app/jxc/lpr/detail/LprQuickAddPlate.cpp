/*
 * Offers the device's plate libraries as a check tree and hands the ticked ones on as a list of
 * ids. SetLibraries fills the tree, each change of the filter text runs ApplyFilter over its two
 * levels, devices and their libraries, and OnConfirm gathers the ids and commits them before the
 * dialog closes. The filter only hides view rows; the model keeps them.
 */
#include "lpr/detail/LprQuickAddPlate.h"

#include "lpr/records/IVMSDataPLIB.h"
#include "lpr/trees/LprPLibModelView.h"
#include "ui_LprQuickAddPlate.h"

#include "Dovrel/IVMSList.h"
#include "JXBase/IJXSignal.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {
QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

LprQuickAddPlate::LprQuickAddPlate(QWidget* parent)
    : ZODUD::FrameLessDialog(parent), m_ui(new Ui::LprQuickAddPlate), m_signal(std::make_unique<IJXSignal>())
{
    m_ui->setupUi(GetMainWidget());
    installEventFilter(this);
    setFixedSize(kWidth, kHeight);
    SetDefaultButton(ConfirmCancel);
    m_ui->treeView->setSelectionMode(QAbstractItemView::NoSelection);
    m_ui->treeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->treeView->setTextElideMode(Qt::ElideRight);
    SetTitle(Tr("K8039_LPSelect"));
    m_ui->labtitle->setText(Tr("K9577_ANPR_PlateList"));
    m_ui->lineEdit->setPlaceholderText(Tr("K9228_ANPR_Filter"));
    connect(m_ui->lineEdit, &QLineEdit::textChanged, this, &LprQuickAddPlate::ApplyFilter);
}

LprQuickAddPlate::~LprQuickAddPlate()
{
    delete m_ui;
}

LprPLibModelView* LprQuickAddPlate::GetTree() const
{
    return m_ui->treeView;
}

QLineEdit* LprQuickAddPlate::GetFilter() const
{
    return m_ui->lineEdit;
}

void LprQuickAddPlate::SetLibraries(IVMSDataPLIB* root)
{
    m_ui->treeView->SetLibraries(root);
}

void LprQuickAddPlate::ApplyFilter()
{
    LprPLibModelView* tree = m_ui->treeView;
    const QString text = m_ui->lineEdit->text().trimmed();
    QStandardItemModel* model = tree->GetModel();
    // Text can arrive before a model is attached to the view; there are no rows to hide then.
    if (!tree->model())
        return;
    for (int top = 0; top < model->rowCount(); ++top) {
        QStandardItem* node = model->item(top);
        const bool nodeMatches = node->text().contains(text, Qt::CaseInsensitive);
        bool anyShown = false;
        for (int row = 0; row < node->rowCount(); ++row) {
            // With the filter "ab" a library "Lab" stays and "ABC" goes, while a device "ABC"
            // would stay. An empty filter is contained in every name, so it shows all rows again.
            const bool shown = node->child(row)->text().contains(text, Qt::CaseSensitive);
            tree->setRowHidden(row, node->index(), !shown);
            anyShown = anyShown || shown;
        }
        // A device row also stays for a shown library, since hiding the parent would hide its
        // children too.
        tree->setRowHidden(top, QModelIndex(), !nodeMatches && !anyShown);
    }
}

void LprQuickAddPlate::OnConfirm()
{
    RefPtr<IVMSList> checked(IVMSList::CreateObject());
    m_ui->treeView->GetCheckedRecords(1, checked.get());
    // An empty selection is still committed, as an empty id list.
    RefPtr<LprLibraryChoice> choice(new LprLibraryChoice());
    for (int i = 0; i < checked->GetCount(); ++i)
        if (const auto* library = dynamic_cast<const IVMSDataPLIB*>(checked->At(i)))
            choice->ids.append(library->GetLibraryId());
    m_signal->Commit(nullptr, 0, choice.get());
    ZODUD::FrameLessDialog::OnConfirm();
}
