#pragma once

#include <QValidator>

// Accepts texts of at most a number of UTF-8 bytes: the fixed fields of device records count bytes, not
// characters.
class Utf8ByteLenValidator : public QValidator
{
    Q_OBJECT
public:
    explicit Utf8ByteLenValidator(int maxBytes, QObject* parent = nullptr)
        : QValidator(parent), m_max(maxBytes)
    {
    }

    State validate(QString& input, int& pos) const override;
    // Cuts a pasted text to the longest start that fits, never inside a character.
    void fixup(QString& input) const override;
    int GetMaxBytes() const { return m_max; }

private:
    int m_max;
};
