#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// The portal stores texts with its own escapes (line breaks as "&lt;br&gt;", the euro sign as
// "&euro;"). These codecs translate between that form and display text, step by step in a fixed
// order; each step replaces from left to right without rescanning what it produced.

// Server text to one display line (grid cells).
// The lines of a text that ends them with CR LF, CR or LF alike; a break at the very end starts
// no further line.
QStringList splitLines(const QString &text);

QString DecodeEntitiesLine(QString text);
// Server text to multi-line display text (memos, edits).
QString DecodeEntities(QString text);
// Text typed by the dealer to server text.
QString EncodeEntities(QString text);

// The locale of numbers in cells, edits and answers: German, decimal comma, no grouping. The
// program uses it instead of the desktop's, so an English desktop cannot break the exchange.
QLocale numberLocale();

// text read as a number of the locale, or nothing.
std::optional<double> readNumber(QStringView text, const QLocale &locale);

// A number of the German notation written with thousands dots ("1.234,56") in the plain form
// the cells hold ("1234,56"); any other text as it is.
QString withoutThousandsDots(const QString &text);

// A number as people write it in a text, a sheet or a template: with a decimal comma (thousands
// dots allowed) or with a decimal point. Nothing for a text that is no finite number.
std::optional<double> readNumberInEitherNotation(QStringView text);

// value written by a pattern such as "0.00" or "0.0000", with the locale's decimal separator.
QString FormatNumber(const QString &pattern, double value, const QLocale &locale);
// text read as a number of the locale and written by the pattern; the fallback when it is none.
QString FormatNumberText(const QString &pattern, const QString &text, const QString &fallback,
                         const QLocale &locale);
// As FormatNumberText, with a decimal point for requests; "0" when the text is no number.
QString FormatNumberTextDot(const QString &pattern, const QString &text, const QLocale &locale);
// "24.12.2023" to "2023-12-24"; any text not 10 characters long to "".
QString DateToServer(const QString &text);
// value rounded to the power of ten `digits` (-2 for hundredths), ties to even, computed in
// extended precision. Throws QuendraError for digits outside -20..20.
double RoundDigits(double value, int digits);
// ':', '"' and '/' become '_'.
QString SafeFileName(QString text);
