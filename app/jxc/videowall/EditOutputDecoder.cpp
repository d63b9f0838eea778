#include "videowall/EditOutputDecoder.h"

#include "ui_EditOutputDecoder.h"

EditOutputDecoder::EditOutputDecoder(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(new Ui::EditOutputDecoder)
{
    setObjectName(QStringLiteral("EditOutputDecoder"));
    // the frameless dialog holds its form in its main widget: the form's title and size are the dialog's
    QWidget* form = GetMainWidget();
    m_ui->setupUi(form);
    SetDefaultButton(NoButton);
    SetTitle(form->windowTitle());
    setWindowTitle(form->windowTitle());
    resize(form->size());
}

EditOutputDecoder::~EditOutputDecoder()
{
    delete m_ui;
}
