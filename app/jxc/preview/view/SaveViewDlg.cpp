/*
 * A small modal form that collects one name: the confirm button and the Enter key both lead to one
 * check, which either accepts the dialog or shows a toast at the field and leaves it open. The
 * caller may seed the field first and reads the stored name once the dialog was accepted. Labels
 * come from the translator by key, and a subclass can pass another title key.
 */
#include "preview/view/SaveViewDlg.h"

#include "ui_SaveViewDlg.h"

#include "Plimsa/ToastLabel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
constexpr int kWidth = 300;
constexpr int kHeight = 120;
constexpr int kToastPointSize = 12;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

// The public constructor only picks the title; the protected one builds everything, so a derived
// dialog shares the form and the checks.
SaveViewDlg::SaveViewDlg(QWidget* parent) : SaveViewDlg(parent, "K0009_Save") {}

SaveViewDlg::SaveViewDlg(QWidget* parent, const char* titleKey)
    : ZODUD::FrameLessDialog(parent), m_ui(new Ui::SaveViewDlg)
{
    setObjectName(QStringLiteral("SaveViewDlg"));
    auto* form = new QWidget;
    m_ui->setupUi(form);
    m_ui->label->setText(Tr("K0623_Name"));
    m_ui->btnOk->setText(Tr("K0009_Save"));
    m_ui->btnCancel->setText(Tr("K0010_Cancel"));
    m_ui->btnCancel->setProperty("uitype", Tr("NagaitveButton"));
    SetMainWidget(form);
    SetDefaultButton(NoButton);
    SetTitle(Tr(titleKey));
    resize(kWidth, kHeight);
    connect(m_ui->btnOk, &QPushButton::clicked, this, &SaveViewDlg::onOk);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &SaveViewDlg::onCancel);
    m_ui->lineEditName->setFocus();
}

SaveViewDlg::~SaveViewDlg()
{
    delete m_ui;
}

void SaveViewDlg::SetName(const QString& name)
{
    m_ui->lineEditName->setText(name);
}

QLineEdit* SaveViewDlg::NameEdit() const
{
    return m_ui->lineEditName;
}

QPushButton* SaveViewDlg::OkButton() const
{
    return m_ui->btnOk;
}

QPushButton* SaveViewDlg::CancelButton() const
{
    return m_ui->btnCancel;
}

void SaveViewDlg::onOk()
{
    // The name is stored before it is checked, so it is an accepted one only after accept() ran.
    QLineEdit* field = m_ui->lineEditName;
    m_name = field->text();
    // Trimming serves the blank test alone: "  " is refused and the field emptied, while " a " is
    // kept with its spaces.
    if (m_name.trimmed().isEmpty()) {
        field->clear();
        ZODUD::ToastLabel::pop(field, Tr("K0648_NameCanNotBeEmpty"), ZODUD::ToastLabel::Below,
                               kToastPointSize, ZODUD::ToastLabel::kDefaultMs);
        return;
    }
    // Counts the untrimmed text in UTF-16 units: 31 letters and two spaces make 33 and are
    // refused.
    if (m_name.size() > kNameMax) {
        ZODUD::ToastLabel::pop(field, Tr("K8688_NameLength").arg(kNameMax), ZODUD::ToastLabel::Below,
                               kToastPointSize, ZODUD::ToastLabel::kDefaultMs);
        return;
    }
    accept();
}

void SaveViewDlg::onCancel()
{
    reject();
}

void SaveViewDlg::keyPressEvent(QKeyEvent* event)
{
    // Confirms through the same checks as the button, and the key is not passed on to the frame.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onOk();
        event->accept();
        return;
    }
    ZODUD::FrameLessDialog::keyPressEvent(event);
}
