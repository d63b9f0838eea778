/*
 * Builds a page body that shows a bold title above a fixed, translated note. Install sets it up
 * for a page: it labels the page, lays the note over the page's whole area and connects the page's
 * label signal to SetTitle, so that a later label change reaches the title. The note's own text is
 * set once, in the constructor.
 */
#include "base/PlaceholderNote.h"

#include "Plimsa/PageBase.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr char kNoteKey[] = "K9000_NotYetAvailable";
constexpr char kContext[] = "PlaceholderNote";
constexpr int kTitlePointSize = 16;
constexpr int kSpacing = 10;
} // namespace

PlaceholderNote::PlaceholderNote(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_note(new QLabel(NoteText(), this))
{
    setObjectName(QStringLiteral("PlaceholderNote"));
    m_title->setObjectName(QStringLiteral("lblPlaceholderTitle"));
    m_note->setObjectName(QStringLiteral("lblPlaceholderNote"));
    m_title->setAlignment(Qt::AlignCenter);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    QFont font = m_title->font();
    font.setPointSize(kTitlePointSize);
    font.setBold(true);
    m_title->setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(kSpacing);
    // Equal stretches above and below keep the two labels in the middle of the height.
    layout->addStretch(1);
    layout->addWidget(m_title);
    layout->addWidget(m_note);
    layout->addStretch(1);
}

PlaceholderNote* PlaceholderNote::Install(ZODUD::PageBase* page, const char* titleKey)
{
    const QString title = QCoreApplication::translate(kContext, titleKey);
    page->SetLabelText(title);
    auto* note = new PlaceholderNote(title, page);
    // The page must not have a layout yet: Qt refuses a second one on the same widget.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(note);
    QObject::connect(page, &ZODUD::PageBase::SigLabelChanged, note, &PlaceholderNote::SetTitle);
    return note;
}

QString PlaceholderNote::NoteText()
{
    return QCoreApplication::translate(kContext, kNoteKey);
}

void PlaceholderNote::SetTitle(const QString& title)
{
    m_title->setText(title);
}

QString PlaceholderNote::GetTitle() const
{
    return m_title->text();
}
