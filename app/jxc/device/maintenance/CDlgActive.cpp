/*
 * Collects the first administrator password for a device and can send it there. The constructor
 * builds the form and connects the first password field to a strength meter, which informs but
 * blocks nothing. Confirming runs the checks in OnConfirm; a password that passes them is kept in
 * m_password for GetPassword. The static ActivateDevice uses no dialog state and takes the
 * password as a parameter, so it can run after the dialog is gone.
 */
#include "device/maintenance/CDlgActive.h"

#include "Kelvar/DeviceConfigCommands.h"
#include "Plimsa/MessageBox.h"
#include "Plimsa/VMSTranslator.h"
#include "ZOZizIRI/CgiClient.h"
#include "ZOZizIRI/CgiNode.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kFormWidth = 533;
constexpr int kFormHeight = 325;
// The holder is placed by hand and must fit the form: 20 + 491 = 511 of 533 across, 50 + 263 = 313
// of 325 down.
constexpr int kHolderX = 20;
constexpr int kHolderY = 50;
constexpr int kHolderWidth = 491;
constexpr int kHolderHeight = 263;
constexpr int kWidth = 560;
constexpr int kHeight = 360;
constexpr int kLevelWidth = 25;
constexpr int kLevelHeight = 20;
constexpr int kFieldHeight = 31;
constexpr int kRuleHeight = 50;
constexpr int kGridSpacing = 15;
// Used twice: the longest length the meter always rates "L", and the shortest length accepted
// without a rule. Six characters are therefore accepted although the meter shows "L".
constexpr int kShortLength = 6;
constexpr int kMediumLength = 12;
constexpr int kMinKinds = 2;
// Inside the class ",-." is a range from comma to full stop that takes in the hyphen. Spaces,
// quotes, brackets and the backslash cannot be typed.
const char kAllowed[] = "^[0-9a-zA-Z_!?@#$%^&*+=;<>/:,-.|]+$";

struct Color
{
    int red;
    int green;
    int blue;
};
constexpr Color kGrey{170, 170, 170};
constexpr Color kRed{255, 0, 0};
constexpr Color kMedium{144, 144, 8};
constexpr Color kGreen{8, 128, 8};
} // namespace

// Shown read-only in the form and used as the log-in name by ActivateDevice, so the two cannot
// differ.
const QString CDlgActive::kAccount = QStringLiteral("admin");

// BuildForm has to run first, because everything after it uses the widgets it creates.
CDlgActive::CDlgActive(QWidget* parent) : ZODUD::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CDlgActive"));
    BuildForm();
    SetTitle(tr("titles.activate"));
    m_editAccount->setText(kAccount);

    auto* validator =
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kAllowed)), this);
    for (QLineEdit* edit : {m_editPassword, m_editPasswordConfirm}) {
        edit->setMaxLength(kMaxLength);
        edit->setValidator(validator);
    }
    // These names replace the ones BuildForm gave. They must be set before the first
    // SetLevelColor, whose style sheet selects the label by its object name.
    m_level1->setObjectName(QStringLiteral("active_level1"));
    m_staticLevel->setObjectName(QStringLiteral("active_staticlevel"));
    m_level3->setObjectName(QStringLiteral("active_level3"));
    for (QLabel* label : {m_level1, m_staticLevel, m_level3})
        SetLevelColor(label, kGrey.red, kGrey.green, kGrey.blue);

    connect(m_editPassword, &QLineEdit::textChanged, this, &CDlgActive::on_editPassword_textChanged);
    setFixedSize(kWidth, kHeight);
    SetDefaultButton(ConfirmCancel);
}

// Lays out three rows of five columns. The account and confirmation fields span four columns; the
// password field takes one and shares its row with the three meter labels.
void CDlgActive::BuildForm()
{
    auto* form = new QWidget(this);
    form->setWindowTitle(QStringLiteral("Dialog"));
    form->setMinimumSize(kFormWidth, kFormHeight);
    // the form's fields sit in a layout widget placed on it, as designed
    auto* holder = new QWidget(form);
    holder->setObjectName(QStringLiteral("layoutWidget"));
    holder->setGeometry(kHolderX, kHolderY, kHolderWidth, kHolderHeight);
    auto* outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout();
    grid->setVerticalSpacing(kGridSpacing);
    auto label = [&](const char* name, const QString& text, int row) {
        auto* widget = new QLabel(text, form);
        widget->setObjectName(QLatin1String(name));
        grid->addWidget(widget, row, 0);
    };
    // Unlike label and level, this leaves the widget out of the grid, because the fields need
    // different column spans.
    auto edit = [&](const char* name, bool password) {
        auto* widget = new QLineEdit(form);
        widget->setObjectName(QLatin1String(name));
        widget->setMinimumHeight(kFieldHeight);
        if (password)
            widget->setEchoMode(QLineEdit::Password);
        return widget;
    };
    auto level = [&](const char* name, int column) {
        auto* widget = new QLabel(form);
        widget->setObjectName(QLatin1String(name));
        widget->setMinimumSize(kLevelWidth, kLevelHeight);
        widget->setAlignment(Qt::AlignCenter);
        grid->addWidget(widget, 1, column);
        return widget;
    };
    label("label", tr("K0001_Username"), 0);
    m_editAccount = edit("editAccount", false);
    m_editAccount->setReadOnly(true);
    grid->addWidget(m_editAccount, 0, 1, 1, 4);
    label("label_2", tr("K0004_NewPassword"), 1);
    m_editPassword = edit("editPassword", true);
    grid->addWidget(m_editPassword, 1, 1);
    m_level1 = level("level1", 2);
    m_staticLevel = level("staticLevel", 3);
    m_level3 = level("level3", 4);
    label("label_3", tr("K0003_ConfirmPassword"), 2);
    m_editPasswordConfirm = edit("editPasswordConfirm", true);
    grid->addWidget(m_editPasswordConfirm, 2, 1, 1, 4);
    outer->addLayout(grid);
    m_label_4 = new QLabel(tr("K6174_PasswordRule"), form);
    m_label_4->setObjectName(QStringLiteral("label_4"));
    m_label_4->setWordWrap(true);
    m_label_4->setMinimumHeight(kRuleHeight);
    outer->addWidget(m_label_4);
    outer->addStretch();
    SetMainWidget(form);
}

// Puts the device's numbers into the translated rule text, which serves both as the hint and as
// the refusal message in OnConfirm. With minLength 8 and minKinds 3, a text like "2 kinds, 6
// characters" becomes "3 kinds, 8 characters". Without a given rule the text stays as translated.
void CDlgActive::SetPasswordRule(const PasswordRule& rule)
{
    m_rule = rule;
    QString text = VMSTranslator::Text(tr("K6174_PasswordRule"));
    if (rule.IsGiven()) {
        // The first "2" stands for the kinds, and only a "6" after it counts as the length. A text
        // without that pair takes the fallback.
        const int kinds = text.indexOf(QLatin1Char('2'));
        const int length = kinds < 0 ? -1 : text.indexOf(QLatin1Char('6'), kinds + 1);
        if (kinds >= 0 && length >= 0) {
            // The length goes first so that the kinds' position stays valid.
            text.replace(length, 1, QString::number(rule.minLength));
            text.replace(kinds, 1, QString::number(rule.minKinds));
        } else {
            // A translation without the two digits still shows the numbers.
            text += QStringLiteral(" (%1, %2)").arg(rule.minLength).arg(rule.minKinds);
        }
    }
    m_ruleText = text;
    m_label_4->setText(text);
}

// Everything outside ASCII digits and letters counts as "other", accented letters included.
// "abc123" gives 2, "Ab1!" gives 4 and an empty text 0.
int CDlgActive::CountCharKinds(const QString& text)
{
    bool digit = false;
    bool lower = false;
    bool upper = false;
    bool other = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = true;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            lower = true;
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            upper = true;
        else
            other = true;
    }
    return int(digit) + int(lower) + int(upper) + int(other);
}

// The selector is built from the object name, so the label needs a name, and renaming it later
// would lose the colour.
void CDlgActive::SetLevelColor(QLabel* label, int red, int green, int blue)
{
    label->setStyleSheet(QStringLiteral("QLabel#%1{background:rgb(%2,%3,%4);}")
                             .arg(label->objectName())
                             .arg(red)
                             .arg(green)
                             .arg(blue));
}

// Rates by length first, then by kinds. Up to 6 characters give "L"; 7 to 12 need three kinds for
// "M" and four for "H"; from 13 on, two kinds give "M" and three "H". So "abcdef12" (8 characters,
// 2 kinds) is "L", while 13 characters of the same two kinds are "M".
void CDlgActive::on_editPassword_textChanged(const QString& text)
{
    const int length = text.size();
    const int kinds = CountCharKinds(text);
    QString level;
    Color color = kGrey;
    if (length == 0 || kinds == 0) {
        color = kGrey;
    } else if (length <= kShortLength) {
        level = QStringLiteral("L");
        color = kRed;
    } else if (length <= kMediumLength) {
        level = kinds <= 2 ? QStringLiteral("L") : kinds == 3 ? QStringLiteral("M") : QStringLiteral("H");
        color = kinds <= 2 ? kRed : kinds == 3 ? kMedium : kGreen;
    } else {
        level = kinds == 1 ? QStringLiteral("L") : kinds == 2 ? QStringLiteral("M") : QStringLiteral("H");
        color = kinds == 1 ? kRed : kinds == 2 ? kMedium : kGreen;
    }
    // The letter appears on the middle label only; the colour goes to all three.
    m_staticLevel->setText(level);
    for (QLabel* label : {m_level1, m_staticLevel, m_level3})
        SetLevelColor(label, color.red, color.green, color.blue);
}

void CDlgActive::Refuse(const QString& message)
{
    ZODUD::MessageBox::Warning(this, QString(), message);
}

// Stops at the first check that fails, so one message appears per attempt. With a rule of length 8
// and 3 kinds, "abcdef12" is long enough but has 2 kinds and is refused with the rule text.
void CDlgActive::OnConfirm()
{
    const QString password = m_editPassword->text();
    const QString confirm = m_editPasswordConfirm->text();
    if (password.size() != confirm.size()) {
        Refuse(tr("K0056_PasswordIsNotMatched"));
        return;
    }
    if (m_rule.IsGiven()) {
        if (password.size() < m_rule.minLength || CountCharKinds(password) < m_rule.minKinds) {
            Refuse(m_ruleText);
            return;
        }
    } else if (password.size() < kShortLength || confirm.size() < kShortLength) {
        Refuse(tr("K8576_PasswordShot"));
        return;
    }
    if (password != confirm) {
        Refuse(tr("K0056_PasswordIsNotMatched!"));
        return;
    }
    // Applies on top of a given rule too: a rule asking for one kind still needs two here.
    if (CountCharKinds(password) < kMinKinds) {
        Refuse(tr("K8577_PasswdIllegal"));
        return;
    }
    // Stored before the base class handles the confirmation, so GetPassword is already filled by
    // then. A refused attempt leaves the earlier value.
    m_password = password;
    ZODUD::FrameLessDialog::OnConfirm();
}

void CDlgActive::OnCancel()
{
    reject();
}

int CDlgActive::ActivateDevice(const QString& cgiUrl, const QString& password)
{
    QUrl url(cgiUrl);
    // Credentials inside the address are dropped so that only the ones set below are used.
    url.setUserInfo(QString());
    CgiClient client;
    const int setup = client.Setup(url.toString());
    if (setup != 0)
        return setup;
    // A device without a password takes the administrator account with an empty one for this command.
    client.SetCredentials(kAccount, QString());
    CgiNode content;
    content.Add(QStringLiteral("password"), password);
    CgiAnswer answer;
    return client.Call(QString::fromLatin1(kCgiActivate), &content, answer);
}
