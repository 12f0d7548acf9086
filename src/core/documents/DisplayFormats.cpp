/*
 * Turns numbers, dates and times into the text a document prints, following Delphi-style patterns.
 * applyDisplayFormat picks the path by the kind of format: a number goes to formatPrintf when the
 * pattern has an unquoted "%", otherwise to formatFloat, and a date goes through readDate to
 * formatDateTime. A value that does not read as the wanted kind comes back unchanged. FormatFloat
 * patterns rely on classify, which tells marks from quoted text, so that a semicolon or "0" inside
 * quotes is printed and steers nothing.
 */
#include "core/documents/DisplayFormats.h"

#include "core/answers/PrintedNumber.h"
#include "core/answers/TextHelpers.h"
#include "core/documents/ReportTemplate.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// The count of the same letter from `at` on.
qsizetype runOf(const QString &text, qsizetype at)
{
    // The case of the letters is ignored, so "Mm" is a run of two. For a position inside the text
    // the count is at least 1, which is what moves formatDateTime's loop on.
    qsizetype end = at;
    while (end < text.size() && text[end].toLower() == text[at].toLower())
        ++end;
    return end - at;
}

// A FormatFloat pattern's text in quotes ("..." or '...') is printed as it stands: its marks are
// no digits, separators or section ends. Each character of a pattern is one of these.
enum class PatternChar { Mark, QuoteMark, Quoted };

// Gives one entry per character, so an index into the result is an index into the pattern. For 0"
// kg" the kinds are Mark, QuoteMark, three times Quoted, QuoteMark. A quote that is not closed
// makes the rest of the pattern Quoted.
QList<PatternChar> classify(const QString &pattern)
{
    QList<PatternChar> kinds;
    kinds.reserve(pattern.size());
    // Null while no quote is open, otherwise the mark that opened it. Only the same mark closes
    // it, so an apostrophe inside double quotes is text.
    QChar open;
    for (const QChar c : pattern) {
        if (open.isNull() && (c == u'"' || c == u'\'')) {
            open = c;
            kinds.append(PatternChar::QuoteMark);
        } else if (!open.isNull() && c == open) {
            open = QChar();
            kinds.append(PatternChar::QuoteMark);
        } else {
            kinds.append(open.isNull() ? PatternChar::Mark : PatternChar::Quoted);
        }
    }
    return kinds;
}

// The pattern with its quoted text and quote marks blanked, for finding the marks.
QString blankQuoted(const QString &pattern)
{
    // Blanks the characters instead of removing them, so positions found in the result are valid
    // in the pattern itself.
    QString blanked = pattern;
    const QList<PatternChar> kinds = classify(pattern);
    for (qsizetype i = 0; i < blanked.size(); ++i)
        if (kinds[i] != PatternChar::Mark)
            blanked[i] = u' ';
    return blanked;
}

// Literal text of a pattern as printed: the quote marks go, what they enclose stays.
QString literal(const QString &text)
{
    QString printed;
    const QList<PatternChar> kinds = classify(text);
    for (qsizetype i = 0; i < text.size(); ++i)
        if (kinds[i] != PatternChar::QuoteMark)
            printed += text[i];
    return printed;
}

// Looks for semicolons in the blanked copy but cuts the sections from the pattern, so their quoted
// text survives: 0.00;'a;b' gives two sections, not three.
QStringList sectionsOf(const QString &pattern)
{
    const QString blanked = blankQuoted(pattern);
    QStringList sections;
    qsizetype start = 0;
    // Runs one step past the last character to close the last section; an empty pattern thus gives
    // one empty section.
    for (qsizetype at = 0; at <= blanked.size(); ++at) {
        if (at == blanked.size() || blanked[at] == u';') {
            sections.append(pattern.mid(start, at - start));
            start = at + 1;
        }
    }
    return sections;
}

} // namespace

// Tries the full dates first, then the short year, then a time; the first that fits wins.
// "31.2.26" has the right form but is no calendar day, so it falls through to nothing.
std::optional<QDateTime> readDate(const QString &text, const QDate &today)
{
    const QString trimmed = text.trimmed();
    for (const QString &format : { QStringLiteral("d.M.yyyy"), QStringLiteral("yyyy-MM-dd") }) {
        const QDate date = QDate::fromString(trimmed, format);
        if (date.isValid())
            return QDateTime(date, QTime(0, 0));
    }
    // A two-digit year lies in the hundred years from fifty before today on, as the designer
    // reads it: "26" is 2026, "80" 1980.
    static const QRegularExpression shortYear(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d\d)$)"));
    if (const QRegularExpressionMatch match = shortYear.match(trimmed); match.hasMatch()) {
        const int earliest = today.year() - 50;
        // With today in 2026 the earliest year is 1976: "80" becomes 1980 at once, while "26"
        // first becomes 1926, lies before 1976 and moves on to 2026.
        int year = earliest / 100 * 100 + match.captured(3).toInt();
        if (year < earliest)
            year += 100;
        const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
        if (date.isValid())
            return QDateTime(date, QTime(0, 0));
    }
    const QTime time = QTime::fromString(trimmed, QStringLiteral("H:mm:ss"));
    if (time.isValid())
        return QDateTime(kDayZero, time);
    return std::nullopt;
}

QString formatFloat(const QString &pattern, double value, const QString &decimalSeparator,
                    const QString &thousandSeparator)
{
    // Sections: positive;negative;zero, chosen by the value as rounded for the positive one, so
    // that -0,004 at two decimals is zero. A negative value without its own section gets a minus.
    const QStringList sections = sectionsOf(pattern);
    const PrintedNumber number(value);
    // Gives the position of the first digit, point or comma mark and the stretch up to the last
    // one; a position of -1 means the section holds plain text only.
    const auto numberMarks = [](const QString &section) {
        const QString marks = blankQuoted(section);
        const auto isNumberMark
            = [](QChar c) { return c == u'0' || c == u'#' || c == u'.' || c == u','; };
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < marks.size(); ++i) {
            if (isNumberMark(marks[i])) {
                first = first < 0 ? i : first;
                last = i;
            }
        }
        return std::pair(first, first < 0 ? QString() : marks.mid(first, last - first + 1));
    };
    const auto decimalsOf = [](const QString &marks) {
        const qsizetype point = marks.indexOf(u'.');
        const QString fraction = point < 0 ? QString() : marks.mid(point + 1);
        return int(fraction.count(u'0') + fraction.count(u'#'));
    };
    const PrintedNumber::Fixed asPositive
        = number.fixed(decimalsOf(numberMarks(sections.value(0)).second));
    // Judged on the rounded digits, not on the value: 0.004 with "0.00" has the digits 0 and 00
    // and counts as zero.
    const bool zero = std::all_of(asPositive.whole.cbegin(), asPositive.whole.cend(),
                                  [](QChar c) { return c == u'0'; })
        && std::all_of(asPositive.fraction.cbegin(), asPositive.fraction.cend(),
                       [](QChar c) { return c == u'0'; });
    const bool negative = asPositive.negative;
    QString section = sections.value(0);
    bool minus = negative;
    if (negative && sections.size() > 1) {
        section = sections[1];
        // The negative section brings its own sign, such as the parentheses in "0.00;(0.00)", so
        // no minus is added: -3.5 prints as (3,50).
        minus = false;
    } else if (zero && sections.size() > 2) {
        section = sections[2];
    }
    if (section.isEmpty()) { // an empty negative or zero section stands for the positive one
        section = sections.value(0);
        minus = negative;
    }
    const auto [first, marks] = numberMarks(section);
    // Without a number mark the section is printed as fixed text and the value does not appear, as
    // with a zero section that is just a dash.
    if (first < 0)
        return literal(section);
    const qsizetype point = marks.indexOf(u'.');
    const QString integral = point < 0 ? marks : marks.left(point);
    const QString fraction = point < 0 ? QString() : marks.mid(point + 1);
    const int minDecimals = int(fraction.count(u'0'));
    const int minIntegral = int(integral.count(u'0'));

    // Taken from the value again, because the chosen section may ask for other decimals than the
    // positive one that decided the choice.
    const PrintedNumber::Fixed digits = number.fixed(decimalsOf(marks));
    QString whole = digits.whole;
    QString decimalsText = digits.fraction;
    // Decimals marked "0" are kept, those marked "#" lose their trailing zeros: with "0.0##", 2.5
    // comes as 500 and is cut to 5, and 1.25 comes as 250 and is cut to 25.
    while (decimalsText.size() > minDecimals && decimalsText.endsWith(u'0'))
        decimalsText.chop(1);
    // With only "#" before the point a zero there is not printed: 0.5 with "#.00" gives ,50.
    if (whole == u"0" && minIntegral == 0)
        whole.clear();
    // Filled up before grouping, so that the added zeros are grouped as well: 7 with "0,000" is
    // first 0007.
    whole = whole.rightJustified(minIntegral, u'0');
    if (integral.contains(u','))
        whole = groupThousands(whole, thousandSeparator);
    QString text = whole;
    if (!decimalsText.isEmpty())
        text += decimalSeparator + decimalsText;
    // With "#" alone a zero has lost its only digit and would leave no number at all.
    if (text.isEmpty())
        text = QStringLiteral("0");
    const qsizetype last = first + marks.size() - 1;
    // The minus stands next to the digits, after any leading text: -3.5 with 'EUR '0.00 prints EUR
    // -3,50.
    return literal(section.left(first)) + (minus ? QStringLiteral("-") : QString()) + text
        + literal(section.mid(last + 1));
}

std::optional<QString> formatPrintf(const QString &pattern, double value,
                                    const QString &decimalSeparator,
                                    const QString &thousandSeparator)
{
    // A width is matched so that it is replaced along with the conversion, but only the decimals
    // and the letter are captured.
    static const QRegularExpression conversion(QStringLiteral(R"(%-?\d*(?:\.(\d+))?([fngdme]))"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = conversion.match(pattern);
    if (!match.hasMatch())
        return std::nullopt;
    const QChar kind = match.captured(2).at(0).toLower();
    // Without a precision two decimals are printed; "%d" and "%g" do not use this number.
    const int decimals = match.captured(1).isEmpty() ? 2 : match.captured(1).toInt();
    const PrintedNumber number(value);
    QString text;
    if (kind == u'g') {
        text = number.shortest(decimalSeparator);
    } else if (kind == u'e') {
        text = QLocale::c().toString(value, 'e', std::clamp(decimals, 0, 15));
        text.replace(u'.', decimalSeparator);
    } else {
        const PrintedNumber::Fixed digits = number.fixed(kind == u'd' ? 0 : decimals);
        const QString whole = kind == u'n' || kind == u'm'
            ? groupThousands(digits.whole, thousandSeparator)
            : digits.whole;
        text = (digits.negative ? QStringLiteral("-") : QString()) + whole
            + (digits.fraction.isEmpty() ? QString() : decimalSeparator + digits.fraction);
        if (kind == u'm')
            text += QStringLiteral(" €");
    }
    // Only the first conversion is replaced: "Summe %2.2m netto" with 1234.5 becomes "Summe
    // 1.234,50 € netto".
    return pattern.left(match.capturedStart()) + text + pattern.mid(match.capturedEnd());
}

QString applyDisplayFormat(const DisplayFormat &format, const QString &value)
{
    switch (format.kind) {
    case DisplayFormat::Kind::None:
        break;
    case DisplayFormat::Kind::Numeric:
        if (const auto number = readNumberInEitherNotation(value)) {
            // A "%" in quoted text of a FormatFloat pattern is no printf conversion.
            return blankQuoted(format.pattern).contains(u'%')
                ? formatPrintf(format.pattern, *number, format.decimalSeparator,
                               format.thousandSeparator)
                      .value_or(format.pattern)
                : formatFloat(format.pattern, *number, format.decimalSeparator,
                              format.thousandSeparator);
        }
        break;
    case DisplayFormat::Kind::DateTime:
        if (const auto date = readDate(value))
            return formatDateTime(format.pattern, *date);
        break;
    }
    return value;
}

// Walks the pattern run by run, a run being one letter repeated, whose length picks the form: for
// 13 December 2026 "d" gives 13, "mm" 12 and "mmmm" the full German month name. Characters without
// a meaning of their own are copied.
QString formatDateTime(const QString &pattern, const QDateTime &value)
{
    const QLocale locale(QLocale::German, QLocale::Germany);
    const QDate date = value.date();
    const QTime time = value.time();
    QString text;
    bool afterHour = false; // "mm" after an hour is minutes, as Delphi reads it
    for (qsizetype at = 0; at < pattern.size();) {
        const QChar c = pattern[at].toLower();
        const qsizetype run = runOf(pattern, at);
        if (c == u'\'' || c == u'"') {
            // The text goes up to the next mark of the same kind, or to the end of the pattern
            // when none follows. It leaves afterHour as it is, so "hh' Uhr 'mm" still prints
            // minutes.
            const qsizetype end = pattern.indexOf(pattern[at], at + 1);
            text += pattern.mid(at + 1, (end < 0 ? pattern.size() : end) - at - 1);
            at = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        if (c == u'y') {
            text += run >= 3 ? QString::number(date.year())
                             : QString::number(date.year() % 100).rightJustified(2, u'0');
        } else if (c == u'm' && afterHour && run <= 2) {
            text += QString::number(time.minute()).rightJustified(int(run), u'0');
        } else if (c == u'm') {
            text += run >= 4 ? locale.monthName(date.month())
                : run == 3   ? locale.monthName(date.month(), QLocale::ShortFormat)
                             : QString::number(date.month()).rightJustified(int(run), u'0');
        } else if (c == u'd') {
            text += run >= 4 ? locale.dayName(date.dayOfWeek())
                : run == 3   ? locale.dayName(date.dayOfWeek(), QLocale::ShortFormat)
                             : QString::number(date.day()).rightJustified(int(run), u'0');
        } else if (c == u'h') {
            // Longer runs still pad to two digits: "hhh" prints 9 as 09.
            text += QString::number(time.hour())
                        .rightJustified(int(std::min<qsizetype>(run, 2)), u'0');
        } else if (c == u'n') {
            text += QString::number(time.minute())
                        .rightJustified(int(std::min<qsizetype>(run, 2)), u'0');
        } else if (c == u's') {
            text += QString::number(time.second())
                        .rightJustified(int(std::min<qsizetype>(run, 2)), u'0');
        } else {
            text += pattern.mid(at, run);
        }
        // Only a letter changes the flag, so the colon in "hh:mm" keeps it and the "mm" after it
        // is minutes.
        if (c.isLetter())
            afterHour = c == u'h';
        at += run;
    }
    return text;
}
