#include "shell/controlpanel/BindScreenWidget.h"

#include "Plimsa/IVMSScreenManager.h"
#include "Plimsa/NotifierManager.h"
#include "Plimsa/PageMainWindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {
constexpr char kContext[] = "previewbindscreen";
constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kSelectLabelMaxWidth = 150;
constexpr int kTestButtonMaxWidth = 60;
constexpr int kColumnCount = 5;
constexpr int kNameColumn = 1;
const int kColumnWidths[] = {40, 170, 110, 120};
constexpr int kPortrait = 1;
constexpr char kNoScreen[] = "--";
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
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_initialRow(row)
{
    setObjectName(QStringLiteral("BindScreenWidget"));
    SetupForm();
    resize(kWidth, kHeight);
    connect(btnCancel, &QPushButton::clicked, this, &BindScreenWidget::reject);
    connect(btnConfirm, &QPushButton::clicked, this, &BindScreenWidget::OnConfirmed);
    FillScreens();
    if (m_initialRow >= tblScreen->rowCount())
        m_initialRow = 0;
    tblScreen->selectRow(m_initialRow);
    connect(tblScreen, &QTableWidget::cellPressed, this, &BindScreenWidget::OnSelectRow);
    connect(btnTest, &QPushButton::clicked, this, &BindScreenWidget::OnTestScreen);
    emit tblScreen->cellPressed(m_initialRow, 0);
}

BindScreenWidget::~BindScreenWidget() = default;

void BindScreenWidget::SetupForm()
{
    SetTitle(Translate("K2601_BindScreen"));
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("previewbindscreen"));
    auto* layout = new QVBoxLayout(form);

    auto* nameRow = new QHBoxLayout;
    auto* label = new QLabel(Translate("K2600_PreviewName"), form);
    label->setObjectName(QStringLiteral("label"));
    edtPreviewName = new QLineEdit(form);
    edtPreviewName->setObjectName(QStringLiteral("edtPreviewName"));
    nameRow->addWidget(label);
    nameRow->addWidget(edtPreviewName);
    nameRow->addStretch(1);

    auto* screenRow = new QHBoxLayout;
    auto* lblSelectScr = new QLabel(Translate("K2601_BindScreen"), form);
    lblSelectScr->setObjectName(QStringLiteral("lblSelectScr"));
    lblSelectScr->setMaximumWidth(kSelectLabelMaxWidth);
    lblScrName = new QLabel(QString::fromLatin1(kNoScreen), form);
    lblScrName->setObjectName(QStringLiteral("lblScrName"));
    btnTest = new QPushButton(Translate("K0865_Test"), form);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    btnTest->setMaximumWidth(kTestButtonMaxWidth);
    screenRow->addWidget(lblSelectScr);
    screenRow->addWidget(lblScrName);
    screenRow->addWidget(btnTest);

    tblScreen = new QTableWidget(0, kColumnCount, form);
    tblScreen->setObjectName(QStringLiteral("tblScreen"));
    tblScreen->setHorizontalHeaderLabels({Translate("K0864_Seq"), Translate("K0858_ScrName"),
                                          Translate("K0859_ScrRatio"), Translate("K0860_ScrSize"),
                                          Translate("K0861_ScrOrient")});
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        tblScreen->setColumnWidth(column, kColumnWidths[column]);
    tblScreen->horizontalHeader()->setStretchLastSection(true);
    tblScreen->verticalHeader()->hide();
    tblScreen->setShowGrid(false);
    tblScreen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblScreen->setSelectionMode(QAbstractItemView::SingleSelection);
    tblScreen->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblScreen->setStyleSheet(QStringLiteral("selection-background-color:green;"));

    auto* buttonRow = new QHBoxLayout;
    btnConfirm = new QPushButton(Translate("K0420_Confirm"), form);
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnCancel = new QPushButton(Translate("K0421_Cancel"), form);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setProperty("uitype", QStringLiteral("NagaitveButton"));
    buttonRow->addStretch(1);
    buttonRow->addWidget(btnConfirm);
    buttonRow->addWidget(btnCancel);

    layout->addLayout(nameRow);
    layout->addLayout(screenRow);
    layout->addWidget(tblScreen);
    layout->addLayout(buttonRow);
    SetMainWidget(form);
}

void BindScreenWidget::FillScreens()
{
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
        const int row = tblScreen->rowCount();
        tblScreen->insertRow(row);
        const QString cells[kColumnCount] = {QString::number(screen.sequence), screen.name, ratio, size,
                                             orientation};
        for (int column = 0; column < kColumnCount; ++column)
            tblScreen->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

QString BindScreenWidget::GetName()
{
    m_name = edtPreviewName->text().trimmed();
    return m_name;
}

void BindScreenWidget::SetName(const QString& name)
{
    m_name = name;
    edtPreviewName->setText(name);
}

QString BindScreenWidget::GetScreenName() const
{
    return lblScrName->text();
}

BindScreenWidget::NameCheck BindScreenWidget::CheckName(const QString& name)
{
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
    m_name = edtPreviewName->text().trimmed();
    m_screenNo = tblScreen->currentRow() + 1;
    switch (CheckName(m_name)) {
    case NameEmpty:
        edtPreviewName->setFocus();
        NotifyFailure(Translate("K0870_PreviewNameEmpty"));
        return;
    case NameTooLong: {
        edtPreviewName->setFocus();
        QString text = Translate("K8688_NameLength");
        text = text.contains(QLatin1String("%1")) ? text.arg(kMaxNameLength)
                                                  : QStringLiteral("%1 %2").arg(text).arg(kMaxNameLength);
        NotifyFailure(text);
        return;
    }
    case NameSpecialChars:
        edtPreviewName->setFocus();
        NotifyFailure(Translate("K0103_SpecChars"));
        return;
    case NameValid:
        accept();
        return;
    }
}

void BindScreenWidget::OnSelectRow(int row, int col)
{
    if (QTableWidgetItem* item = tblScreen->item(row, kNameColumn))
        lblScrName->setText(item->text());
}

void BindScreenWidget::OnTestScreen()
{
    ZODUD::PageMainWindow::GetScreenMgr()->TestScreens();
}
