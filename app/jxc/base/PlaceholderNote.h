#pragma once

#include <QWidget>

class QLabel;

namespace ZODUD {
class PageBase;
}

// The centred title and note of a page whose area is not built yet.
class PlaceholderNote : public QWidget
{
    Q_OBJECT
public:
    PlaceholderNote(const QString& title, QWidget* parent = nullptr);

    // Gives the page its tab label (the translation of titleKey) and fills it with a note that follows
    // the label.
    static PlaceholderNote* Install(ZODUD::PageBase* page, const char* titleKey);
    static QString NoteText();

    void SetTitle(const QString& title);
    QString GetTitle() const;

private:
    QLabel* m_title;
    QLabel* m_note;
};
