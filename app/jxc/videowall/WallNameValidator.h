#pragma once

#include <QValidator>

// Wall names the wall file can keep: no "," (its field separator) and no line break.
class WallNameValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
