#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>

// A document template as the renderer uses it: pages of bands holding objects. Lengths are in
// the templates' own unit, pixels at 96 dpi, except the paper and its margins (millimetres).

constexpr qreal kPixelsPerMillimetre = 96.0 / 25.4;

struct FrameLine
{
    qreal width = 1;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
    bool doubleLine = false;
};

struct FrameLines : FrameLine
{
    enum Side { Left = 1, Right = 2, Top = 4, Bottom = 8 };
    int sides = 0;
    // Each side as drawn, in the order left, right, top, bottom: the frame's own line unless
    // the designer set the side on its own.
    std::array<FrameLine, 4> lines;
};

// How a memo prints the values of its expressions: as they stand, or as a number or date in
// the designer's format.
struct DisplayFormat
{
    enum class Kind { None, Numeric, DateTime };
    Kind kind = Kind::None;
    QString pattern; // printf-like ("%2.2n") or FormatFloat-like ("#,##0.00 €"), or a date's
    QString decimalSeparator = QStringLiteral(",");
    QString thousandSeparator = QStringLiteral(".");
};

struct ReportObject
{
    enum class Kind { Memo, Line, Shape, Picture };
    enum class HAlign { Left, Center, Right, Block };
    enum class VAlign { Top, Center, Bottom };
    enum class Stretch { None, ActualHeight, MaxHeight };
    enum class Shape {
        Rectangle,
        RoundRectangle,
        Ellipse,
        Triangle,
        Diamond,
        Diagonal1,
        Diagonal2
    };

    Kind kind = Kind::Memo;
    QString name;
    QRectF rect; // relative to the band; a line's width or height may be negative
    QColor fill; // invalid: transparent
    FrameLines frame;

    // Memo
    QString text;
    QFont font;
    QColor textColor = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool allowHtml = false;
    Stretch stretch = Stretch::None;
    qreal gapX = 2;
    qreal gapY = 1;
    qreal lineSpacing = 2;
    QString expressionOpen = QStringLiteral("[");
    QString expressionClose = QStringLiteral("]");
    DisplayFormat displayFormat;
    int rotation = 0; // 0, 90, 180 or 270 degrees, counter-clockwise inside the box

    // Shape
    Shape shape = Shape::Rectangle;
    qreal curve = 2;

    // Picture
    QImage picture;
    bool keepAspectRatio = true;
    bool stretchPicture = true;
    bool centerPicture = false;
};

struct ReportBand
{
    enum class Kind {
        ReportTitle,
        PageHeader,
        ColumnHeader,
        Header,
        GroupHeader,
        MasterData,
        GroupFooter,
        Footer,
        ReportSummary,
        PageFooter,
        Child
    };

    Kind kind = Kind::MasterData;
    QString name;
    qreal designTop = 0; // where the designer put it: decides which data band a header serves
    qreal height = 0;
    bool stretched = false;
    bool allowSplit = false;
    bool startNewPage = false;
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    bool reprintOnNewPage = false;
    bool keepTogether = false; // group header: never the last thing on a sheet
    QString dataSetName; // master data: the data set bound by name
    int rowCount = 0; // master data without a data set: printed this often
    QString childName; // the child band printed right after this one
    QString condition; // group header: a new group starts where its value changes
    QColor fill;
    FrameLines frame;
    QList<ReportObject> objects;
};

struct ReportPage
{
    QString name;
    QSizeF paper { 210, 297 }; // millimetres
    QMarginsF margins { 10, 10, 10, 10 }; // millimetres
    QList<ReportBand> bands;
    QList<ReportObject> objects; // placed directly on the page: printed on its first sheet

    QSizeF paperPixels() const { return paper * kPixelsPerMillimetre; }
    QRectF printableArea() const
    {
        const QRectF sheet(QPointF(0, 0), paperPixels());
        return sheet.marginsRemoved(margins * kPixelsPerMillimetre);
    }
};

struct ReportTemplate
{
    QString file;
    QList<ReportPage> pages;
    QList<std::pair<QString, QString>> variables; // name, value (string literals only)
    QStringList warnings; // what the reader skipped; shown by the template tool
};
