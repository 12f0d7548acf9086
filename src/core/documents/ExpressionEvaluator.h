#pragma once

#include <QString>
#include <optional>

struct DisplayFormat;
struct ExpressionContext;
class QDateTime;

// One expression of a memo, in the designer's Pascal-like language: data fields (<Set."Field">
// or Set."Field"), variables of the template, the system variables, quoted text and numbers,
// parentheses, + - * / div mod, comparisons, and or not, the functions designers use (IIF, Trim,
// UpperCase, LowerCase, Copy, Length, Round, IntToStr, FloatToStr, StrToFloat, FormatFloat,
// FormatDateTime, DateToStr, TimeToStr, StrToDate) and the aggregates SUM, COUNT, MIN, MAX and AVG
// over a data band's rows printed so far. A data value is only ever a value, never evaluated.
// Nothing when the expression uses anything else, or cannot be computed.
std::optional<QString> evaluateExpression(const QString &expression,
                                          const ExpressionContext &context);

// Delphi's FormatFloat and FormatDateTime, with the German separators and names a document
// prints unless the template names others.
QString formatFloat(const QString &pattern, double value,
                    const QString &decimalSeparator = QStringLiteral(","),
                    const QString &thousandSeparator = QStringLiteral("."));
QString formatDateTime(const QString &pattern, const QDateTime &value);
// A memo's display format applied to the value of one of its expressions; a value that is no
// number (or date) for the format stays as it is.
QString applyDisplayFormat(const DisplayFormat &format, const QString &value);
