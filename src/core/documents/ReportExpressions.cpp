/*
 * Replaces the expressions in a memo text by their values and keeps what that draws on: records by
 * data set name and running totals of aggregates. evaluateExpressions() scans from left to right,
 * lets expressionEnd() find the closing delimiter and passes the text between to
 * evaluateExpression(). Page marks stay in the text as ordinary characters until withPageNumbers()
 * replaces them.
 */
#include "core/documents/ReportExpressions.h"

#include "core/answers/Errors.h"
#include "core/documents/DisplayFormats.h"
#include "core/documents/ExpressionEvaluator.h"

#include <QRegularExpression>

void ReportData::addDataSet(const QString &name, const QList<PrintRecord> &records)
{
    m_dataSets.insert(name.toLower(), records);
}

const QList<PrintRecord> *ReportData::dataSet(const QString &name) const
{
    // The pointer leads into the hash, so it must not be kept across a later addDataSet().
    const auto found = m_dataSets.constFind(name.toLower());
    return found == m_dataSets.cend() ? nullptr : &*found;
}

QList<AggregateTotals::Totals> &AggregateTotals::of(const QString &aggregate,
                                                    const QString &dataSet, qsizetype start)
{
    // The separators keep the parts apart: without them data set "a1" from row 2 and "a" from row
    // 12 would share a key. A new key starts with an empty list.
    return m_totals[aggregate + u'\x1f' + dataSet.toCaseFolded() + u'\x1f'
                    + QString::number(start)];
}

void AggregateTotals::count(const QString &templateFile)
{
    if (++m_rowsEvaluated > m_mostRowsEvaluated)
        throw QuendraError(QStringLiteral("Die Vorlage „%1“ verlangt mehr als %2 Rechenschritte "
                                          "für ihre Summen; sie kann so nicht gedruckt werden.")
                               .arg(templateFile)
                               .arg(m_mostRowsEvaluated));
}

namespace {

// Where the expression opened before `from` ends; nested brackets count when the delimiters
// are brackets, quoted text never does.
qsizetype expressionEnd(const QString &text, qsizetype from, const QString &open,
                        const QString &close)
{
    int depth = 0;
    QChar quote;
    for (qsizetype at = from; at < text.size(); ++at) {
        const QChar c = text[at];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (text.mid(at, open.size()) == open && open == u"[") {
            ++depth;
        } else if (text.mid(at, close.size()) == close) {
            // With brackets, the inner pair in "[a[1]]" raises and lowers the depth, so the last
            // bracket ends the expression. With other delimiters the depth stays 0 and the first
            // unquoted close ends it.
            if (depth == 0)
                return at;
            --depth;
        }
    }
    return -1;
}

} // namespace

QString evaluateExpressions(const QString &text, const QString &open, const QString &close,
                            const ExpressionContext &context)
{
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype start = text.indexOf(open, at);
        const qsizetype end
            = start < 0 ? -1 : expressionEnd(text, start + open.size(), open, close);
        if (end < 0) {
            // Without a closing delimiter the rest prints literally, opening delimiter included.
            result.append(QStringView(text).sliced(at));
            break;
        }
        result.append(QStringView(text).sliced(at, start - at));
        // An inline display format after the expression ("#n000") is left out.
        static const QRegularExpression inlineFormat(QStringLiteral(R"(\s+#[nd][^'"]*$)"),
                                                     QRegularExpression::CaseInsensitiveOption);
        const QString expression = text.mid(start + open.size(), end - start - open.size())
                                       .remove(inlineFormat)
                                       .trimmed();
        // An empty value is still a value and is not noted as unknown. The display format applies
        // to the value alone, not to the text around it.
        if (const std::optional<QString> value = evaluateExpression(expression, context))
            result.append(context.displayFormat ? applyDisplayFormat(*context.displayFormat, *value)
                                                : *value);
        else if (context.unknown)
            context.unknown->insert(expression);
        // Continues behind the expression in the source text, so delimiters inside an inserted
        // value are not evaluated again.
        at = end + close.size();
    }
    return result;
}

QString withPageNumbers(QString text, int page, int totalPages)
{
    return text.replace(kPageNumberMark, QString::number(page))
        .replace(kTotalPagesMark, QString::number(totalPages));
}
