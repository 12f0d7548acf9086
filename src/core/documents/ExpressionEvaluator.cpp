/*
 * Compiles an expression of a template into a tree of closures and runs it against a context to
 * get the printed text. Parser descends by rank: expression takes a relation, simple takes +, -
 * and "or", term takes *, /, div, mod and "and", factor the operands. Each step returns a Node
 * that computes its Value only when called, so fields, variables and rows are looked up at
 * evaluation, not while parsing. Whatever cannot be parsed or computed throws Unsupported, which
 * evaluateExpression turns into an empty optional. Only aggregate totals outlast a call, when the
 * context brings a store for them.
 */
#include "core/documents/ExpressionEvaluator.h"

#include "core/answers/PrintedNumber.h"
#include "core/answers/TextHelpers.h"
#include "core/documents/DisplayFormats.h"
#include "core/documents/ReportExpressions.h"

#include <QLocale>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <cmath>
#include <functional>
#include <variant>

namespace {

// Thrown for anything the expression language here does not have; the expression then prints
// as nothing and is listed.
struct Unsupported
{
};

// Deeper than any designer nests an expression, and longer than any writes one: the nodes are
// evaluated and destroyed recursively.
constexpr int kMostNesting = 200;
// The nesting count does not see flat chains: in 1+1+1 the parser loops at one depth, yet each +
// wraps the left side in one more closure. Limiting the length bounds the depth of that tree too.
constexpr qsizetype kLongestExpression = 2000;

using Value = std::variant<QString, double, bool, QDateTime>;
using Node = std::function<Value(const ExpressionContext &)>;

// Amounts print with a decimal comma and may carry thousands dots; the designer writes numbers
// with a dot. An empty field counts as 0.
std::optional<double> numberIn(const QString &text)
{
    // Blanks alone count as empty too. A text that is no number gives nothing and leaves the
    // decision to the caller: toNumber throws, while + joins the texts.
    return text.trimmed().isEmpty() ? std::optional(0.0) : readNumberInEitherNotation(text);
}

// True counts as 1 and False as 0. A date is not taken as a number of days; it throws like a text
// that does not read as a number.
double toNumber(const Value &value)
{
    if (const auto *number = std::get_if<double>(&value))
        return *number;
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    if (const auto *text = std::get_if<QString>(&value)) {
        if (const auto number = numberIn(*text))
            return *number;
    }
    throw Unsupported();
}

// As the designer prints a number without a format: at most 15 significant digits.
QString numberText(double value)
{
    // A product such as 1E308 * 10 overflows to infinity, which has no printed form here.
    if (!std::isfinite(value))
        throw Unsupported();
    return PrintedNumber(value).shortest(QStringLiteral(","));
}

// Half away from zero on the designer's 15 digits: Round(2,5) is 3, Round(-0,5) is -1. A number
// of 16 digits or more (an article number) has no decimals left to lose them to.
double roundedWhole(double value)
{
    if (!std::isfinite(value))
        throw Unsupported();
    return std::abs(value) >= 1e15 ? std::round(value) : PrintedNumber(value).rounded(0);
}

// A number as the designer holds it, to its 15 digits.
double decimalValue(const Value &value)
{
    const double number = toNumber(value);
    if (!std::isfinite(number))
        throw Unsupported();
    // In binary 0.29 * 100 is 28.999999999999996; held to 15 digits it is 29, so cutting the
    // decimals afterwards does not lose a whole unit.
    return PrintedNumber(number).decimalValue();
}

// A date moved by a number of days; a time of day moves with it, part days included.
QDateTime plusDays(const QDateTime &date, double days)
{
    // Checked before the casts below, because converting NaN or a number out of range to qint64 is
    // undefined.
    if (!std::isfinite(days) || std::abs(days) > 3'000'000)
        throw Unsupported();
    // Whole days by the calendar: a change to summer time on the way moves no date.
    const double whole = std::trunc(days);
    // The part of a day is added as milliseconds: 1.75 days are one calendar day and 64,800,000
    // ms, which is 18 hours. For -1.5 both parts are negative.
    return date.addDays(qint64(whole))
        .addMSecs(qint64(std::llround((days - whole) * 86'400'000.0)));
}

// A text that reads as a date, beside a number of days or another date, is that date:
// <Dokument."Datum"> + 30 is a date thirty days on, not the digits joined.
Value dateIfText(const Value &value, const Value &other)
{
    const auto *text = std::get_if<QString>(&value);
    // Beside another text, or a truth value, the text stays a text, so two date texts with +
    // between them are joined and not computed with.
    if (!text
        || !(std::holds_alternative<double>(other) || std::holds_alternative<QDateTime>(other)))
        return value;
    if (const auto date = readDate(*text))
        return *date;
    return value;
}

// Also decides what a text function sees: Length or Copy on a number works on its printed form,
// with the decimal comma.
QString toText(const Value &value)
{
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *number = std::get_if<double>(&value))
        return numberText(*number);
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag ? QStringLiteral("True") : QStringLiteral("False");
    // The other three types have returned by now, so this get cannot fail.
    const QDateTime &date = std::get<QDateTime>(value);
    // Day zero marks a bare time and midnight a bare date, so neither prints the half it does not
    // have. Day zero is tested first: midnight on it prints as 00:00:00.
    if (date.date() == kDayZero)
        return date.time().toString(QStringLiteral("HH:mm:ss"));
    if (date.time() == QTime(0, 0))
        return date.date().toString(QStringLiteral("dd.MM.yyyy"));
    return date.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

bool toBool(const Value &value)
{
    if (const auto *flag = std::get_if<bool>(&value))
        return *flag;
    if (const auto *text = std::get_if<QString>(&value)) {
        if (text->compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        if (text->compare(u"false", Qt::CaseInsensitive) == 0)
            return false;
    }
    // Any other text must read as a number: an empty one is false, "2" is true and "abc" throws,
    // as a date does.
    return toNumber(value) != 0;
}

// Takes a date, or a text that readDate understands. A number is not read as a count of days and
// throws.
QDateTime toDate(const Value &value)
{
    if (const auto *date = std::get_if<QDateTime>(&value))
        return *date;
    if (const auto *text = std::get_if<QString>(&value)) {
        if (const auto date = readDate(*text))
            return *date;
    }
    throw Unsupported();
}

// A number as a whole number; one beyond what a whole number holds (or none at all) cannot be
// computed with.
qint64 wholeNumber(double value)
{
    // A qint64 ends a little above 9.22e18 and a cast beyond it is undefined. Within the range the
    // cast cuts toward zero, so 7.9 becomes 7.
    if (!std::isfinite(value) || std::abs(value) >= 9e18)
        throw Unsupported();
    return qint64(value);
}

// -1, 0 or 1. Numbers compare as numbers (a text that reads as one included), dates as dates,
// anything else as text.
int compare(const Value &a, const Value &b)
{
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    // One date is enough to make the comparison one of dates; the other side must then read as a
    // date or the expression is given up.
    if (std::holds_alternative<QDateTime>(a) || std::holds_alternative<QDateTime>(b))
        return sign(toDate(a), toDate(b));
    // Two texts compare by their characters even when both read as numbers: '10' comes before '9',
    // while '10' against the number 9 compares as 10 and 9.
    const bool bothText = std::holds_alternative<QString>(a) && std::holds_alternative<QString>(b);
    if (!bothText)
        return sign(toNumber(a), toNumber(b));
    return sign(QString::compare(std::get<QString>(a), std::get<QString>(b)), 0);
}

QString fieldValue(const QString &dataSet, const QString &field, const ExpressionContext &context)
{
    // The record being printed goes first, so a field in a data band belongs to its own row.
    if (context.currentRecord && dataSet.compare(context.currentDataSet, Qt::CaseInsensitive) == 0)
        return context.currentRecord->value(field);
    const QList<PrintRecord> *records = context.data ? context.data->dataSet(dataSet) : nullptr;
    if (!records)
        throw Unsupported();
    // A set without records gives an empty text, which counts as 0 in arithmetic, whereas an
    // unknown set throws.
    if (records->isEmpty())
        return QString();
    // Away from its own band a set still stands on a record: the first before it is walked, the
    // last afterwards. With three records a field reads record 1 before and record 3 after. The
    // walked names are looked up case-folded, so they must be stored that way.
    const bool walked = context.walkedDataSets.contains(dataSet.toCaseFolded());
    return (walked ? records->last() : records->first()).value(field);
}

std::optional<Value> systemVariable(QString name, const ExpressionContext &context)
{
    name = name.toLower();
    // "Page#" and "Page" name the same variable.
    if (name.endsWith(u'#'))
        name.chop(1);
    // The page number and the page count are returned as marks, not as numbers, so operators and
    // functions see a text here.
    if (name == u"page")
        return QString(kPageNumberMark);
    if (name == u"totalpages")
        return QString(kTotalPagesMark);
    if (name == u"line")
        return double(context.line);
    // Midnight makes toText print the date alone, as day zero does for the time below.
    if (name == u"date")
        return QDateTime(context.now.date(), QTime(0, 0));
    if (name == u"time")
        return QDateTime(kDayZero, context.now.time());
    return std::nullopt;
}

// A name in angle brackets or standing alone: a field, a variable of the template or a system
// variable.
Value reference(const QString &name, const ExpressionContext &context)
{
    // For Dokument."Datum" the dot is at 8 and the size is 16: the set is the first 8 characters
    // and the field the 5 from position 10, without its quotes.
    const qsizetype dot = name.indexOf(QStringLiteral(".\""));
    if (dot > 0 && name.endsWith(u'"'))
        return fieldValue(name.left(dot).trimmed(), name.mid(dot + 2, name.size() - dot - 3),
                          context);
    // System variables go first, so a template variable called "Date" is not reached.
    if (const auto value = systemVariable(name, context))
        return *value;
    if (context.variables) {
        for (const auto &[variable, value] : *context.variables) {
            if (variable.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
    }
    throw Unsupported();
}

// Aggregate flags: rows of invisible bands count too (there are none: an invisible band is not
// read), and a running total that no group restarts.
constexpr int kRunningTotal = 2;

// The rows an aggregate runs over: [start, end) of the band's data set.
struct AggregateRows
{
    QString dataSet;
    // Points into the context's data and does not own it. aggregateRows throws rather than return
    // it null.
    const QList<PrintRecord> *records = nullptr;
    qsizetype start = 0;
    qsizetype end = 0;
};

// In a page header or footer, the rows placed on that sheet (with the running-total flag all
// placed so far); in a data band or a group's footer those since the group began, the current
// row included; after the band, all of them.
AggregateRows aggregateRows(const QString &band, int flags, const ExpressionContext &context)
{
    AggregateRows rows;
    // Without a band the aggregate belongs to the set being printed or, when no record is current,
    // to the one walked last.
    rows.dataSet = band.isEmpty()
        ? (context.currentRecord ? context.currentDataSet : context.lastWalkedDataSet)
        : context.bandDataSets.value(band.toCaseFolded());
    rows.records
        = rows.dataSet.isEmpty() || !context.data ? nullptr : context.data->dataSet(rows.dataSet);
    if (!rows.records)
        throw Unsupported();
    const bool running = flags & kRunningTotal;
    const qsizetype size = rows.records->size();
    if (context.inPageBand) {
        const RowsPlaced placed = context.rowsPlaced.value(rows.dataSet.toCaseFolded());
        // With 25 rows placed in all and 18 before this sheet the range is [18, 25), or [0, 25)
        // for a running total. Each bound is capped by the one above it, so the start never passes
        // the end.
        rows.end = std::min(placed.total, size);
        rows.start = running ? 0 : std::min(placed.beforeThisSheet, rows.end);
    } else if (context.currentRecord
               && rows.dataSet.compare(context.currentDataSet, Qt::CaseInsensitive) == 0) {
        rows.end = std::min<qsizetype>(context.line, size);
        rows.start = running ? 0 : std::min(context.groupStart, rows.end);
    } else if (context.walkedDataSets.contains(rows.dataSet.toCaseFolded())) {
        rows.end = size;
    }
    // A set that is not walked yet keeps the empty range, so its sum is 0 instead of unsupported.
    return rows;
}

// Recursive descent over one text with a single read position, which the methods move forward. The
// nodes capture copies and never the parser, so a finished tree does not depend on it.
class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    {
    }

    Node parseWhole()
    {
        Node node = expression();
        skipBlanks();
        // Anything left over makes the whole text unsupported. This also refuses a = b = c,
        // because expression takes a single relation and leaves the second one unread.
        if (m_at != m_text.size())
            throw Unsupported();
        return node;
    }

private:
    Node expression()
    {
        Node left = simple();
        // The two-character relations stand first: were "<" tried before "<=", it would match and
        // leave "=" in front of the right operand.
        static const QStringList relations { QStringLiteral("<="), QStringLiteral(">="),
                                             QStringLiteral("<>"), QStringLiteral("="),
                                             QStringLiteral("<"),  QStringLiteral(">") };
        for (const QString &relation : relations) {
            if (!takeSymbol(relation))
                continue;
            Node right = simple();
            return [left = std::move(left), right = std::move(right),
                    relation](const ExpressionContext &c) -> Value {
                const int order = compare(left(c), right(c));
                if (relation == u"=")
                    return order == 0;
                if (relation == u"<>")
                    return order != 0;
                if (relation == u"<")
                    return order < 0;
                if (relation == u">")
                    return order > 0;
                if (relation == u"<=")
                    return order <= 0;
                return order >= 0;
            };
        }
        return left;
    }

    // As in Pascal, "or" ranks with + and above the relations. A = 1 or B = 2 therefore reads as A
    // = (1 or B) with "= 2" left over and is refused; each comparison needs its own parentheses.
    Node simple()
    {
        Node left = term();
        for (;;) {
            if (takeSymbol(QStringLiteral("+"))) {
                Node right = term();
                // The tree so far becomes the left operand of the new node, so operators of one
                // rank work from left to right: 10 - 3 - 2 is 5.
                left = [left = std::move(left),
                        right = std::move(right)](const ExpressionContext &c) -> Value {
                    // Each side is evaluated once and kept, because both conversions below need
                    // both values.
                    const Value leftValue = left(c);
                    const Value rightValue = right(c);
                    const Value a = dateIfText(leftValue, rightValue);
                    const Value b = dateIfText(rightValue, leftValue);
                    const bool aText = std::holds_alternative<QString>(a);
                    const bool bText = std::holds_alternative<QString>(b);
                    if (aText && bText)
                        return std::get<QString>(a) + std::get<QString>(b);
                    if (aText || bText) {
                        // A text beside a number or date is added when it reads as a number.
                        const auto number = numberIn(toText(aText ? a : b));
                        // 'Summe ' + 12.5 is joined to "Summe 12,5", while '3' + 4 goes on to be
                        // added as 7. An empty text counts as 0 here and is added too.
                        if (!number)
                            return toText(a) + toText(b);
                    }
                    // Date + 30: a quote valid for thirty days.
                    if (const auto *date = std::get_if<QDateTime>(&a))
                        return plusDays(*date, toNumber(b));
                    // The date may stand on either side of the number. Two dates cannot be added:
                    // toNumber throws on the second.
                    if (const auto *date = std::get_if<QDateTime>(&b))
                        return plusDays(*date, toNumber(a));
                    return toNumber(a) + toNumber(b);
                };
            } else if (takeSymbol(QStringLiteral("-"))) {
                Node right = term();
                left = [left = std::move(left),
                        right = std::move(right)](const ExpressionContext &c) -> Value {
                    const Value leftValue = left(c);
                    const Value rightValue = right(c);
                    const Value a = dateIfText(leftValue, rightValue);
                    const Value b = dateIfText(rightValue, leftValue);
                    // A date less days is a date; the days between two dates a number.
                    if (const auto *date = std::get_if<QDateTime>(&a)) {
                        // Calendar days plus the difference of the times of day: from 1 January
                        // 18:00 to 2 January 06:00 is 1 day less 12 hours, so 0.5.
                        if (const auto *since = std::get_if<QDateTime>(&b))
                            return double(since->date().daysTo(date->date()))
                                + double(since->time().msecsTo(date->time())) / 86'400'000.0;
                        return plusDays(*date, -toNumber(b));
                    }
                    return toNumber(a) - toNumber(b);
                };
            } else if (takeWord(QStringLiteral("or"))) {
                Node right = term();
                left = [left = std::move(left),
                        right = std::move(right)](const ExpressionContext &c) -> Value {
                    // The right side is evaluated only when the left is false, so a right side
                    // that would throw does no harm after a true left one.
                    return toBool(left(c)) || toBool(right(c));
                };
            } else {
                return left;
            }
        }
    }

    // "and" ranks with * here, above + and the relations, so comparisons joined by it need
    // parentheses as well.
    Node term()
    {
        Node left = factor();
        for (;;) {
            if (takeSymbol(QStringLiteral("*"))) {
                left = arithmetic(std::move(left), factor(), std::multiplies<double>());
            } else if (takeSymbol(QStringLiteral("/"))) {
                left = arithmetic(std::move(left), factor(), [](double a, double b) {
                    // A quotient without a value gives up the whole expression instead of printing
                    // infinity.
                    if (b == 0)
                        throw Unsupported();
                    return a / b;
                });
            } else if (takeWord(QStringLiteral("div")) || takeWord(QStringLiteral("mod"))) {
                // The word is already read, and both words have three letters, so the three
                // characters before the position tell which one it was.
                const bool div = m_text.mid(m_at - 3, 3).compare(u"div", Qt::CaseInsensitive) == 0;
                left = arithmetic(std::move(left), factor(), [div](double a, double b) {
                    // Decimals are cut before the operation: 7.9 div 2 is 3. C++ division cuts
                    // toward zero, so -7 mod 2 is -1. The limit in wholeNumber also excludes the
                    // one quotient that overflows, the smallest qint64 by -1.
                    const qint64 x = wholeNumber(a);
                    const qint64 y = wholeNumber(b);
                    if (y == 0)
                        throw Unsupported();
                    return double(div ? x / y : x % y);
                });
            } else if (takeWord(QStringLiteral("and"))) {
                Node right = factor();
                left = [left = std::move(left),
                        right = std::move(right)](const ExpressionContext &c) -> Value {
                    return toBool(left(c)) && toBool(right(c));
                };
            } else {
                return left;
            }
        }
    }

    Node factor()
    {
        // Every nesting (parentheses, arguments, not, minus) passes here: a hostile template
        // cannot run the parser out of stack.
        if (++m_depth > kMostNesting)
            throw Unsupported();
        // Lowers the count on each way out, so that operands standing side by side do not add up
        // as if they were nested.
        const auto leave = qScopeGuard([this] { --m_depth; });
        skipBlanks();
        if (m_at >= m_text.size())
            throw Unsupported();
        const QChar c = m_text[m_at];
        // Tried before names, so "not" cannot be a variable. It takes just the next factor: not A
        // = 1 compares (not A) with 1.
        if (takeWord(QStringLiteral("not"))) {
            Node inner = factor();
            return [inner](const ExpressionContext &context) -> Value {
                return !toBool(inner(context));
            };
        }
        if (takeSymbol(QStringLiteral("-"))) {
            Node inner = factor();
            return [inner](const ExpressionContext &context) -> Value {
                return -toNumber(inner(context));
            };
        }
        if (takeSymbol(QStringLiteral("("))) {
            Node inner = expression();
            expect(u')');
            return inner;
        }
        if (c == u'\'') {
            const Value text = quoted();
            return constant(text);
        }
        // A number starts with a digit; its sign is the unary minus above, and ".5" is not
        // accepted.
        if (c.isDigit()) {
            const Value number = numberLiteral();
            return constant(number);
        }
        if (c == u'<') {
            const QString name = bracketed();
            return [name](const ExpressionContext &context) { return reference(name, context); };
        }
        if (c.isLetter() || c == u'_') {
            const QString name = word();
            // Blanks may stand between a function's name and its parenthesis.
            skipBlanks();
            if (m_at < m_text.size() && m_text[m_at] == u'(')
                return call(name);
            if (m_text.mid(m_at, 2) == u".\"") {
                const qsizetype end = m_text.indexOf(u'"', m_at + 2);
                if (end < 0)
                    throw Unsupported();
                // Puts the set and its quoted field together in the form that reference takes
                // apart, without blanks before the dot.
                const QString field = name + m_text.mid(m_at, end + 1 - m_at);
                m_at = end + 1;
                return
                    [field](const ExpressionContext &context) { return reference(field, context); };
            }
            // An unknown name is no parse error: it throws only when this node is evaluated.
            return [name](const ExpressionContext &context) { return reference(name, context); };
        }
        throw Unsupported();
    }

    Node call(const QString &name)
    {
        const QString function = name.toLower();
        expect(u'(');
        // Aggregates and Format have a syntax of their own (a band's name, a list in square
        // brackets), so they branch off before the arguments are read as plain expressions.
        if (function == u"sum" || function == u"min" || function == u"max" || function == u"avg"
            || function == u"count")
            return aggregate(function);
        if (function == u"format")
            return format();
        QList<Node> arguments;
        skipBlanks();
        if (!takeSymbol(QStringLiteral(")"))) {
            do {
                arguments.append(expression());
            } while (takeSymbol(QStringLiteral(",")));
            expect(u')');
        }
        return function_(function, arguments);
    }

    // Format('%2.2m', [x]): a printf pattern with one number.
    Node format()
    {
        Node pattern = expression();
        expect(u',');
        expect(u'[');
        Node value = expression();
        expect(u']');
        expect(u')');
        return [pattern = std::move(pattern),
                value = std::move(value)](const ExpressionContext &c) -> Value {
            const double number = toNumber(value(c));
            if (!std::isfinite(number))
                throw Unsupported();
            // Uses the German separators by default. A pattern without a conversion throws here,
            // whereas applyDisplayFormat prints such a pattern itself.
            if (const auto text = formatPrintf(toText(pattern(c)), number))
                return *text;
            throw Unsupported();
        };
    }

    // SUM(expr [, Band [, Flags]]) and its kin; COUNT(Band [, Flags]). An aggregate inside
    // another would run over the rows for every row.
    Node aggregate(const QString &function)
    {
        if (m_inAggregate)
            throw Unsupported();
        // Restored on leaving, also by an exception, so two aggregates side by side are allowed:
        // Sum(a) / Count(b).
        const QScopedValueRollback inAggregate(m_inAggregate, true);
        const qsizetype start = m_at;
        // Stays empty for COUNT, and calling an empty Node would throw. aggregateOver returns the
        // count before it gets to the rows.
        Node valueOfRow;
        QString band;
        int flags = 0;
        if (function != u"count")
            valueOfRow = expression();
        if (function == u"count" || takeSymbol(QStringLiteral(","))) {
            skipBlanks();
            band = word();
            // The cap comes before the cast, so that a huge number stays within an int.
            if (takeSymbol(QStringLiteral(",")))
                flags = int(std::min(numberLiteral(), 255.0));
        }
        expect(u')');
        // The source text with the function in front serves as the key of the kept totals: Sum(x,
        // Band1) gives "sumx, Band1)". Sum and Max of the same value thus stay apart.
        const QString text = function + m_text.mid(start, m_at - start);
        return aggregateOver(function, text, valueOfRow, band, flags);
    }

    // Totals are carried from row to row: each row is evaluated once for each range of rows
    // the aggregate runs over.
    static Node aggregateOver(const QString &function, const QString &text, const Node &valueOfRow,
                              const QString &band, int flags)
    {
        return
            [function, text, valueOfRow, band, flags](const ExpressionContext &context) -> Value {
                // The range is worked out at each evaluation, since the same node gives other rows
                // on another line or sheet.
                const AggregateRows rows = aggregateRows(band, flags, context);
                const qsizetype count = rows.end - rows.start;
                if (function == u"count")
                    return double(count);
                // Without a store in the context the totals live for this call only, and the rows
                // are evaluated again the next time.
                AggregateTotals local;
                AggregateTotals &kept = context.totals ? *context.totals : local;
                // Entry i holds the totals of the first i + 1 rows of the range. The start is part
                // of the key, so a new group or sheet begins a new list. The reference stays in
                // use while rows are evaluated, which works because an aggregate inside another is
                // refused: no row asks the store for a second list.
                QList<AggregateTotals::Totals> &after = kept.of(text, rows.dataSet, rows.start);
                ExpressionContext rowContext = context;
                rowContext.currentDataSet = rows.dataSet;
                rowContext.inPageBand = false;
                // Continues after the rows already totalled. If a sum is printed on each of 100
                // rows, that takes 100 evaluations with a store, not 5050.
                for (qsizetype row = rows.start + after.size(); row < rows.end; ++row) {
                    kept.count(context.templateFile);
                    rowContext.currentRecord = &(*rows.records)[row];
                    rowContext.line = int(row + 1);
                    // A value that is no number gives up the expression here. The entries appended
                    // before stay correct, since an entry is added only when it is complete.
                    const double value = toNumber(valueOfRow(rowContext));
                    // The first row starts minimum and maximum with its own value; starting from 0
                    // would make the minimum of 5 and 3 come out as 0.
                    if (after.isEmpty()) {
                        after.append({ value, 0, value, value });
                        continue;
                    }
                    AggregateTotals::Totals next = after.last();
                    // Neumaier's summation: the low digits each addition loses are kept aside.
                    next.sum += value;
                    // The last entry still holds the sum before this addition. Example: 1e16 + 1
                    // stays 1e16, and (1e16 - 1e16) + 1 puts the lost 1 aside; after adding -1e16
                    // the sum is 0 and the result still 1. The smaller number loses its digits,
                    // hence the two cases.
                    next.lostInSum += std::abs(after.last().sum) >= std::abs(value)
                        ? (after.last().sum - next.sum) + value
                        : (value - next.sum) + after.last().sum;
                    next.min = std::min(next.min, value);
                    next.max = std::max(next.max, value);
                    after.append(next);
                }
                // Must come before the index below, which would be -1, and before the division for
                // the average.
                if (count == 0)
                    return 0.0;
                // The list may reach beyond this range when a later row was totalled before, so
                // the entry is chosen by the count and not taken from the end.
                const AggregateTotals::Totals &totals = after[count - 1];
                const double sum = totals.sum + totals.lostInSum;
                if (function == u"sum")
                    return sum;
                if (function == u"avg")
                    return sum / double(count);
                return function == u"min" ? totals.min : totals.max;
            };
    }

    static Node function_(const QString &name, const QList<Node> &arguments)
    {
        // Runs while parsing, so a wrong number of arguments is refused even in a branch that is
        // not evaluated.
        const auto needs = [&](qsizetype count) {
            if (arguments.size() != count)
                throw Unsupported();
        };
        const auto unary = [&](const std::function<Value(const Value &)> &apply) -> Node {
            needs(1);
            // Copied for the closure, because the list belongs to the caller and is gone when the
            // node runs.
            const Node argument = arguments[0];
            return [argument, apply](const ExpressionContext &c) { return apply(argument(c)); };
        };
        if (name == u"iif") {
            needs(3);
            return [arguments](const ExpressionContext &c) {
                // Only the chosen branch is evaluated, so iif(x = 0, 0, y / x) does not divide by
                // zero.
                return toBool(arguments[0](c)) ? arguments[1](c) : arguments[2](c);
            };
        }
        if (name == u"copy") {
            needs(3);
            return [arguments](const ExpressionContext &c) -> Value {
                const qsizetype from = wholeNumber(toNumber(arguments[1](c)));
                const qsizetype count = wholeNumber(toNumber(arguments[2](c)));
                // Positions count from 1: Copy('Tisch', 2, 3) becomes mid(1, 3), "isc". A start
                // below 1 counts as 1. A negative count becomes 0, because mid would read -1 as
                // everything to the end.
                return toText(arguments[0](c))
                    .mid(std::max<qsizetype>(from, 1) - 1, std::max<qsizetype>(count, 0));
            };
        }
        if (name == u"formatfloat") {
            needs(2);
            return [arguments](const ExpressionContext &c) -> Value {
                const double value = toNumber(arguments[1](c));
                if (!std::isfinite(value))
                    throw Unsupported();
                return formatFloat(toText(arguments[0](c)), value);
            };
        }
        if (name == u"formatdatetime") {
            needs(2);
            return [arguments](const ExpressionContext &c) -> Value {
                return formatDateTime(toText(arguments[0](c)), toDate(arguments[1](c)));
            };
        }
        if (name == u"trim")
            return unary([](const Value &v) -> Value { return toText(v).trimmed(); });
        if (name == u"uppercase")
            return unary([](const Value &v) -> Value { return toText(v).toUpper(); });
        if (name == u"lowercase")
            return unary([](const Value &v) -> Value { return toText(v).toLower(); });
        if (name == u"length")
            return unary([](const Value &v) -> Value { return double(toText(v).size()); });
        if (name == u"round")
            return unary([](const Value &v) -> Value { return roundedWhole(toNumber(v)); });
        // The whole and the fraction of the designer's 15 digits: Trunc(0,29 * 100) is 29.
        if (name == u"trunc" || name == u"int")
            return unary([](const Value &v) -> Value { return std::trunc(decimalValue(v)); });
        if (name == u"frac")
            return unary([](const Value &v) -> Value {
                // The fraction keeps the sign of the number: Frac(-2.5) is -0.5.
                const double value = decimalValue(v);
                return value - std::trunc(value);
            });
        if (name == u"inttostr")
            return unary([](const Value &v) -> Value {
                // Rounds instead of cutting, so 2.5 gives 3, and prints the digits of a whole
                // number without separators.
                return QString::number(wholeNumber(roundedWhole(toNumber(v))));
            });
        if (name == u"floattostr")
            return unary([](const Value &v) -> Value { return numberText(toNumber(v)); });
        // Making a number of a text changes how it compares: '10' > '9' is false as texts,
        // StrToFloat('10') > '9' is true.
        if (name == u"strtofloat")
            return unary([](const Value &v) -> Value { return toNumber(v); });
        if (name == u"strtodate")
            return unary([](const Value &v) -> Value { return toDate(v); });
        if (name == u"datetostr")
            return unary([](const Value &v) -> Value {
                // Drops the time of day, which toText would print when it is not midnight.
                return toDate(v).date().toString(QStringLiteral("dd.MM.yyyy"));
            });
        if (name == u"timetostr")
            return unary([](const Value &v) -> Value {
                return toDate(v).time().toString(QStringLiteral("HH:mm:ss"));
            });
        // An unknown function is refused while parsing, so the whole expression fails even when
        // the call stands in a branch that iif would not choose.
        throw Unsupported();
    }

    static Node constant(const Value &value)
    {
        return [value](const ExpressionContext &) {
            Value copy = value; // the node is evaluated again for every row
            return copy;
        };
    }

    template<typename Operation> static Node arithmetic(Node left, Node right, Operation operation)
    {
        // Moved, not copied: a copy of a node copies the whole tree below it.
        return [left = std::move(left), right = std::move(right),
                operation](const ExpressionContext &c) -> Value {
            // Both operands go through toNumber: an empty field counts as 0, and a date or other
            // text throws.
            return double(operation(toNumber(left(c)), toNumber(right(c))));
        };
    }

    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
    }

    bool takeSymbol(const QString &symbol)
    {
        skipBlanks();
        // Looks at these characters only and not at what follows, so longer symbols must be tried
        // first. On a mismatch nothing but blanks has been passed, and the caller can try the next
        // symbol.
        if (m_text.mid(m_at, symbol.size()) != symbol)
            return false;
        m_at += symbol.size();
        return true;
    }

    // A keyword, whole: "and" is not the start of "Anderes".
    bool takeWord(const QString &keyword)
    {
        skipBlanks();
        if (m_text.mid(m_at, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_at + keyword.size();
        if (end < m_text.size() && (m_text[end].isLetterOrNumber() || m_text[end] == u'_'))
            return false;
        m_at = end;
        return true;
    }

    // For a character the syntax demands: where takeSymbol reports a mismatch, this ends the
    // parse.
    void expect(QChar c)
    {
        skipBlanks();
        if (m_at >= m_text.size() || m_text[m_at] != c)
            throw Unsupported();
        ++m_at;
    }

    QString word()
    {
        // Skips no blanks itself, so callers do so first. The "#" belongs to the word for names
        // such as "Page#".
        const qsizetype start = m_at;
        while (m_at < m_text.size()
               && (m_text[m_at].isLetterOrNumber() || m_text[m_at] == u'_' || m_text[m_at] == u'#'))
            ++m_at;
        if (m_at == start)
            throw Unsupported();
        return m_text.mid(start, m_at - start);
    }

    // 'text' with '' for a quote.
    QString quoted()
    {
        QString text;
        // Starts on the opening quote and steps over it. A doubled quote adds one and is passed as
        // a pair, so 'a''b' gives a'b. Running out of text without a closing quote throws.
        for (++m_at; m_at < m_text.size(); ++m_at) {
            if (m_text[m_at] != u'\'') {
                text.append(m_text[m_at]);
            } else if (m_at + 1 < m_text.size() && m_text[m_at + 1] == u'\'') {
                text.append(u'\'');
                ++m_at;
            } else {
                ++m_at;
                return text;
            }
        }
        throw Unsupported();
    }

    double numberLiteral()
    {
        skipBlanks();
        const qsizetype start = m_at;
        // Collects digits and dots without judging them; "1.2.3" is refused by the conversion
        // below.
        while (m_at < m_text.size() && (m_text[m_at].isDigit() || m_text[m_at] == u'.'))
            ++m_at;
        // An exponent: 1E3, 2.5e-2.
        if (m_at < m_text.size() && m_text[m_at].toLower() == u'e') {
            // Looks ahead with a position of its own, so an "e" without digits behind it stays
            // unread.
            qsizetype digits = m_at + 1;
            if (digits < m_text.size() && (m_text[digits] == u'+' || m_text[digits] == u'-'))
                ++digits;
            if (digits < m_text.size() && m_text[digits].isDigit()) {
                m_at = digits;
                while (m_at < m_text.size() && m_text[m_at].isDigit())
                    ++m_at;
            }
        }
        bool ok = false;
        const double value = QLocale::c().toDouble(m_text.mid(start, m_at - start), &ok);
        if (!ok)
            throw Unsupported();
        return value;
    }

    // <name> or <Set."Field">: the name inside, quotes respected.
    QString bracketed()
    {
        // Begins behind the "<". A ">" between quotes belongs to the field's name: <P."A>B"> gives
        // P."A>B". On return the position stands behind the closing bracket.
        const qsizetype start = ++m_at;
        bool inQuotes = false;
        for (; m_at < m_text.size(); ++m_at) {
            if (m_text[m_at] == u'"')
                inQuotes = !inQuotes;
            else if (m_text[m_at] == u'>' && !inQuotes)
                return m_text.mid(start, m_at++ - start).trimmed();
        }
        throw Unsupported();
    }

    // A reference, not a copy: the text must live as long as the parser.
    const QString &m_text;
    // The next character to read; it equals the size of the text when all is read.
    qsizetype m_at = 0;
    int m_depth = 0;
    bool m_inAggregate = false;
};

} // namespace

// Parses, evaluates and converts to text under one try, so a failure at any of these stages looks
// the same to the caller. An empty text is a valid result and differs from no result.
std::optional<QString> evaluateExpression(const QString &expression,
                                          const ExpressionContext &context)
{
    if (expression.size() > kLongestExpression)
        return std::nullopt;
    try {
        return toText(Parser(expression).parseWhole()(context));
    } catch (const Unsupported &) {
        return std::nullopt;
    }
}
