#include "base/CsvText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextDecoder>

#include <algorithm>

namespace CsvText {
namespace {
constexpr int kMarkBytes = 4; // enough to tell a byte-order mark
constexpr QChar kApostrophe(0x27);
constexpr QChar kByteOrderMark(0xFEFF);

// A spreadsheet takes a cell that starts with one of these for a formula.
bool StartsFormula(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// Whether a text read back loses a leading apostrophe: it starts with a formula character, or with
// apostrophes and then one (so that a text that itself starts with an apostrophe reads back as it was).
// Dashes alone ("-", "--": no time), blanks and tabs around them included ("-" and the tab that keeps a time
// a text), compute nothing and stay as they are.
bool StartsFormulaText(const QString& text)
{
    int at = 0;
    while (at < text.size() && text.at(at) == kApostrophe)
        ++at;
    if (at == text.size() || !StartsFormula(text.at(at)))
        return false;
    for (int i = at; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('-') && c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return true;
    }
    return false;
}

// A negative number as a spreadsheet writes one ("-12", "-0.5"): it computes nothing.
bool IsNegativeNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// Whether a cell is written behind an apostrophe: a formula, but not a plain number (a device's error code
// "-12" is written as it is). Older files wrote such numbers behind one; they still read back without it.
bool Guarded(const QString& text)
{
    return StartsFormulaText(text) && !IsNegativeNumber(text);
}
} // namespace

Reader::Reader() = default;
Reader::~Reader() = default;

bool Reader::Refuse()
{
    m_refusal =
        QCoreApplication::translate("QObject", "The file is not UTF-8 text (it looks like %1). Save it "
                                               "as CSV UTF-8 and import it again.")
            .arg(GuessEncoding(m_sample));
    m_lines.clear();
    return false;
}

bool Reader::Feed(const QByteArray& bytes)
{
    if (!m_refusal.isEmpty())
        return false;
    QByteArray piece = bytes;
    if (!m_decoder) {
        m_head += bytes;
        if (m_head.size() < kMarkBytes)
            return true;
        // a byte-order mark picks its encoding; without one the text is UTF-8
        QTextCodec* codec = QTextCodec::codecForUtfText(m_head, QTextCodec::codecForName("UTF-8"));
        m_decoder.reset(codec->makeDecoder());
        piece = m_head;
        m_head.clear();
    }
    const QString text = m_decoder->toUnicode(piece);
    if (m_decoder->hasFailure()) {
        m_sample = piece;
        return Refuse();
    }
    Scan(text);
    return true;
}

bool Reader::Finish()
{
    if (!m_decoder && !m_head.isEmpty()) {
        // too short for a mark of four bytes: what there is decides
        QTextCodec* codec = QTextCodec::codecForUtfText(m_head, QTextCodec::codecForName("UTF-8"));
        m_decoder.reset(codec->makeDecoder());
        const QByteArray head = m_head;
        m_head.clear();
        if (!Feed(head))
            return false;
    }
    if (!m_refusal.isEmpty())
        return false;
    if (m_decoder) {
        // a sequence cut at the end of the bytes is not text either
        if (m_decoder->hasFailure() || m_decoder->needsMoreData()) {
            m_sample = QByteArray();
            return Refuse();
        }
    }
    m_quoteInQuotes = false;
    m_quoted = false;
    if (m_lineOpen || !m_cell.isEmpty())
        EndLine();
    return true;
}

QList<QStringList> Reader::TakeLines()
{
    QList<QStringList> lines;
    lines.swap(m_lines);
    return lines;
}

void Reader::EndCell()
{
    if (m_cells.size() < kMaxLineCells) {
        if (!m_cell.isEmpty() && m_cell.front() == kApostrophe && StartsFormulaText(m_cell.mid(1)))
            m_cell.remove(0, 1);
        m_cells.append(m_cell);
    }
    m_cell.clear();
    m_cellHasText = false;
}

void Reader::EndLine()
{
    EndCell();
    m_lines.append(m_cells);
    m_cells.clear();
    m_lineOpen = false;
}

void Reader::Scan(const QString& text)
{
    int at = 0;
    const int size = text.size();
    if (!m_started && size > 0) {
        m_started = true;
        if (text.front() == kByteOrderMark)
            at = 1;
    }
    auto keep = [this](QChar c) {
        if (m_cell.size() <= kMaxCellChars)
            m_cell += c;
    };
    // a run of plain characters goes in at once, up to the cell's bound
    auto keepRun = [this, &text](int from, int end) {
        const int room = kMaxCellChars + 1 - m_cell.size();
        if (room > 0)
            m_cell.append(text.constData() + from, std::min(end - from, room));
    };
    auto special = [](QChar c) {
        return c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
               c == QLatin1Char('\n');
    };
    while (at < size) {
        const QChar c = text.at(at);
        if (m_afterCr) {
            m_afterCr = false;
            if (c == QLatin1Char('\n')) {
                ++at;
                continue;
            }
        }
        if (m_quoteInQuotes) {
            m_quoteInQuotes = false;
            if (c == QLatin1Char('"')) {
                keep(c);
                ++at;
                continue;
            }
            m_quoted = false;
        } else if (m_quoted) {
            if (c == QLatin1Char('"')) {
                m_quoteInQuotes = true;
                ++at;
            } else {
                int end = text.indexOf(QLatin1Char('"'), at);
                if (end < 0)
                    end = size;
                keepRun(at, end);
                at = end;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !m_cellHasText) {
            // a quote opens a cell only at its start (blanks before it are a spreadsheet's padding)
            m_cell.clear();
            m_quoted = true;
            m_cellHasText = true;
            m_lineOpen = true;
        } else if (c == QLatin1Char(',')) {
            EndCell();
            m_lineOpen = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            m_afterCr = c == QLatin1Char('\r');
            EndLine();
        } else if (c == QLatin1Char('"')) {
            keep(c); // a quote after text is text
            m_lineOpen = true;
        } else {
            int end = at;
            while (end < size && !special(text.at(end))) {
                if (text.at(end) != QLatin1Char(' ') && text.at(end) != QLatin1Char('\t'))
                    m_cellHasText = true;
                ++end;
            }
            keepRun(at, end);
            m_lineOpen = true;
            at = end;
            continue;
        }
        ++at;
    }
}

QList<QStringList> Parse(const QByteArray& bytes, QString* refusal)
{
    Reader reader;
    if (!reader.Feed(bytes) || !reader.Finish()) {
        if (refusal)
            *refusal = reader.Refusal();
        return {};
    }
    return reader.TakeLines();
}

QString Cell(const QString& text)
{
    const QString guarded = Guarded(text) ? kApostrophe + text : text;
    const bool quote =
        guarded.contains(QLatin1Char(',')) || guarded.contains(QLatin1Char('"')) ||
        guarded.contains(QLatin1Char('\n')) || guarded.contains(QLatin1Char('\r')) ||
        (!guarded.isEmpty() && (guarded.front() == QLatin1Char(' ') || guarded.back() == QLatin1Char(' ')));
    if (!quote)
        return guarded;
    QString doubled = guarded;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QByteArray Line(const QStringList& cells)
{
    QStringList written;
    written.reserve(cells.size());
    for (const QString& cell : cells)
        written.append(Cell(cell));
    return written.join(QLatin1Char(',')).toUtf8() + kLineEnd;
}

bool HasControl(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    }
    return false;
}

namespace {
// The two-byte pairs of a sample whose every byte above 0x7F leads a pair (a sample may end inside one).
struct BytePairs
{
    bool valid = true;
    int pairs = 0;
    int highTrails = 0; // trails of 0xA1-0xFE
};

template <class LeadOk, class TrailOk>
BytePairs ScanPairs(const QByteArray& bytes, LeadOk leadOk, TrailOk trailOk)
{
    BytePairs scan;
    for (int i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes.at(i));
        if (lead < 0x80)
            continue;
        if (!leadOk(lead)) {
            scan.valid = false;
            return scan;
        }
        if (i + 1 == bytes.size())
            break;
        const auto trail = static_cast<unsigned char>(bytes.at(++i));
        if (!trailOk(trail)) {
            scan.valid = false;
            return scan;
        }
        ++scan.pairs;
        if (trail >= 0xA1)
            ++scan.highTrails;
    }
    return scan;
}

constexpr int kLeastPairs = 2;

// GBK (GB2312 within it) writes a Chinese character as two bytes: a lead of 0x81-0xFE and a trail of
// 0x40-0xFE other than 0x7F; in Chinese text nearly every trail is high too (GB2312's 0xA1-0xFE), where text
// in a Western code page has a lone accented letter between plain ones.
bool LooksLikeGbk(const QByteArray& bytes)
{
    const BytePairs scan = ScanPairs(
        bytes, [](unsigned char lead) { return lead != 0x80 && lead != 0xFF; },
        [](unsigned char trail) { return trail >= 0x40 && trail != 0x7F && trail != 0xFF; });
    return scan.valid && scan.pairs >= kLeastPairs && scan.highTrails * 5 >= scan.pairs * 4;
}

// Big5 (traditional Chinese): leads of 0xA1-0xF9, trails of 0x40-0x7E or 0xA1-0xFE, both kinds of trail
// common in one text. A Western text's accented letter before a plain one never brings a high trail.
bool LooksLikeBig5(const QByteArray& bytes)
{
    const BytePairs scan = ScanPairs(
        bytes, [](unsigned char lead) { return lead >= 0xA1 && lead <= 0xF9; },
        [](unsigned char trail) {
            return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
        });
    return scan.valid && scan.pairs >= kLeastPairs && scan.highTrails > 0 && scan.highTrails < scan.pairs;
}

// Shift-JIS (Japanese) writes a character as two bytes, a lead of 0x81-0x9F or 0xE0-0xFC and a trail of
// 0x40-0x7E or 0x80-0xFC, and a half-width katakana as one byte of 0xA1-0xDF. Its kana and common kanji
// lead with 0x81-0x9F, where Chinese text in GBK or Big5 leads from 0xA1 up and a Western code page has
// punctuation at most; an accented letter of one before a plain letter leads from 0xE0.
bool LooksLikeShiftJis(const QByteArray& bytes)
{
    int pairs = 0;
    int lowLeads = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes.at(i));
        if (lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF))
            continue;
        if (!((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)))
            return false;
        if (i + 1 == bytes.size())
            break;
        const auto trail = static_cast<unsigned char>(bytes.at(++i));
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
            return false;
        ++pairs;
        if (lead <= 0x9F)
            ++lowLeads;
    }
    return pairs >= kLeastPairs && lowLeads * 2 >= pairs;
}
} // namespace

QString GuessEncoding(const QByteArray& bytes)
{
    int zeros = 0;
    bool windows1252 = true;
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte == 0)
            ++zeros;
        // the five bytes Windows-1252 leaves unassigned
        if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D)
            windows1252 = false;
    }
    if (zeros > 0 && zeros * 4 >= bytes.size())
        return QStringLiteral("UTF-16");
    // before GBK, whose wider byte ranges take most Japanese text too
    if (LooksLikeShiftJis(bytes))
        return QStringLiteral("Shift-JIS (Japanese)");
    if (LooksLikeGbk(bytes))
        return QStringLiteral("GBK (Chinese)");
    if (LooksLikeBig5(bytes))
        return QStringLiteral("Big5 (Chinese)");
    if (windows1252)
        return QStringLiteral("Windows-1252 (Latin-1)");
    return QCoreApplication::translate("QObject", "an 8-bit code page");
}
} // namespace CsvText
