/*
 * Lays out the title strip of a frameless window: the label, a stretch and the close button, with
 * room for more buttons on both sides. It closes nothing itself but passes the click on as
 * SigCloseClicked.
 */
#include "Plimsa/FrameLessTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ZODUD {
namespace {
constexpr int kTitleHeight = 36;
constexpr int kCloseSize = 24;
} // namespace

FrameLessTitleBar::FrameLessTitleBar(QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_layout(new QHBoxLayout(this)),
      m_close(new QPushButton(this))
{
    setObjectName(QStringLiteral("FrameLessTitleBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(kTitleHeight);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setFixedSize(kCloseSize, kCloseSize);
    m_close->setText(QStringLiteral("\u2715"));
    // Keeps the keyboard focus in the content when the button is clicked.
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setToolTip(tr("K0016_Close"));
    m_layout->setContentsMargins(12, 0, 8, 0);
    m_layout->setSpacing(6);
    m_layout->addWidget(m_title);
    m_layout->addStretch(1);
    m_layout->addWidget(m_close);
    connect(m_close, &QPushButton::clicked, this, &FrameLessTitleBar::SigCloseClicked);
}

void FrameLessTitleBar::SetTitle(const QString& title)
{
    m_title->setText(title);
}

QString FrameLessTitleBar::Title() const
{
    return m_title->text();
}

// Left buttons follow the label in the order they were added: the first goes to index 1, the
// second to 2. Others go just before the close button, so the newest sits next to it.
void FrameLessTitleBar::AddButton(QAbstractButton* button, Qt::Alignment align)
{
    if (!button)
        return;
    button->setParent(this);
    if (align & Qt::AlignLeft)
        m_layout->insertWidget(1 + m_leftCount++, button);
    else
        m_layout->insertWidget(m_layout->indexOf(m_close), button);
}
} // namespace ZODUD
