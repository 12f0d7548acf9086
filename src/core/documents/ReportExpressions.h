#pragma once

#include "core/documents/PrintData.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// The data a document prints: data sets of records, addressed by name whatever the case.
class ReportData
{
public:
    void addDataSet(const QString &name, const QList<PrintRecord> &records);
    // Null when the data set is unknown.
    const QList<PrintRecord> *dataSet(const QString &name) const;

private:
    QHash<QString, QList<PrintRecord>> m_dataSets; // keyed by lower-case name
};

// Stand-ins for the page number and the page count: known only once the pages are laid out,
// they are put in when a page is painted.
inline constexpr QChar kPageNumberMark(0xE000);
inline constexpr QChar kTotalPagesMark(0xE001);

struct DisplayFormat;

// How many rows of a data set are placed: those on sheets before the current one, and all so
// far. Aggregates in page headers and footers run over them.
struct RowsPlaced
{
    qsizetype beforeThisSheet = 0;
    qsizetype total = 0;
};

// What the aggregates of a document have summed so far, kept over the whole document: a sum in
// a data band adds one row per row instead of summing all again. And a bound on the work, for
// a template that asks for more than any document needs.
class AggregateTotals
{
public:
    // Far more rows than 999 positions with a hundred sums in every band need: a template beyond
    // it would hold the window for minutes.
    static constexpr qint64 kMostRowsEvaluated = 20'000'000;

    explicit AggregateTotals(qint64 mostRowsEvaluated = kMostRowsEvaluated)
        : m_mostRowsEvaluated(mostRowsEvaluated)
    {
    }

    // The totals after a row: sum, what the additions rounded away (a thousand cents make ten
    // euros), least and largest.
    struct Totals
    {
        double sum = 0;
        double lostInSum = 0;
        double min = 0;
        double max = 0;
    };

    // The totals after each row from `start` on, as far as they were evaluated; the aggregate's
    // text names it. Kept for every row, so that a page footer one row behind the data band
    // costs nothing.
    QList<Totals> &of(const QString &aggregate, const QString &dataSet, qsizetype start);
    // One more row evaluated; throws QuendraError beyond the bound.
    void count(const QString &templateFile);

private:
    QHash<QString, QList<Totals>> m_totals;
    qint64 m_mostRowsEvaluated;
    qint64 m_rowsEvaluated = 0;
};

// What the expressions of a memo can refer to while a band is printed.
struct ExpressionContext
{
    const ReportData *data = nullptr;
    const QList<std::pair<QString, QString>> *variables = nullptr;
    QString currentDataSet;
    const PrintRecord *currentRecord = nullptr;
    int line = 0;
    QDateTime now;
    QSet<QString> *unknown = nullptr; // collects expressions printed as nothing
    // Data sets whose band has printed all its rows, case-folded: outside the band a field
    // then shows the last row, as a summary shows the state after it; before, the first.
    QSet<QString> walkedDataSets;
    QString lastWalkedDataSet; // what an aggregate without a band name runs over
    QHash<QString, QString> bandDataSets; // case-folded data band name -> its data set
    const DisplayFormat *displayFormat = nullptr; // of the memo being printed
    qsizetype groupStart = 0; // the row the current group began with: aggregates start there
    // Page headers and footers sum the rows placed on their sheet, or with the running-total
    // flag all placed so far, whatever row is current.
    bool inPageBand = false;
    QHash<QString, RowsPlaced> rowsPlaced; // case-folded data set
    AggregateTotals *totals = nullptr; // without it, each aggregate sums its rows again
    QString templateFile; // named when the work is refused
};

// The memo text with every expression between the delimiters replaced by its value (see
// evaluateExpression). An expression that uses anything else prints as nothing and is noted in
// `unknown`.
QString evaluateExpressions(const QString &text, const QString &open, const QString &close,
                            const ExpressionContext &context);

// The text with the page marks replaced.
QString withPageNumbers(QString text, int page, int totalPages);
