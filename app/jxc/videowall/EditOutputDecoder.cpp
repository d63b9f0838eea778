#include "videowall/EditOutputDecoder.h"

#include "ui_EditOutputDecoder.h"

EditOutputDecoder::EditOutputDecoder(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(new Ui::EditOutputDecoder)
{
    setObjectName(QStringLiteral("EditOutputDecoder"));
    m_ui->setupUi(GetMainWidget());
    SetDefaultButton(NoButton);
}

EditOutputDecoder::~EditOutputDecoder()
{
    delete m_ui;
}
