#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

struct DisplayFormat;

// Delphi's day zero: a time without a date stands on it.
inline const QDate kDayZero(1899, 12, 30);

// "13.12.2026", "13.12.26", "2026-12-13" or a time "9:05:01"; nothing for anything else.
std::optional<QDateTime> readDate(const QString &text, const QDate &today = QDate::currentDate());

// Delphi's FormatFloat and FormatDateTime, with the German separators and names a document
// prints unless the template names others.
QString formatFloat(const QString &pattern, double value,
                    const QString &decimalSeparator = QStringLiteral(","),
                    const QString &thousandSeparator = QStringLiteral("."));
QString formatDateTime(const QString &pattern, const QDateTime &value);
// printf-like, as Format and a memo's format print a number: "%2.2n" with thousands, "%2.2m" the
// same as an amount in euros, "%2.2f" without, "%g" as short as it gets, "%d" whole; text around
// the conversion stays. Nothing for a pattern without a conversion.
std::optional<QString> formatPrintf(const QString &pattern, double value,
                                    const QString &decimalSeparator = QStringLiteral(","),
                                    const QString &thousandSeparator = QStringLiteral("."));
// A memo's display format applied to the value of one of its expressions; a value that is no
// number (or date) for the format stays as it is.
QString applyDisplayFormat(const DisplayFormat &format, const QString &value);
