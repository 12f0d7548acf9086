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
// A memo's display format applied to the value of one of its expressions; a value that is no
// number (or date) for the format stays as it is.
QString applyDisplayFormat(const DisplayFormat &format, const QString &value);
