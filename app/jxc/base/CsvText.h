#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QTextDecoder;

// Comma-separated text as spreadsheets write and read it: cells in double quotes may hold commas, line
// ends and doubled quotes; lines read end with CR LF, LF or CR; the text is UTF-8 with or without a
// byte-order mark (a UTF-16 mark is read too). Text in any other encoding is refused, never read as
// replacement characters. A cell that a spreadsheet would run as a formula is written behind an apostrophe
// and read back without it.
namespace CsvText {
// What one cell and one line keep: a longer cell is kept cut to one character more than this (so that a
// reader can tell it was too long), further cells of a line are dropped.
constexpr int kMaxCellChars = 65536;
constexpr int kMaxLineCells = 1024;

// Reads text piece by piece in time linear in its length: bytes in, completed lines out.
class Reader
{
public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // False once the bytes are not text this reader takes; Refusal() then says why.
    bool Feed(const QByteArray& bytes);
    // The end of the text: the last line without a line end is completed.
    bool Finish();
    // The lines completed so far, taken away from the reader.
    QList<QStringList> TakeLines();
    int PendingLines() const { return m_lines.size(); }
    QString Refusal() const { return m_refusal; }

private:
    bool Refuse();
    void Scan(const QString& text);
    void EndCell();
    void EndLine();

    std::unique_ptr<QTextDecoder> m_decoder;
    QByteArray m_head; // the first bytes, until they tell the encoding
    QByteArray m_sample;
    QString m_refusal;
    QList<QStringList> m_lines;
    QStringList m_cells;
    QString m_cell;
    bool m_started = false;
    bool m_quoted = false;
    bool m_cellHasText = false; // a quote after text in a cell is text, not an opening quote
    bool m_quoteInQuotes = false;
    bool m_afterCr = false;
    bool m_lineOpen = false;
};

// Every line of the text as its cells, in order; a text ending with a line end has no empty last line.
// A text that is not UTF-8 gives no lines and its refusal in refusal.
QList<QStringList> Parse(const QByteArray& bytes, QString* refusal = nullptr);
// A cell as written: quoted when it holds a comma, a quote, a line end or starts or ends with a blank;
// behind an apostrophe when a spreadsheet would take it for a formula.
QString Cell(const QString& text);
// The line end written: the platform's, as a text-mode file writes it (CR LF on Windows, LF elsewhere).
#ifdef Q_OS_WIN
constexpr char kLineEnd[] = "\r\n";
#else
constexpr char kLineEnd[] = "\n";
#endif
// One line: the cells joined by "," and ended by the platform's line end.
QByteArray Line(const QStringList& cells);
// Whether a text holds a control character (a NUL, a line end, a tab, an escape...).
bool HasControl(const QString& text);
// The name of the encoding that bytes which are not UTF-8 most likely are in.
QString GuessEncoding(const QByteArray& bytes);
} // namespace CsvText
