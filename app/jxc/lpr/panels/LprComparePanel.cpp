/*
 * Gives the base panel its four tiles, wgtalarm1 becoming place 0, and turns a click on the More
 * button into sigMoreClicked with this panel's own kind, 2.
 */
#include "lpr/panels/LprComparePanel.h"

#include "ui_LprComparePanel.h"

#include <QCoreApplication>

namespace {
constexpr int kMoreKind = 2;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

LprComparePanel::LprComparePanel(QWidget* parent) : LprPanelBase(parent), m_ui(new Ui::LprComparePanel)
{
    m_ui->setupUi(this);
    setAutoFillBackground(true);
    // Order matters: OpenDetail reports a tile's position in this list to the dialog.
    for (LprView* tile : {m_ui->wgtalarm1, m_ui->wgtalarm2, m_ui->wgtalarm3, m_ui->wgtalarm4}) {
        AddTile(tile);
        tile->SetListLabelShown(true);
    }
    m_ui->btnMore->setText(Tr("K9237_ANPR_More") + QStringLiteral(">"));
    m_ui->btnMore->setToolTip(Tr("K9237_ANPR_More"));
    connect(m_ui->btnMore, &QPushButton::clicked, this, [this] { emit sigMoreClicked(kMoreKind); });
}

LprComparePanel::~LprComparePanel()
{
    delete m_ui;
}
