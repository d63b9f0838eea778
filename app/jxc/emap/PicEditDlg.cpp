/*
 * Collects a map's name, description and picture for a caller that reads the getters after the
 * dialog ends with 1. SetMap fills the form from an existing map, while onBrowse leads to
 * ChoosePicture for a new file. Both hand the decoding to the picture loader, whose callback draws
 * the result through ShowPreview. OnConfirm passes the form through PicEditRules and copies it
 * into the members only when nothing fails. The add flag decides the title, whether a picture is
 * demanded and what GetPicturePath answers, so it has to be set before the dialog is shown.
 */
#include "emap/PicEditDlg.h"

#include "emap/MapPictureStore.h"
#include "emap/PicEditRules.h"
#include "ui_PicEditDlg.h"

#include "base/PictureLoader.h"

#include "Dovrel/IVMSDataEMAP.h"
#include "Plimsa/DAVIrovude.h"
#include "Plimsa/NotifierManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTextCursor>

namespace {
// Only the number printed in the message; the test itself uses MapPictureStore::kMaxFileBytes, so
// the two have to change together.
constexpr int kFileLimitMiB = 50;

QString Tr(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

void NotifyFailure(const QString& text)
{
    ZODUD::NotifierManager::instance().notify(Tr("K2356_Fail"), text, 1, QStringLiteral("#"));
}
} // namespace

PicEditDlg::PicEditDlg(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint), m_ui(std::make_unique<Ui::PicEditDlg>()),
      m_preview(new PictureLoader(this))
{
    m_ui->setupUi(GetMainWidget());
    resize(710, 400);
    SetDefaultButton(ConfirmCancel);
    m_ui->labelPreview->setText(QString());
    // The slot's name carries no widget name, so Qt's automatic connection by name cannot find it
    // and it is connected by hand.
    connect(m_ui->textEditDesc, &QTextEdit::textChanged, this, &PicEditDlg::on_descTextChanged);
    m_ui->lineEditName->end(false);
    m_ui->lineEditName->selectAll();
    m_ui->lineEditName->setFocus();
    // The form's own buttons stay hidden; confirming and cancelling arrive through the OnConfirm
    // and OnCancel overrides.
    m_ui->pushButtonOK->hide();
    m_ui->pushButtonCancel->hide();
    SetTexts();
    // the browse button has no text: the skin's "more" drawing tells what it does
    m_ui->pushButtonBrowse->setIcon(
        QIcon(DAVIrovude::GetStyleFolder() + QStringLiteral("image/svg/more.svg")));
    connect(m_ui->pushButtonBrowse, &QPushButton::clicked, this, &PicEditDlg::onBrowse);
}

// Defined here because unique_ptr needs the complete Ui::PicEditDlg to delete it, and the header
// only declares that type.
PicEditDlg::~PicEditDlg() = default;

void PicEditDlg::SetTexts()
{
    m_ui->labelName->setText(Tr("K5208_MapName"));
    m_ui->labelDesc->setText(Tr("K5214_PictureDescription"));
    m_ui->labelPath->setText(Tr("K5213_PicturePath"));
}

void PicEditDlg::SetMap(IVMSDataEMAP* map, const QString& folder)
{
    // A null map still replaces the one held before, but leaves the widgets as they are.
    m_map = RefPtr<IVMSDataEMAP>::Share(map);
    if (!map)
        return;
    m_ui->lineEditName->setText(map->GetName());
    // This fires textChanged, so a stored description passes through on_descTextChanged just as
    // typed text does.
    m_ui->textEditDesc->setPlainText(map->GetDescription());
    m_ui->lineEditPath->setEnabled(false);
    m_ui->pushButtonBrowse->setEnabled(false);
    const QString name = map->GetPicture();
    // Only a name the store recognises is joined to the folder; with any other name the texts are
    // shown without loading a preview.
    if (!MapPictureStore::IsStoredName(name))
        return;
    // The label's size is copied here, on the GUI thread, because the work must not touch widgets
    // while it runs elsewhere.
    m_preview->Run([path = folder + QLatin1Char('/') + name,
                    box = m_ui->labelPreview->size()] { return MapPictureStore::Preview(path, box); },
                   [this](const QImage& picture) { ShowPreview(picture); });
}

void PicEditDlg::ShowPreview(const QImage& image)
{
    if (image.isNull())
        return;
    // The picture is stretched to fill the label exactly, so its proportions may change in the
    // preview.
    m_ui->labelPreview->setPixmap(QPixmap::fromImage(image).scaled(
        m_ui->labelPreview->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void PicEditDlg::on_pushButtonClose_clicked()
{
    done(0);
}

void PicEditDlg::onBrowse()
{
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open Image"), QStringLiteral("."),
                                     QStringLiteral("Image Files(*.jpg *.jpeg *.png *.bmp)"));
    // a cancelled dialog keeps the picture chosen before, as the field and the preview still show it
    if (path.isEmpty())
        return;
    ChoosePicture(path);
}

void PicEditDlg::ChoosePicture(const QString& path)
{
    // An oversized file is refused before anything is changed, so an earlier choice stays valid.
    // QFileInfo gives size 0 for a missing file, which therefore passes this test and is left to
    // the decoding.
    if (QFileInfo(path).size() > MapPictureStore::kMaxFileBytes) {
        NotifyFailure(Tr("K8667_FileSizeLimit").arg(kFileLimitMiB));
        return;
    }
    // Until the new preview arrives no picture counts as chosen: the old pixmap may still show,
    // but OnConfirm also wants a non-empty m_path and refuses in add mode.
    m_path.clear();
    m_ui->lineEditPath->setText(path);
    // the header is read first: a huge or malformed picture is refused without being decoded, a good one
    // is decoded at the preview's size
    m_preview->Run([path, box = m_ui->labelPreview->size()] { return MapPictureStore::Preview(path, box); },
                   [this, path](const QImage& image) {
                       // After a failed decoding m_path stays empty, although the field names the
                       // new file and the label may keep an older preview.
                       if (image.isNull())
                           return;
                       m_path = path;
                       ShowPreview(image);
                   });
}

void PicEditDlg::on_descTextChanged()
{
    // setPlainText below fires textChanged again; the flag ends that nested call at once.
    if (m_trimming)
        return;
    QTextCursor cursor = m_ui->textEditDesc->textCursor();
    const PicEditRules::Trimmed trimmed =
        PicEditRules::TrimDescription(m_ui->textEditDesc->toPlainText(), cursor.position());
    if (!trimmed.changed)
        return;
    m_trimming = true;
    m_ui->textEditDesc->setPlainText(trimmed.text);
    // Replacing the whole text resets the cursor, so it is fetched again and put where the cut was
    // made.
    cursor = m_ui->textEditDesc->textCursor();
    cursor.setPosition(trimmed.cursor);
    m_ui->textEditDesc->setTextCursor(cursor);
    m_trimming = false;
}

void PicEditDlg::OnConfirm()
{
    const bool hasPicture = !m_ui->labelPreview->pixmap(Qt::ReturnByValue).isNull();
    // The pixmap alone does not prove a valid choice, as it can come from an earlier file; m_path
    // is set only once the latest picture has decoded.
    const char* failure =
        PicEditRules::CheckInput(m_ui->lineEditName->text(), m_ui->textEditDesc->toPlainText(), m_adding,
                                 hasPicture && !m_path.isEmpty(), m_ui->lineEditPath->text());
    // CheckInput answers an empty string, not null, for valid input, so the first character tells
    // the outcome. A failure leaves the dialog open and the stored results untouched.
    if (*failure) {
        NotifyFailure(Tr(failure));
        return;
    }
    m_description = m_ui->textEditDesc->toPlainText();
    // The name is kept as typed, outer spaces included; the check trims it only to test for
    // emptiness.
    m_name = m_ui->lineEditName->text();
    m_path = m_adding ? m_ui->lineEditPath->text() : QStringLiteral("#");
    done(1);
}

void PicEditDlg::OnCancel()
{
    done(0);
}

void PicEditDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        SetTexts();
    ZODUD::FrameLessDialog::changeEvent(event);
}

void PicEditDlg::showEvent(QShowEvent* event)
{
    // The title is chosen at each showing, so a change of mode made while the dialog is visible
    // does not appear until it is shown again.
    SetTitle(Tr(m_adding ? "K5209_AddMap" : "K5204_ModifyMap"));
    ZODUD::FrameLessDialog::showEvent(event);
}
