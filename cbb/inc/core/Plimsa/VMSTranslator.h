#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

// Translator for the key texts ("K0007_Add"). Reads "key=text" lines (UTF-8, "#" comments, "\n" for a
// line break). A key without a translation shows its readable name part ("Add"), never the raw key.
class VMSTranslator : public QTranslator
{
    Q_OBJECT
public:
    explicit VMSTranslator(QObject* parent = nullptr);

    // Loads the language file of the code ("en"): the program folder's res/lang first, then the resource
    // bundle. false when neither exists (the fallback still applies).
    bool LoadLanguage(const QString& languageCode);
    bool LoadFile(const QString& path);
    void Insert(const QString& key, const QString& text) { m_texts.insert(key, text); }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

    // "K2015_StartWithLastState" -> "Start with last state"; other texts unchanged.
    static QString ReadableName(const QString& key);
    static bool IsKey(const QString& text);
    // The shown text of a key through the installed translators, its readable name when none answers;
    // other texts unchanged.
    static QString Text(const QString& keyOrText);

private:
    QHash<QString, QString> m_texts;
};
