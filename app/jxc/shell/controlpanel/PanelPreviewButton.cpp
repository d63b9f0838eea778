/*
 * Builds a tile button for one preview view and its context menu. A menu choice is handed on as a
 * signal: opening reuses SigClicked with the button's id, renaming and recalling are passed
 * straight through, and deleting is sent only after the operator confirms. The button changes no
 * view itself, so whoever connects to these signals does the work.
 */
#include "shell/controlpanel/PanelPreviewButton.h"

#include "Plimsa/MessageBox.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>

namespace {
constexpr char kContext[] = "PanelPreviewButton";

QString Translate(const char* key)
{
    return QCoreApplication::translate(kContext, key);
}
} // namespace

PanelPreviewButton::PanelPreviewButton(QWidget* parent)
    : PanelNavButton(Tile, parent), m_menu(new QMenu(this))
{
    SetGlyph(GlyphView);
    QAction* open = m_menu->addAction(Translate("K9001_OpenView"));
    open->setObjectName(QStringLiteral("actOpenView"));
    QAction* rename = m_menu->addAction(Translate("K9002_RenameView"));
    rename->setObjectName(QStringLiteral("actRenameView"));
    QAction* recall = m_menu->addAction(Translate("K9003_RecallView"));
    recall->setObjectName(QStringLiteral("actRecallView"));
    m_menu->addSeparator();
    QAction* remove = m_menu->addAction(Translate("K9004_DeleteView"));
    remove->setObjectName(QStringLiteral("actDeleteView"));
    // The id is read when the action fires, so an id set after construction is the one that is
    // sent.
    connect(open, &QAction::triggered, this, [this]() { emit SigClicked(buttonID()); });
    connect(rename, &QAction::triggered, this, &PanelPreviewButton::SignalSetPreviewScreen);
    connect(recall, &QAction::triggered, this, &PanelPreviewButton::SignalPreviewRecall);
    connect(remove, &QAction::triggered, this, &PanelPreviewButton::OnDeleteTriggered);
}

void PanelPreviewButton::contextMenuEvent(QContextMenuEvent* event)
{
    m_menu->popup(event->globalPos());
    event->accept();
}

// Deleting a view also drops its saved windows: ask first.
void PanelPreviewButton::OnDeleteTriggered()
{
    QString question = Translate("K9005_DeleteViewQuestion");
    // A translation with a %1 marker gets the view's name there; one without it gets the name
    // appended, so "Delete view?" with the name "Gate" becomes "Delete view?: Gate". Calling arg()
    // without a marker would lose the name.
    question = question.contains(QLatin1String("%1")) ? question.arg(text())
                                                      : question + QLatin1String(": ") + text();
    const int answer = ZODUD::MessageBox::Question(window(), Translate("K4604_LbWarning"), question);
    if (answer == QMessageBox::Ok)
        emit SignalDeletePreview();
}
