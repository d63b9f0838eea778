#include "lpr/detail/LprQuickAddPlate.h"

#include "lpr/records/IVMSDataPLIB.h"
#include "lpr/trees/LprPLibModelView.h"

#include "Dovrel/IVMSList.h"
#include "JXBase/IJXSignal.h"
#include "JXBase/RefPtr.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = 25;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

LprQuickAddPlate::LprQuickAddPlate(QWidget* parent)
    : ZODUD::FrameLessDialog(parent), m_signal(std::make_unique<IJXSignal>())
{
    QWidget* main = GetMainWidget();
    main->setObjectName(QStringLiteral("LprQuickAddPlate"));
    auto* layout = new QVBoxLayout(main);
    auto* title = new QLabel(Tr("K9577_ANPR_PlateList"), main);
    title->setObjectName(QStringLiteral("labtitle"));
    title->setMinimumHeight(kRowHeight);
    m_filter = new QLineEdit(main);
    m_filter->setObjectName(QStringLiteral("lineEdit"));
    m_filter->setMinimumHeight(kRowHeight);
    m_filter->setPlaceholderText(Tr("K9228_ANPR_Filter"));
    m_tree = new LprPLibModelView(main);
    m_tree->setObjectName(QStringLiteral("treeView"));
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setTextElideMode(Qt::ElideRight);
    layout->addWidget(title);
    layout->addWidget(m_filter);
    layout->addWidget(m_tree);
    installEventFilter(this);
    setFixedSize(kWidth, kHeight);
    SetTitle(Tr("K8039_LPSelect"));
    SetDefaultButton(ConfirmCancel);
    connect(m_filter, &QLineEdit::textChanged, this, &LprQuickAddPlate::ApplyFilter);
}

LprQuickAddPlate::~LprQuickAddPlate() = default;

void LprQuickAddPlate::SetLibraries(IVMSDataPLIB* root)
{
    m_tree->SetLibraries(root);
}

void LprQuickAddPlate::ApplyFilter()
{
    const QString text = m_filter->text().trimmed();
    QStandardItemModel* model = m_tree->GetModel();
    if (!m_tree->model())
        return;
    for (int top = 0; top < model->rowCount(); ++top) {
        QStandardItem* node = model->item(top);
        const bool nodeMatches = node->text().contains(text, Qt::CaseInsensitive);
        bool anyShown = false;
        for (int row = 0; row < node->rowCount(); ++row) {
            const bool shown = node->child(row)->text().contains(text, Qt::CaseSensitive);
            m_tree->setRowHidden(row, node->index(), !shown);
            anyShown = anyShown || shown;
        }
        m_tree->setRowHidden(top, QModelIndex(), !nodeMatches && !anyShown);
    }
}

void LprQuickAddPlate::OnConfirm()
{
    RefPtr<IVMSList> checked(IVMSList::CreateObject());
    m_tree->GetCheckedRecords(1, checked.get());
    RefPtr<LprLibraryChoice> choice(new LprLibraryChoice());
    for (int i = 0; i < checked->GetCount(); ++i)
        if (const auto* library = dynamic_cast<const IVMSDataPLIB*>(checked->At(i)))
            choice->ids.append(library->GetLibraryId());
    m_signal->Commit(nullptr, 0, choice.get());
    ZODUD::FrameLessDialog::OnConfirm();
}
