#include "core/documents/ReportExpressions.h"

#include <QLocale>
#include <QRegularExpression>

void ReportData::addDataSet(const QString &name, const QList<PrintRecord> &records)
{
    m_dataSets.insert(name.toLower(), records);
}

const QList<PrintRecord> *ReportData::dataSet(const QString &name) const
{
    const auto found = m_dataSets.constFind(name.toLower());
    return found == m_dataSets.cend() ? nullptr : &*found;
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
            if (depth == 0)
                return at;
            --depth;
        }
    }
    return -1;
}

// The expression split at "+" outside quotes and angle brackets.
QStringList terms(const QString &expression)
{
    QStringList parts;
    QString part;
    QChar quote;
    int angle = 0;
    for (const QChar c : expression) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'<') {
            ++angle;
        } else if (c == u'>') {
            angle = std::max(0, angle - 1);
        } else if (c == u'+' && angle == 0) {
            parts.append(part);
            part.clear();
            continue;
        }
        part.append(c);
    }
    parts.append(part);
    return parts;
}

QString fieldValue(const QString &dataSet, const QString &field, const ExpressionContext &context)
{
    if (context.currentRecord && dataSet.compare(context.currentDataSet, Qt::CaseInsensitive) == 0)
        return context.currentRecord->value(field);
    const QList<PrintRecord> *records = context.data ? context.data->dataSet(dataSet) : nullptr;
    if (!records || records->isEmpty())
        return QString();
    const bool walked = context.walkedDataSets.contains(dataSet.toCaseFolded());
    return (walked ? records->last() : records->first()).value(field);
}

std::optional<QString> systemVariable(QString name, const ExpressionContext &context)
{
    name = name.toLower();
    if (name.endsWith(u'#'))
        name.chop(1);
    if (name == u"page")
        return QString(kPageNumberMark);
    if (name == u"totalpages")
        return QString(kTotalPagesMark);
    if (name == u"line")
        return QString::number(context.line);
    if (name == u"date")
        return QLocale(QLocale::German).toString(context.now.date(), QStringLiteral("dd.MM.yyyy"));
    if (name == u"time")
        return QLocale(QLocale::German).toString(context.now.time(), QStringLiteral("HH:mm:ss"));
    return std::nullopt;
}

QString termValue(QString term, const ExpressionContext &context)
{
    static const QRegularExpression field(QStringLiteral(R"re(^(.+?)\."([^"]*)"$)re"));
    static const QRegularExpression inlineFormat(QStringLiteral(R"(\s+#[nd].*$)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    term = term.trimmed();
    if (term.size() >= 2 && term.startsWith(u'\'') && term.endsWith(u'\''))
        return term.mid(1, term.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (term.size() >= 2 && term.startsWith(u'<') && term.endsWith(u'>'))
        term = term.mid(1, term.size() - 2).trimmed();
    term.remove(inlineFormat);
    if (const QRegularExpressionMatch match = field.match(term); match.hasMatch())
        return fieldValue(match.captured(1).trimmed(), match.captured(2), context);
    if (const auto value = systemVariable(term, context))
        return *value;
    if (context.variables) {
        for (const auto &[name, value] : *context.variables) {
            if (name.compare(term, Qt::CaseInsensitive) == 0)
                return value;
        }
    }
    if (context.unknown)
        context.unknown->insert(term);
    return {};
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
            result.append(QStringView(text).sliced(at));
            break;
        }
        result.append(QStringView(text).sliced(at, start - at));
        const QString expression = text.mid(start + open.size(), end - start - open.size());
        for (const QString &term : terms(expression))
            result.append(termValue(term, context));
        at = end + close.size();
    }
    return result;
}

QString withPageNumbers(QString text, int page, int totalPages)
{
    return text.replace(kPageNumberMark, QString::number(page))
        .replace(kTotalPagesMark, QString::number(totalPages));
}
