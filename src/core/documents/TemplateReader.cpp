/*
 * Reads a template's XML into a ReportTemplate. The bytes are first checked for looking like XML,
 * then repaired to UTF-8 element by element, parsed by pugixml, and walked by Parser from the
 * report to its pages, bands and objects. Font and text colour are handed down on that walk, and
 * Properties supplies the default for each attribute that is absent. What cannot be used at all
 * ends in an exception through refuse; what can be left out is skipped, in many cases with a
 * warning in the result.
 */
#include "core/documents/TemplateReader.h"

#include "core/answers/Errors.h"
#include "core/answers/Windows1252.h"
#include "core/documents/TemplatePicture.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <cmath>
#include <optional>
#include <pugixml.hpp>

namespace {

// Bounds that keep a damaged or hostile template from asking for absurd work.
constexpr qreal kLargestNumber = 100000; // pixels: 26 metres
constexpr int kLargestFont = 400; // pixels
constexpr qreal kSmallestPaper = 10; // millimetres
constexpr qreal kLargestPaper = 5000;
constexpr int kMostRows = 1000; // prints of a data band without data
// A band's objects are measured for every row it prints, and moving them below a grown memo
// compares each with each: more than this is no layout of a quote.
constexpr qsizetype kMostObjectsInABand = 1000;
// Pictures are held decoded: their number and their pixels together are bounded.
constexpr int kMostPictures = 100;
// At four bytes a pixel this comes to about 200 MB.
constexpr qint64 kMostPicturePixels = 50'000'000;

// Does not return, so the code after a call can rely on the condition just tested.
[[noreturn]] void refuse(const QString &fileName, const QString &reason)
{
    throw QuendraError(
        QStringLiteral("Die Vorlage „%1“ kann nicht gelesen werden: %2.").arg(fileName, reason));
}

// Numbers are written with the designer's decimal separator, a comma or a dot. Values beyond
// any page are bounded; "nan" and "inf" are none.
std::optional<qreal> parseNumber(const QString &text)
{
    bool ok = false;
    // "12,5" and "12.5" both give 12.5. A number with thousands separators such as "1.234,5" turns
    // into "1.234.5", which is unreadable and gives no value.
    const qreal value = QLocale::c().toDouble(text.trimmed().replace(u',', u'.'), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return qBound(-kLargestNumber, value, kLargestNumber);
}

QFont defaultFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    // Unhinted glyphs keep widths that scale evenly, so lines measured at template size still fit
    // at a printer's resolution.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The colours of the desktop a template may name instead of a colour of its own.
QColor systemColour(int index)
{
    static const QHash<int, QColor> colours = {
        { 0, QColor(0xC8, 0xC8, 0xC8) },
        { 4, QColor(0xF0, 0xF0, 0xF0) },
        { 5, Qt::white },
        { 6, QColor(0x64, 0x64, 0x64) },
        { 13, QColor(0x00, 0x78, 0xD7) },
        { 14, Qt::white },
        { 15, QColor(0xF0, 0xF0, 0xF0) },
        { 16, QColor(0xA0, 0xA0, 0xA0) },
        { 17, QColor(0x6D, 0x6D, 0x6D) },
        { 20, Qt::white },
        { 22, QColor(0xE3, 0xE3, 0xE3) },
        { 24, QColor(0xFF, 0xFF, 0xE1) },
    };
    // An index that is not in the table gives black.
    return colours.value(index, Qt::black);
}

// A template element's properties. Properties at their default value are not written, so every
// read names the default.
class Properties
{
public:
    // Holds only a handle to the node, so the XML document must outlive it. The flag decides how
    // colour reads the stored numbers.
    Properties(pugi::xml_node node, bool argbColours)
        : m_node(node)
        , m_argbColours(argbColours)
    {
    }

    bool has(const char *name) const { return !m_node.attribute(name).empty(); }

    // The fallback is for an absent attribute; one that is present but empty gives the empty
    // string.
    QString text(const char *name, const QString &fallback = {}) const
    {
        const pugi::xml_attribute attribute = m_node.attribute(name);
        return attribute.empty() ? fallback : QString::fromUtf8(attribute.value());
    }

    qreal number(const char *name, qreal fallback) const
    {
        // An attribute that is there but unreadable counts as absent.
        return has(name) ? parseNumber(text(name)).value_or(fallback) : fallback;
    }

    bool flag(const char *name, bool fallback) const
    {
        const QString value = text(name).trimmed().toLower();
        if (value == u"true" || value == u"1")
            return true;
        if (value == u"false" || value == u"0")
            return false;
        // Reached for an absent attribute as well as for a word that is neither true nor false.
        return fallback;
    }

    // An invalid colour stands for "none" (transparent, no line).
    QColor colour(const char *name, const QColor &fallback) const
    {
        bool ok = false;
        const qint64 value = text(name).trimmed().toLongLong(&ok);
        if (!ok)
            return fallback;
        if (m_argbColours) {
            // The cast keeps the low 32 bits, so negative numbers work too: -16777216 is
            // 0xFF000000, opaque black. Full transparency becomes the invalid colour that the
            // painter takes as "none".
            const QColor colour = QColor::fromRgba(static_cast<QRgb>(value));
            return colour.alpha() == 0 ? QColor() : colour;
        }
        if (value == 0x1FFFFFFF)
            return {};
        // The low byte is the index of a system colour: -16777211 is 0xFF000005, index 5, white.
        if (value < 0)
            return systemColour(static_cast<int>(value & 0xFF));
        // Red is in the lowest byte and blue in the third, so 255 is red and 16711680 is blue.
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    }

private:
    pugi::xml_node m_node;
    bool m_argbColours;
};

// The table is built once and returned by reference, so that the find and end of two calls belong
// to the same hash and may be compared.
const QHash<QString, ReportBand::Kind> &bandKinds()
{
    using Kind = ReportBand::Kind;
    static const QHash<QString, Kind> kinds = {
        { QStringLiteral("TfrxReportTitle"), Kind::ReportTitle },
        { QStringLiteral("TfrxPageHeader"), Kind::PageHeader },
        { QStringLiteral("TfrxColumnHeader"), Kind::ColumnHeader },
        { QStringLiteral("TfrxHeader"), Kind::Header },
        { QStringLiteral("TfrxGroupHeader"), Kind::GroupHeader },
        { QStringLiteral("TfrxMasterData"), Kind::MasterData },
        { QStringLiteral("TfrxGroupFooter"), Kind::GroupFooter },
        { QStringLiteral("TfrxFooter"), Kind::Footer },
        { QStringLiteral("TfrxReportSummary"), Kind::ReportSummary },
        { QStringLiteral("TfrxPageFooter"), Kind::PageFooter },
        { QStringLiteral("TfrxChild"), Kind::Child },
    };
    return kinds;
}

// An element that is in neither this table nor bandKinds is not printed. Both memo elements are
// read the same way.
const QHash<QString, ReportObject::Kind> &objectKinds()
{
    using Kind = ReportObject::Kind;
    static const QHash<QString, Kind> kinds = {
        { QStringLiteral("TfrxMemoView"), Kind::Memo },
        { QStringLiteral("TfrxSysMemoView"), Kind::Memo },
        { QStringLiteral("TfrxLineView"), Kind::Line },
        { QStringLiteral("TfrxShapeView"), Kind::Shape },
        { QStringLiteral("TfrxPictureView"), Kind::Picture },
    };
    return kinds;
}

// Ignores case. An absent property arrives as an empty string, matches no name and gives the
// fallback, as an unknown name does.
template<typename Enum>
Enum enumValue(const QString &identifier,
               std::initializer_list<std::pair<const char *, Enum>> names, Enum fallback)
{
    for (const auto &[name, value] : names) {
        if (identifier.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return value;
    }
    return fallback;
}

// Font and text colour, inherited from the band or page unless the object has its own.
struct TextStyle
{
    QFont font = defaultFont();
    QColor colour = Qt::black;
};

// Serves one template: the picture counts and the warnings add up over all its pages, and the
// bounds apply to the sums.
class Parser
{
public:
    explicit Parser(QString fileName)
        : m_fileName(std::move(fileName))
    {
    }

    ReportTemplate parse(const pugi::xml_node root)
    {
        ReportTemplate result;
        result.file = m_fileName;
        // Has to come before anything else is read, since each later Properties takes the flag to
        // decode its colours. The root itself is read with false, which does not matter as no
        // colour is taken from it.
        m_argbColours = Properties(root, false).flag("ReportOptions.IsFMXReport", false);
        // Collected before the loop because a page may stand ahead of the subreport that names it.
        // Such pages belong inside another page and would otherwise be printed as sheets of their
        // own.
        const QSet<QString> embeddedPages = subreportPages(root);
        for (const pugi::xml_node child : root.children()) {
            const QString tag = QString::fromUtf8(child.name());
            if (tag == u"TfrxReportPage") {
                const Properties page(child, m_argbColours);
                if (!embeddedPages.contains(page.text("Name")))
                    result.pages.append(readPage(child));
            } else if (tag == u"Variables") {
                readVariables(child, result);
            }
        }
        if (result.pages.isEmpty())
            refuse(m_fileName, QStringLiteral("sie enthält keine Berichtsseite"));
        result.warnings = m_warnings;
        return result;
    }

private:
    // The XPath looks at every depth, since subreports stand inside bands or pages.
    static QSet<QString> subreportPages(pugi::xml_node root)
    {
        QSet<QString> pages;
        for (const pugi::xpath_node subreport : root.select_nodes("//TfrxSubreport"))
            pages.insert(QString::fromUtf8(subreport.node().attribute("Page").value()));
        return pages;
    }

    void warn(const QString &text) { m_warnings.append(text); }

    // Takes only quoted literals, with doubled quotes made single: 'it''s' becomes it's. Anything
    // else would have to be calculated; it is dropped, with a warning if it has a name.
    void readVariables(pugi::xml_node variables, ReportTemplate &result)
    {
        for (const pugi::xml_node item : variables.children("item")) {
            const Properties properties(item, m_argbColours);
            const QString name = properties.text("Name");
            const QString value = properties.text("Value").trimmed();
            // A lone quote both starts and ends with a quote. Without the size test, mid would get
            // the length -1, which means "to the end".
            if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
                result.variables.append(
                    { name,
                      value.mid(1, value.size() - 2)
                          .replace(QStringLiteral("''"), QStringLiteral("'")) });
            else if (!name.isEmpty())
                warn(QStringLiteral("Variable %1: nur Texte in Anführungszeichen werden gedruckt")
                         .arg(name));
        }
    }

    // ParentFont decides only the starting point, the default font or the parent's. Font
    // attributes that are present are applied on top in either case.
    TextStyle textStyle(const Properties &properties, const TextStyle &parent) const
    {
        const bool ownFont = !properties.flag("ParentFont", true);
        TextStyle style = ownFont ? TextStyle() : parent;
        if (properties.has("Font.Name"))
            style.font.setFamily(properties.text("Font.Name"));
        // The sign is dropped, so -13 gives 13 pixels. A height of 0 is raised to 1, as Qt accepts
        // only positive pixel sizes.
        if (properties.has("Font.Height"))
            style.font.setPixelSize(
                qBound(1, qRound(std::abs(properties.number("Font.Height", -13))), kLargestFont));
        if (properties.has("Font.Style")) {
            // The bits add up: 3 is bold and italic, 5 is bold and underlined.
            const int bits = int(properties.number("Font.Style", 0)) & 15;
            style.font.setBold(bits & 1);
            style.font.setItalic(bits & 2);
            style.font.setUnderline(bits & 4);
            style.font.setStrikeOut(bits & 8);
        }
        style.colour = properties.colour("Font.Color", style.colour);
        // A text colour of "none" prints black; unlike a fill, text has no transparent form here.
        if (!style.colour.isValid())
            style.colour = Qt::black;
        return style;
    }

    // One line of a frame: "Frame.Width", or a side of its own ("Frame.LeftLine.Width"),
    // which falls back to the frame's.
    FrameLine frameLine(const Properties &properties, const QString &prefix,
                        const FrameLine &fallback) const
    {
        // The bytes are a temporary that lives to the end of the full expression, long enough for
        // the call that receives their constData().
        const auto key = [&](const char *name) { return (prefix + QLatin1String(name)).toUtf8(); };
        FrameLine line;
        line.width = properties.number(key("Width").constData(), fallback.width);
        line.color = properties.colour(key("Color").constData(), fallback.color);
        const QString style = properties.text(key("Style").constData());
        // Without a style of its own the line takes both the style and the doubling of the
        // fallback. With one it takes neither, so a solid side can stand in a double frame.
        if (style.isEmpty()) {
            line.style = fallback.style;
            line.doubleLine = fallback.doubleLine;
            return line;
        }
        line.style = enumValue(style,
                               { { "fsDash", Qt::DashLine },
                                 { "fsDot", Qt::DotLine },
                                 { "fsDashDot", Qt::DashDotLine },
                                 { "fsDashDotDot", Qt::DashDotDotLine } },
                               Qt::SolidLine);
        // A double line keeps the solid pen style from above; the painter makes the two strokes
        // from this flag.
        line.doubleLine = style.compare(u"fsDouble", Qt::CaseInsensitive) == 0;
        return line;
    }

    FrameLines frame(const Properties &properties) const
    {
        FrameLines frame;
        // One bit per side, as in FrameLines::Side: 15 is a full box, 3 is left and right only.
        frame.sides = int(properties.number("Frame.Typ", 0)) & 15;
        // Assigns just the FrameLine part, leaving sides alone. It must be filled before the loop,
        // where frame is the fallback for each single side.
        static_cast<FrameLine &>(frame)
            = frameLine(properties, QStringLiteral("Frame."), FrameLine());
        // The order must match FrameLines::lines, as the painter picks sides by index.
        const char *sides[] = { "Left", "Right", "Top", "Bottom" };
        for (std::size_t side = 0; side < frame.lines.size(); ++side)
            frame.lines[side] = frameLine(
                properties, QStringLiteral("Frame.%1Line.").arg(QLatin1String(sides[side])), frame);
        return frame;
    }

    ReportPage readPage(pugi::xml_node node)
    {
        const Properties properties(node, m_argbColours);
        ReportPage page;
        page.name = properties.text("Name");
        // The bounds keep the sheet from being empty or endless, whatever the file says.
        page.paper
            = { qBound(kSmallestPaper, properties.number("PaperWidth", 210), kLargestPaper),
                qBound(kSmallestPaper, properties.number("PaperHeight", 297), kLargestPaper) };
        page.margins
            = { properties.number("LeftMargin", 10), properties.number("TopMargin", 10),
                properties.number("RightMargin", 10), properties.number("BottomMargin", 10) };
        // Fonts pass from page to band to object, each level changing only what it names itself.
        const TextStyle pageStyle = textStyle(properties, TextStyle());
        const QSizeF printable = page.printableArea().size();
        for (const pugi::xml_node child : node.children()) {
            const QString tag = QString::fromUtf8(child.name());
            if (const auto kind = bandKinds().find(tag); kind != bandKinds().end()) {
                // A hidden band is left out together with its objects, without a warning.
                if (Properties(child, m_argbColours).flag("Visible", true))
                    page.bands.append(readBand(child, *kind, pageStyle, printable.width()));
            } else if (objectKinds().contains(tag)) {
                // Objects directly on the page are aligned within the printable area, those in a
                // band within the band.
                if (auto object = readObject(child, pageStyle, printable))
                    page.objects.append(*object);
            } else {
                warn(QStringLiteral("Seite %1: %2 wird nicht gedruckt").arg(page.name, tag));
            }
        }
        return page;
    }

    // Copies the band's settings, then reads its objects with the band's style and size as their
    // parent's.
    ReportBand readBand(pugi::xml_node node, ReportBand::Kind kind, const TextStyle &pageStyle,
                        qreal printableWidth)
    {
        const Properties properties(node, m_argbColours);
        ReportBand band;
        band.kind = kind;
        band.name = properties.text("Name");
        band.designTop = properties.number("Top", 0);
        band.height = std::max<qreal>(0, properties.number("Height", 0));
        band.stretched = properties.flag("Stretched", false);
        band.allowSplit = properties.flag("AllowSplit", false);
        band.startNewPage = properties.flag("StartNewPage", false);
        band.printOnFirstPage = properties.flag("PrintOnFirstPage", true);
        band.printOnLastPage = properties.flag("PrintOnLastPage", true);
        band.reprintOnNewPage = properties.flag("ReprintOnNewPage", false);
        band.keepTogether = properties.flag("KeepTogether", false);
        // DataSetName wins where both attributes are present.
        band.dataSetName = properties.text("DataSetName", properties.text("DataSet"));
        // Bounded while still floating point, so the conversion to int cannot overflow.
        band.rowCount = int(qBound<qreal>(0, properties.number("RowCount", 0), kMostRows));
        band.childName = properties.text("Child");
        band.condition = properties.text("Condition");
        // Fill.BackColor comes first, then Color; with neither the band is transparent.
        band.fill = properties.colour("Fill.BackColor", properties.colour("Color", QColor()));
        band.frame = frame(properties);
        const TextStyle bandStyle = textStyle(properties, pageStyle);
        // The area that the objects align to. A band that gives no width is as wide as the
        // printable area.
        const QSizeF area(properties.number("Width", printableWidth), band.height);
        for (const pugi::xml_node child : node.children()) {
            if (auto object = readObject(child, bandStyle, area))
                band.objects.append(*object);
            // Tested after each object, so reading stops at the first one too many. Hidden and
            // unsupported objects are not in the list and do not count.
            if (band.objects.size() > kMostObjectsInABand)
                refuse(m_fileName,
                       QStringLiteral("das Band „%1“ hat mehr als %2 Objekte")
                           .arg(band.name)
                           .arg(kMostObjectsInABand));
        }
        return band;
    }

    // Gives no value for an element that is not printed: with a warning for an unknown kind,
    // silently for a hidden one.
    std::optional<ReportObject> readObject(pugi::xml_node node, const TextStyle &parentStyle,
                                           const QSizeF &area)
    {
        const QString tag = QString::fromUtf8(node.name());
        const auto kind = objectKinds().find(tag);
        const Properties properties(node, m_argbColours);
        if (kind == objectKinds().end()) {
            warn(QStringLiteral("%1 (%2) wird nicht gedruckt").arg(properties.text("Name"), tag));
            return std::nullopt;
        }
        if (!properties.flag("Visible", true))
            return std::nullopt;
        ReportObject object;
        object.kind = *kind;
        object.name = properties.text("Name");
        object.rect = QRectF(properties.number("Left", 0), properties.number("Top", 0),
                             properties.number("Width", 0), properties.number("Height", 0));
        // May change the position and size just read, so anything that needs the final rectangle
        // has to come after it.
        align(object.rect, properties.text("Align"), area);
        object.fill = properties.colour("Fill.BackColor", properties.colour("Color", QColor()));
        object.frame = frame(properties);
        // Lines, shapes and pictures stretch too: the column rules of a boxed layout reach the
        // bottom of a band that grew.
        object.stretch = enumValue(properties.text("StretchMode"),
                                   { { "smActualHeight", ReportObject::Stretch::ActualHeight },
                                     { "smMaxHeight", ReportObject::Stretch::MaxHeight } },
                                   ReportObject::Stretch::None);
        const TextStyle style = textStyle(properties, parentStyle);
        object.font = style.font;
        object.textColor = style.colour;
        switch (object.kind) {
        case ReportObject::Kind::Memo:
            readMemo(properties, object);
            break;
        case ReportObject::Kind::Shape:
            object.shape = enumValue(properties.text("Shape"),
                                     { { "skRoundRectangle", ReportObject::Shape::RoundRectangle },
                                       { "skEllipse", ReportObject::Shape::Ellipse },
                                       { "skTriangle", ReportObject::Shape::Triangle },
                                       { "skDiamond", ReportObject::Shape::Diamond },
                                       { "skDiagonal1", ReportObject::Shape::Diagonal1 },
                                       { "skDiagonal2", ReportObject::Shape::Diagonal2 } },
                                     ReportObject::Shape::Rectangle);
            object.curve = properties.number("Curve", 2);
            break;
        case ReportObject::Kind::Picture:
            readPicture(node, properties, object);
            break;
        case ReportObject::Kind::Line:
            break;
        }
        return object;
    }

    // In an area 700 wide, an object 100 wide goes to 600 with baRight and to 300 with baCenter.
    // baWidth keeps top and bottom, baClient fills the whole area, and any other word leaves the
    // rectangle as written.
    static void align(QRectF &rect, const QString &alignment, const QSizeF &area)
    {
        if (alignment == u"baLeft")
            rect.moveLeft(0);
        else if (alignment == u"baRight")
            rect.moveLeft(area.width() - rect.width());
        else if (alignment == u"baCenter")
            rect.moveLeft((area.width() - rect.width()) / 2);
        else if (alignment == u"baWidth")
            rect.setCoords(0, rect.top(), area.width(), rect.bottom());
        else if (alignment == u"baBottom")
            rect.moveTop(area.height() - rect.height());
        else if (alignment == u"baClient")
            rect = QRectF(QPointF(0, 0), area);
    }

    // Fills in what only memos have; the rectangle, font, frame and stretch mode are set by
    // readObject beforehand.
    static void readMemo(const Properties &properties, ReportObject &memo)
    {
        // The text can be under either name; Text is preferred, even when it is empty.
        memo.text = properties.text("Text", properties.text("Memo.Text"));
        memo.hAlign = enumValue(properties.text("HAlign"),
                                { { "haCenter", ReportObject::HAlign::Center },
                                  { "haRight", ReportObject::HAlign::Right },
                                  { "haBlock", ReportObject::HAlign::Block } },
                                ReportObject::HAlign::Left);
        memo.vAlign = enumValue(properties.text("VAlign"),
                                { { "vaCenter", ReportObject::VAlign::Center },
                                  { "vaBottom", ReportObject::VAlign::Bottom } },
                                ReportObject::VAlign::Top);
        memo.wordWrap = properties.flag("WordWrap", true);
        memo.allowHtml = properties.flag("AllowHTMLTags", false);
        memo.gapX = properties.number("GapX", 2);
        memo.gapY = properties.number("GapY", 1);
        memo.lineSpacing = properties.number("LineSpacing", 2);
        // Turned by a quarter, half or three quarters; other angles print upright.
        const int rotation = int(properties.number("Rotation", 0)) % 360;
        // Adding 360 brings negative angles into range: -90 becomes 270. 450 was already reduced
        // to 90 above, and 45 gives 0.
        memo.rotation = rotation % 90 == 0 ? (rotation + 360) % 360 : 0;
        memo.displayFormat.kind = enumValue(properties.text("DisplayFormat.Kind"),
                                            { { "fkNumeric", DisplayFormat::Kind::Numeric },
                                              { "fkDateTime", DisplayFormat::Kind::DateTime } },
                                            DisplayFormat::Kind::None);
        memo.displayFormat.pattern = properties.text("DisplayFormat.FormatStr");
        // An absent separator keeps the default of DisplayFormat, a comma here and a dot for
        // thousands.
        memo.displayFormat.decimalSeparator = properties.text("DisplayFormat.DecimalSeparator",
                                                              memo.displayFormat.decimalSeparator);
        memo.displayFormat.thousandSeparator = properties.text(
            "DisplayFormat.ThousandSeparator", memo.displayFormat.thousandSeparator);
        // Expects the opening and closing mark with a comma between, such as "{,}". An absent or
        // incomplete pair leaves the square brackets, since an empty mark could not delimit
        // anything.
        const QStringList delimiters = properties.text("ExpressionDelimiters").split(u',');
        if (delimiters.size() == 2 && !delimiters[0].isEmpty() && !delimiters[1].isEmpty()) {
            memo.expressionOpen = delimiters[0];
            memo.expressionClose = delimiters[1];
        }
    }

    void readPicture(pugi::xml_node node, const Properties &properties, ReportObject &picture)
    {
        picture.keepAspectRatio = properties.flag("KeepAspectRatio", true);
        picture.stretchPicture = properties.flag("Stretched", true);
        picture.centerPicture = properties.flag("Center", false);
        // A picture object without stored data stays in the band with a null image. It is not
        // counted and gives no warning, and its fill and frame are still painted.
        if (!properties.has("Picture.PropData"))
            return;
        // Counted before decoding, so the picture that exceeds the bound is refused without the
        // work of unpacking it.
        if (++m_pictures > kMostPictures)
            refuse(m_fileName, QStringLiteral("sie hat mehr als %1 Bilder").arg(kMostPictures));
        picture.picture = decodeTemplatePicture(node.attribute("Picture.PropData").value());
        if (picture.picture.isNull())
            warn(QStringLiteral("Bild %1: das gespeicherte Bild ist unlesbar").arg(picture.name));
        // Widened before multiplying, so that the product of two large sides cannot overflow an
        // int. An unreadable picture adds 0.
        m_picturePixels += qint64(picture.picture.width()) * picture.picture.height();
        if (m_picturePixels > kMostPicturePixels)
            refuse(m_fileName,
                   QStringLiteral("ihre Bilder haben zusammen mehr als %1 Millionen "
                                  "Bildpunkte")
                       .arg(kMostPicturePixels / 1'000'000));
    }

    QString m_fileName;
    bool m_argbColours = false;
    int m_pictures = 0;
    qint64 m_picturePixels = 0;
    QStringList m_warnings;
};

// Templates claim UTF-8 but some attributes were written in the designer's Windows code page:
// Cyrillic (1251) in an element whose font names charset 204, Western (1252) elsewhere. Each
// element is repaired by its own.
QByteArray repairedTemplateBytes(const QByteArray &bytes)
{
    QByteArray repaired;
    repaired.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        // Searching from at + 1 skips the "<" that opens the current piece, so each piece holds
        // one tag with its attributes and the text up to the next tag, and the loop moves on each
        // time. "<a/><b/>" is repaired as "<a/>" and "<b/>". Bytes before the first tag form a
        // piece of their own.
        const qsizetype open = bytes.indexOf('<', at + 1);
        const qsizetype end = open < 0 ? bytes.size() : open;
        const QByteArray element = bytes.mid(at, end - at);
        const bool cyrillic = element.contains("Charset=\"204\"");
        repaired += repairedUtf8(element, cyrillic ? CodePage::Windows1251 : CodePage::Windows1252);
        at = end;
    }
    return repaired;
}

// The byte order mark has to be cut off before trimming, because it does not count as white space.
// An empty file fails the test.
bool startsAsXml(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return view.trimmed().startsWith('<');
}

} // namespace

ReportTemplate TemplateReader::read(const QByteArray &bytes, const QString &fileName)
{
    if (!startsAsXml(bytes))
        refuse(fileName, QStringLiteral("sie ist keine XML-Datei (verschlüsselt oder gepackt?)"));
    // Repaired before parsing, so that the strings taken from the document can be read as UTF-8
    // throughout.
    const QByteArray text = repairedTemplateBytes(bytes);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed
        = document.load_buffer(text.constData(), size_t(text.size()));
    if (!parsed)
        refuse(fileName,
               QStringLiteral("XML-Fehler bei Zeichen %1 (%2)")
                   .arg(parsed.offset)
                   .arg(QString::fromUtf8(parsed.description())));
    const pugi::xml_node root = document.document_element();
    // Tested ahead of the general check on the root's name, so that the user learns which parent
    // template is involved.
    if (QByteArrayView(root.name()) == "inherited")
        refuse(fileName,
               QStringLiteral("sie ist von der Vorlage „%1“ abgeleitet; abgeleitete "
                              "Vorlagen werden nicht unterstützt")
                   .arg(QString::fromUtf8(root.attribute("ParentReport").value())));
    if (QByteArrayView(root.name()) != "TfrxReport")
        refuse(fileName, QStringLiteral("sie ist keine Berichtsvorlage"));
    // The parser works on handles into the local document. The template it returns holds its own
    // copies of the strings and so outlives it.
    return Parser(fileName).parse(root);
}

// Messages carry the bare file name, without the folder. The size is checked before readAll, so
// that a file over the bound is not loaded into memory.
ReportTemplate TemplateReader::readFile(const QString &file)
{
    const QString fileName = QFileInfo(file).fileName();
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        refuse(fileName, input.errorString());
    if (input.size() > kMaxFileBytes)
        refuse(fileName,
               QStringLiteral("sie ist größer als %1 MB").arg(kMaxFileBytes / (1024 * 1024)));
    return read(input.readAll(), fileName);
}
