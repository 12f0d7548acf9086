#pragma once

#include <QString>
#include <optional>

struct ExpressionContext;

// One expression of a memo, in the designer's Pascal-like language: data fields (<Set."Field">
// or Set."Field"), variables of the template, the system variables, quoted text and numbers,
// parentheses, + - * / div mod, comparisons, and or not, the functions designers use (IIF, Trim,
// UpperCase, LowerCase, Copy, Length, Round, IntToStr, FloatToStr, StrToFloat, FormatFloat,
// FormatDateTime, DateToStr, TimeToStr, StrToDate) and the aggregates SUM, COUNT, MIN, MAX and AVG
// over a data band's rows printed so far. A data value is only ever a value, never evaluated.
// Nothing when the expression uses anything else, or cannot be computed.
std::optional<QString> evaluateExpression(const QString &expression,
                                          const ExpressionContext &context);
