/*
 * Builds a form-based dialog with one table row per known screen, and shows the name of the
 * pressed row in a label. Construction prepares the table, fills it, selects a starting row and
 * then raises the press signal itself, so label and selection agree from the start. Confirming
 * stores the trimmed name and the row number, and closes the dialog only if CheckName finds
 * nothing wrong; otherwise a notice appears and the name field gets the focus. The screen name has
 * no member of its own: GetScreenName reads it back from the label.
 */
#include "shell/controlpanel/BindScreenWidget.h"
#include "ui_previewbindscreen.h"

#include "base/FixedColumns.h"

#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PageMainWindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <QTableWidget>

#include <iterator>

namespace {
constexpr char kContext[] = "previewbindscreen";
constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kColumnCount = 5;
constexpr int kNameColumn = 1;
// Four widths for five columns: the last column gets none because setStretchLastSection in
// SetupTable lets it fill the rest.
const int kColumnWidths[] = {40, 170, 110, 120};
constexpr int kPortrait = 1;
constexpr char kFailTitle[] = "K2356_Fail";
constexpr int kNoticeFailure = 1;
constexpr char kNoticeExtra[] = "#";

QString Translate(const char* key)
{
    return QCoreApplication::translate(kContext, key);
}

void NotifyFailure(const QString& text)
{
    ZODUD::NotifierManager::instance().notify(Translate(kFailTitle), text, kNoticeFailure,
                                              QString::fromLatin1(kNoticeExtra));
}
} // namespace

BindScreenWidget::BindScreenWidget(QWidget* parent, int row)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_initialRow(row),
      m_ui(new Ui::previewbindscreen)
{
    setObjectName(QStringLiteral("BindScreenWidget"));
    SetTitle(Translate("K2601_BindScreen"));
    auto* form = new QWidget;
    m_ui->setupUi(form);
    SetMainWidget(form);
    resize(kWidth, kHeight);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &BindScreenWidget::reject);
    connect(m_ui->btnConfirm, &QPushButton::clicked, this, &BindScreenWidget::OnConfirmed);
    SetupTable();
    FillScreens();
    // A row past the end falls back to the first one. With an empty table the row becomes 0 as
    // well, selectRow then selects nothing and OnSelectRow leaves the label as it is.
    if (m_initialRow >= m_ui->tblScreen->rowCount())
        m_initialRow = 0;
    m_ui->tblScreen->selectRow(m_initialRow);
    connect(m_ui->tblScreen, &QTableWidget::cellPressed, this, &BindScreenWidget::OnSelectRow);
    connect(m_ui->btnTest, &QPushButton::clicked, this, &BindScreenWidget::OnTestScreen);
    // selectRow does not emit cellPressed, so the signal is raised by hand to fill the label. This
    // has to follow the connect to OnSelectRow, or the label would keep the form's text until the
    // first press.
    emit m_ui->tblScreen->cellPressed(m_initialRow, 0);
}

BindScreenWidget::~BindScreenWidget()
{
    delete m_ui;
}

QTableWidget* BindScreenWidget::GetScreenTable() const
{
    return m_ui->tblScreen;
}

QLineEdit* BindScreenWidget::GetNameEdit() const
{
    return m_ui->edtPreviewName;
}

QPushButton* BindScreenWidget::GetConfirmButton() const
{
    return m_ui->btnConfirm;
}

void BindScreenWidget::SetupTable()
{
    QTableWidget* table = m_ui->tblScreen;
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        table->setColumnWidth(column, kColumnWidths[column]);
    FixedColumns::Apply(table, FixedColumns::Table::Screens);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void BindScreenWidget::FillScreens()
{
    // The map is sorted by its string key, so rows follow key order and not screen.sequence.
    // OnSetPreviewScreen in the control panel counts through the same map to find its starting
    // row, so both must keep this order.
    const std::map<QString, VMSScreen> screens = ZODUD::PageMainWindow::GetScreenMgr()->GetScreens();
    for (const auto& entry : screens) {
        const VMSScreen& screen = entry.second;
        const QString ratio = QStringLiteral("%1x%2").arg(screen.ratioH).arg(screen.ratioV);
        const QString size = QStringLiteral("%1mmx%2mm").arg(screen.widthMM).arg(screen.heightMM);
        const QString orientation =
            Translate(screen.orientation == kPortrait ? "K0862_SCRPT" : "K0863_SCRLS");
        qDebug() << "screen:\n"
                 << "ratio:" << ratio << "phy szie:" << size << "manu:" << screen.name
                 << "orientation:" << orientation;
        const int row = m_ui->tblScreen->rowCount();
        m_ui->tblScreen->insertRow(row);
        // The order of the cells is the column order: the name has to stay in slot 1, where
        // OnSelectRow looks for it through kNameColumn.
        const QString cells[kColumnCount] = {QString::number(screen.sequence), screen.name, ratio, size,
                                             orientation};
        for (int column = 0; column < kColumnCount; ++column)
            m_ui->tblScreen->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

QString BindScreenWidget::GetName()
{
    // Reads the field anew, so an edit made after SetName or a refused confirmation is picked up.
    m_name = m_ui->edtPreviewName->text().trimmed();
    return m_name;
}

void BindScreenWidget::SetName(const QString& name)
{
    m_name = name;
    m_ui->edtPreviewName->setText(name);
}

QString BindScreenWidget::GetScreenName() const
{
    return m_ui->lblScrName->text();
}

BindScreenWidget::NameCheck BindScreenWidget::CheckName(const QString& name)
{
    // The first failed test decides: a name of 33 characters with a slash in it is reported as too
    // long, while one of exactly 32 passes the length test.
    if (name.isEmpty())
        return NameEmpty;
    if (name.size() > kMaxNameLength)
        return NameTooLong;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('|')))
        return NameSpecialChars;
    return NameValid;
}

void BindScreenWidget::OnConfirmed()
{
    m_name = m_ui->edtPreviewName->text().trimmed();
    // Rows count from 0 and screen numbers from 1, so the third row gives 3. Name and number are
    // stored before the check, so a refused name changes them too.
    m_screenNo = m_ui->tblScreen->currentRow() + 1;
    switch (CheckName(m_name)) {
    case NameEmpty:
        m_ui->edtPreviewName->setFocus();
        NotifyFailure(Translate("K0870_PreviewNameEmpty"));
        return;
    case NameTooLong: {
        m_ui->edtPreviewName->setFocus();
        QString text = Translate("K8688_NameLength");
        // A translation may lack the %1 marker, and arg() would then leave the limit out. In that
        // case the number is appended, as in "Name too long 32".
        text = text.contains(QLatin1String("%1")) ? text.arg(kMaxNameLength)
                                                  : QStringLiteral("%1 %2").arg(text).arg(kMaxNameLength);
        NotifyFailure(text);
        return;
    }
    case NameSpecialChars:
        m_ui->edtPreviewName->setFocus();
        NotifyFailure(Translate("K0103_SpecChars"));
        return;
    case NameValid:
        accept();
        return;
    }
}

void BindScreenWidget::OnSelectRow(int row, int col)
{
    // A position without an item leaves the label unchanged. The pressed column does not matter,
    // since the name is taken from its own column.
    if (QTableWidgetItem* item = m_ui->tblScreen->item(row, kNameColumn))
        m_ui->lblScrName->setText(item->text());
}

void BindScreenWidget::OnTestScreen()
{
    ZODUD::PageMainWindow::GetScreenMgr()->TestScreens();
}
