/*
 * Builds the help window completely in its constructor: a text browser fills the dialog's main
 * widget without margins and already has the index page loaded, so the caller only has to show it.
 */
#include "settings/help/HelpDocument.h"

#include "settings/SettingsText.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 860;
constexpr int kHeight = 640;
} // namespace

HelpDocument::HelpDocument(QWidget* parent)
    : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_browser(new QTextBrowser(GetMainWidget()))
{
    setObjectName(QStringLiteral("HelpDocument"));
    SetTitle(SettingsText("K0067_Help"));
    SetDefaultButton(NoButton);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // The guide links only to its own pages; nothing leaves the client.
    m_browser->setOpenExternalLinks(false);
    // The browser loads a clicked link itself, so no slot is needed to move between pages.
    m_browser->setOpenLinks(true);
    m_browser->setSource(QUrl(QLatin1String(kIndex)));
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(kWidth, kHeight);
}
