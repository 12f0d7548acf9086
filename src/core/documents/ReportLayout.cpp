#include "core/documents/ReportLayout.h"

#include "core/answers/Errors.h"
#include "core/documents/ExpressionEvaluator.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>
#include <algorithm>
#include <numeric>
#include <optional>

namespace {

using Kind = ReportBand::Kind;

// More sheets than any quote or order needs: a template that asks for them is broken.
constexpr int kMostSheets = 5000;
// As many objects as 5000 sheets of 200 objects hold: more would exhaust time and memory.
constexpr qsizetype kMostPlacedObjects = 1'000'000;

// A band as measured for one printing: its height and its items relative to its top left.
struct Block
{
    qreal height = 0;
    QList<PlacedItem> items;
};

bool overlapsHorizontally(const QRectF &a, const QRectF &b)
{
    return a.left() < b.right() && b.left() < a.right();
}

// Objects below a memo that grew or shrank move with it, and so do the objects below one that
// moved: each moves as far as the bottom of the lowest object above it moved.
void shiftBelowStretchedMemos(QList<PlacedItem> &items, const QList<qreal> &growth)
{
    QList<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return items[a].object->rect.normalized().top() < items[b].object->rect.normalized().top();
    });
    QList<qreal> shift(items.size(), 0);
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QRectF design = items[order[i]].object->rect.normalized();
        std::optional<qreal> moved;
        for (qsizetype j = 0; j < i; ++j) {
            const qsizetype above = order[j];
            const QRectF aboveDesign = items[above].object->rect.normalized();
            const qreal bottomMoved = shift[above] + growth[above];
            if (bottomMoved == 0 || aboveDesign.bottom() > design.top()
                || !overlapsHorizontally(aboveDesign, design))
                continue;
            moved = std::max(moved.value_or(bottomMoved), bottomMoved);
        }
        shift[order[i]] = moved.value_or(0);
    }
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i].rect.translate(0, shift[i]);
}

class Paginator
{
public:
    Paginator(const ReportTemplate &reportTemplate, const ReportData &data, const QDateTime &now,
              PreparedReport &report)
        : m_report(report)
    {
        m_context.data = &data;
        m_context.variables = &reportTemplate.variables;
        m_context.now = now;
        m_context.unknown = &m_unknown;
        m_context.totals = &m_totals;
        m_context.templateFile = reportTemplate.file;
    }

    void run(const ReportPage &page)
    {
        m_page = &page;
        for (const ReportBand &band : page.bands) {
            if (band.kind == Kind::MasterData && !band.dataSetName.isEmpty())
                m_context.bandDataSets.insert(band.name.toCaseFolded(), band.dataSetName);
        }
        m_area = page.printableArea();
        m_pageHeader = firstBand(Kind::PageHeader);
        m_columnHeader = firstBand(Kind::ColumnHeader);
        m_pageFooter = firstBand(Kind::PageFooter);
        m_summedFields.clear();
        for (const ReportBand *pageBand : { m_pageHeader, m_pageFooter })
            if (pageBand)
                for (const ReportObject &object : pageBand->objects)
                    m_summedFields.unite(fieldsSummedIn(object.text));
        m_bottom = m_area.bottom() - (m_pageFooter ? m_pageFooter->height : 0);
        m_firstSheet = m_report.pages.size();
        startSheet();
        m_contentTop = m_y;
        placeObjectsOnPage(page);
        if (const ReportBand *title = firstBand(Kind::ReportTitle))
            place(*title);
        if (m_pageHeader && m_pageHeader->printOnFirstPage)
            placeFixed(*m_pageHeader);
        if (m_columnHeader)
            placeFixed(*m_columnHeader);
        m_contentTop = m_y;
        placeDataBands();
        if (const ReportBand *summary = firstBand(Kind::ReportSummary))
            place(*summary);
        finishSheet(true);
    }

    QStringList warnings() const
    {
        QStringList list;
        for (const QString &expression : m_unknown)
            list.append(QStringLiteral("Ausdruck „%1“ wird nicht unterstützt und leer gedruckt")
                            .arg(expression));
        QStringList texts(m_textWarnings.cbegin(), m_textWarnings.cend());
        list.sort();
        texts.sort();
        return list + m_dataWarnings + texts;
    }

private:
    const ReportBand *firstBand(Kind kind) const
    {
        const auto found
            = std::find_if(m_page->bands.cbegin(), m_page->bands.cend(),
                           [kind](const ReportBand &band) { return band.kind == kind; });
        return found == m_page->bands.cend() ? nullptr : &*found;
    }

    const ReportBand *child(const ReportBand &band) const
    {
        if (band.childName.isEmpty())
            return nullptr;
        const auto found = std::find_if(
            m_page->bands.cbegin(), m_page->bands.cend(), [&](const ReportBand &candidate) {
                return candidate.kind == Kind::Child && candidate.name == band.childName;
            });
        return found == m_page->bands.cend() ? nullptr : &*found;
    }

    void placeDataBands()
    {
        QList<const ReportBand *> dataBands;
        for (const ReportBand &band : m_page->bands) {
            if (band.kind == Kind::MasterData)
                dataBands.append(&band);
        }
        std::stable_sort(
            dataBands.begin(), dataBands.end(),
            [](const ReportBand *a, const ReportBand *b) { return a->designTop < b->designTop; });
        for (qsizetype i = 0; i < dataBands.size(); ++i) {
            const qreal above = i > 0 ? dataBands[i - 1]->designTop : -1e9;
            const qreal below = i + 1 < dataBands.size() ? dataBands[i + 1]->designTop : 1e9;
            const qreal top = dataBands[i]->designTop;
            const QList<const ReportBand *> headers = bandsBetween(Kind::Header, above, top);
            const QList<const ReportBand *> footers = bandsBetween(Kind::Footer, top, below);
            placeDataBand(*dataBands[i], headers.isEmpty() ? nullptr : headers.last(),
                          footers.isEmpty() ? nullptr : footers.first(),
                          groupsBetween(above, top, below));
        }
    }

    // The bands of a kind between two designer positions, from the top down.
    QList<const ReportBand *> bandsBetween(Kind kind, qreal from, qreal to) const
    {
        QList<const ReportBand *> bands;
        for (const ReportBand &band : m_page->bands) {
            if (band.kind == kind && band.designTop > from && band.designTop < to)
                bands.append(&band);
        }
        std::stable_sort(bands.begin(), bands.end(), [](const ReportBand *a, const ReportBand *b) {
            return a->designTop < b->designTop;
        });
        return bands;
    }

    // A group over a data band's rows: its header before the first row of each run of rows
    // whose condition has the same value, its footer after the last.
    struct Group
    {
        const ReportBand *header = nullptr;
        const ReportBand *footer = nullptr;
    };

    // Nested groups, the outermost first: the headers above the data band from the top down,
    // the footers below it from the data band down, so that the innermost pair encloses it.
    QList<Group> groupsBetween(qreal above, qreal top, qreal below) const
    {
        const QList<const ReportBand *> headers = bandsBetween(Kind::GroupHeader, above, top);
        const QList<const ReportBand *> footers = bandsBetween(Kind::GroupFooter, top, below);
        QList<Group> groups;
        for (qsizetype level = 0; level < headers.size(); ++level)
            groups.append(Group { headers[level], footers.value(headers.size() - 1 - level) });
        return groups;
    }

    QString groupValue(const ReportBand &groupHeader)
    {
        QString condition = groupHeader.condition.trimmed();
        if (condition.startsWith(u'[') && condition.endsWith(u']'))
            condition = condition.mid(1, condition.size() - 2);
        const std::optional<QString> value = evaluateExpression(condition, m_context);
        if (!value)
            m_unknown.insert(condition);
        return value.value_or(QString());
    }

    void placeGroupFooter(const Group &group, const QList<PrintRecord> *records, qsizetype lastRow,
                          qsizetype firstRow)
    {
        if (!group.footer)
            return;
        m_context.currentRecord = records ? &(*records)[lastRow] : nullptr;
        m_context.line = int(lastRow + 1);
        m_context.groupStart = firstRow;
        place(*group.footer);
    }

    // The headers of the groups that begin at a row, from the outermost that changed inward.
    // A header kept together with its group never ends a sheet: when the headers and the row
    // below them do not fit, they start on the next.
    void placeGroupHeaders(const QList<Group> &groups, qsizetype from, const ReportBand &band)
    {
        const bool keepTogether
            = std::any_of(groups.cbegin() + from, groups.cend(),
                          [](const Group &group) { return group.header->keepTogether; });
        const qreal space = m_bottom - m_y;
        if (keepTogether && space < roomOnLaterSheets() - 0.01) {
            qreal height = measure(band).height;
            for (qsizetype level = from; level < groups.size(); ++level)
                height += measure(*groups[level].header).height;
            if (height > space + 0.01)
                newSheet();
        }
        for (qsizetype level = from; level < groups.size(); ++level)
            place(*groups[level].header);
    }

    void placeDataBand(const ReportBand &band, const ReportBand *header, const ReportBand *footer,
                       const QList<Group> &groups)
    {
        const QList<PrintRecord> *records
            = band.dataSetName.isEmpty() ? nullptr : m_context.data->dataSet(band.dataSetName);
        if (!band.dataSetName.isEmpty() && !records)
            m_dataWarnings.append(
                QStringLiteral("Datenquelle „%1“ gibt es nicht").arg(band.dataSetName));
        const qsizetype count = records  ? records->size()
            : band.dataSetName.isEmpty() ? band.rowCount
                                         : 0;
        if (header)
            place(*header);
        m_repeatedHeader = header && header->reprintOnNewPage ? header : nullptr;
        m_context.currentDataSet = band.dataSetName;
        m_context.rowsPlaced.remove(band.dataSetName.toCaseFolded());
        // Per level, outermost first: the value the group has, and the row it began with.
        QList<std::optional<QString>> groupValues(groups.size());
        QList<qsizetype> groupStarts(groups.size(), 0);
        const auto closeGroups = [&](qsizetype from, qsizetype lastRow) {
            for (qsizetype level = groups.size() - 1; level >= from; --level) {
                if (groupValues[level])
                    placeGroupFooter(groups[level], records, lastRow, groupStarts[level]);
            }
        };
        for (qsizetype row = 0; row < count; ++row) {
            m_context.currentRecord = records ? &(*records)[row] : nullptr;
            m_context.line = int(row + 1);
            QList<QString> values;
            qsizetype changed = groups.size();
            for (qsizetype level = 0; level < groups.size(); ++level) {
                values.append(groupValue(*groups[level].header));
                if (changed == groups.size() && groupValues[level] != values[level])
                    changed = level;
            }
            if (changed < groups.size()) {
                closeGroups(changed, row - 1);
                m_context.currentRecord = records ? &(*records)[row] : nullptr;
                m_context.line = int(row + 1);
                m_context.groupStart = row;
                for (qsizetype level = changed; level < groups.size(); ++level) {
                    groupValues[level] = values[level];
                    groupStarts[level] = row;
                }
                placeGroupHeaders(groups, changed, band);
            }
            m_context.groupStart = groups.isEmpty() ? 0 : groupStarts.last();
            m_rowBeingPlaced = row;
            place(band);
        }
        closeGroups(0, count - 1);
        m_context.groupStart = 0;
        m_context.currentRecord = nullptr;
        m_context.currentDataSet.clear();
        if (records) {
            m_context.walkedDataSets.insert(band.dataSetName.toCaseFolded());
            m_context.lastWalkedDataSet = band.dataSetName;
        }
        m_repeatedHeader = nullptr;
        if (footer)
            place(*footer);
    }

    Block measure(const ReportBand &band) { return measure(band.objects, &band); }

    // band: null for objects placed on the page itself
    Block measure(const QList<ReportObject> &objects, const ReportBand *band)
    {
        const bool stretched = band && band->stretched;
        Block block;
        QList<qreal> growth;
        for (const ReportObject &object : objects) {
            PlacedItem item { band, &object, object.rect, {}, 0, -1, {} };
            qreal grown = 0;
            if (object.kind == ReportObject::Kind::Memo) {
                m_context.displayFormat = &object.displayFormat;
                const QString value = evaluateExpressions(object.text, object.expressionOpen,
                                                          object.expressionClose, m_context);
                m_context.displayFormat = nullptr;
                const bool numbered
                    = value.contains(kPageNumberMark) || value.contains(kTotalPagesMark);
                if (numbered)
                    item.textWithPageMarks = value;
                // Measured with numbers of two digits in place of the marks.
                const QString measured = numbered ? withPageNumbers(value, 99, 99) : value;
                item.text = std::make_shared<const MemoText>(
                    object,
                    object.allowHtml ? RichText::fromHtml(measured) : RichText::plain(measured));
                // A turned memo keeps its box: its text runs across the band's height.
                const bool upright = object.rotation == 0;
                const qreal textSpace
                    = (object.rotation % 180 == 0 ? object.rect.height() : object.rect.width())
                    - 2 * object.gapY;
                if (upright && stretched && object.stretch == ReportObject::Stretch::ActualHeight) {
                    const qreal textHeight
                        = item.text->lineCount() > 0 ? item.text->height() + 2 * object.gapY : 0;
                    grown = textHeight - object.rect.height();
                    item.rect.setHeight(textHeight);
                } else if (item.text->losesLinesBelow(textSpace)) {
                    m_textWarnings.insert(
                        QStringLiteral("Text von „%1“ ist höher als sein Feld und wird "
                                       "abgeschnitten")
                            .arg(object.name));
                }
                if (item.text->widerThanMemo())
                    m_textWarnings.insert(
                        QStringLiteral("Text von „%1“ ist breiter als sein Feld und läuft "
                                       "darüber hinaus")
                            .arg(object.name));
            }
            growth.append(grown);
            block.items.append(item);
        }
        if (stretched
            && std::any_of(growth.cbegin(), growth.cend(), [](qreal g) { return g != 0; }))
            shiftBelowStretchedMemos(block.items, growth);
        block.height = band ? band->height : 0;
        if (stretched) {
            for (const PlacedItem &item : block.items)
                block.height = std::max(block.height, item.rect.normalized().bottom());
            for (PlacedItem &item : block.items) {
                if (item.object->stretch == ReportObject::Stretch::MaxHeight)
                    item.rect.setBottom(block.height);
            }
        }
        if (band && (band->fill.isValid() || band->frame.sides != 0))
            block.items.prepend(
                { band, nullptr, QRectF(0, 0, m_area.width(), block.height), {}, 0, -1, {} });
        return block;
    }

    // Where a block may be cut at `space` without cutting through a line of text or through an
    // object that is no text; 0 when nothing of it fits. Moving the cut above one object may
    // cut through another's line, so it is repeated until the cut stays.
    static qreal cutPosition(const Block &block, qreal space)
    {
        qreal cut = space;
        for (qreal previous = -1; cut > 0 && cut != previous;) {
            previous = cut;
            for (const PlacedItem &item : block.items) {
                const QRectF bounds = item.rect.normalized();
                if (!item.object || bounds.top() >= cut || bounds.bottom() <= cut
                    || reachesBandBottom(item))
                    continue;
                if (!item.text) {
                    cut = bounds.top();
                    continue;
                }
                const qreal textTop = bounds.top() + item.object->gapY;
                const int fitting
                    = textTop < cut ? item.text->linesFitting(item.firstLine, cut - textTop) : 0;
                if (item.firstLine + fitting >= item.text->lineCount())
                    continue; // its text ends above the cut: only an empty box is divided
                cut = std::min(cut,
                               fitting > 0 ? textTop
                                       + item.text->height(item.firstLine, item.firstLine + fitting)
                                           : bounds.top());
            }
        }
        return std::max<qreal>(0, cut);
    }

    // An object stretched to the band's bottom is divided with the band, as its frame is, and
    // never keeps the cut above it.
    static bool reachesBandBottom(const PlacedItem &item)
    {
        return item.object && item.object->stretch == ReportObject::Stretch::MaxHeight;
    }

    // What crosses the cut is divided: a memo between two of its lines, a shape or picture into
    // the part above and the part below; a line stays whole above unless it reaches the band's
    // bottom. forced: the block fills a fresh sheet and has no place to cut, so even a line of
    // text taller than the sheet is cut.
    static std::pair<Block, Block> split(const Block &block, qreal cut, bool forced)
    {
        Block head { cut, {} };
        Block rest { block.height - cut, {} };
        for (const PlacedItem &item : block.items) {
            const QRectF bounds = item.rect.normalized();
            const bool line = item.object && item.object->kind == ReportObject::Kind::Line
                && !reachesBandBottom(item);
            if (bounds.bottom() <= cut || (line && bounds.top() < cut)) {
                head.items.append(item);
                continue;
            }
            if (bounds.top() >= cut) {
                rest.items.append(item);
                rest.items.last().rect.translate(0, -cut);
                continue;
            }
            PlacedItem upper = item;
            PlacedItem lower = item;
            upper.rect.setBottom(cut);
            lower.rect = QRectF(bounds.left(), 0, bounds.width(), bounds.bottom() - cut);
            if (item.text) {
                const qreal textTop = bounds.top() + item.object->gapY;
                int fitting
                    = textTop < cut ? item.text->linesFitting(item.firstLine, cut - textTop) : 0;
                if (fitting == 0 && forced && bounds.top() == 0)
                    fitting = 1;
                // A box taller than its text is cut below the text's end as well.
                fitting = std::min(fitting, std::max(0, item.text->lineCount() - item.firstLine));
                upper.lineEnd = item.firstLine + fitting;
                lower.firstLine = upper.lineEnd;
            }
            head.items.append(upper);
            rest.items.append(lower);
        }
        return { head, rest };
    }

    // The room for bands on a sheet after the first, below its page and column headers.
    qreal roomOnLaterSheets() const
    {
        qreal room = m_bottom - m_area.top();
        for (const ReportBand *header : { m_pageHeader, m_columnHeader, m_repeatedHeader }) {
            if (header)
                room -= header->height;
        }
        return room;
    }

    void place(const ReportBand &band, int depth = 0)
    {
        if (band.startNewPage && m_y > m_contentTop)
            newSheet();
        Block block = measure(band);
        for (;;) {
            const qreal space = m_bottom - m_y;
            if (block.height <= space + 0.01) {
                outputPart(block);
                break;
            }
            const bool freshSheet = m_y <= m_contentTop;
            // Below a tall title the first sheet is fresh but short: a band that may not split
            // goes to the next sheet when it fits there.
            const bool firstSheet = m_report.pages.size() - 1 == m_firstSheet;
            if (!band.allowSplit && freshSheet && firstSheet && block.height <= roomOnLaterSheets()
                && space < roomOnLaterSheets()) {
                newSheet();
                continue;
            }
            if (band.allowSplit || freshSheet) {
                qreal cut = cutPosition(block, space);
                const bool forced = cut <= 0 && freshSheet;
                if (forced)
                    cut = space;
                if (cut > 0) {
                    auto [head, rest] = split(block, cut, forced);
                    outputPart(head);
                    newSheet();
                    block = std::move(rest);
                    continue;
                }
            }
            if (freshSheet) {
                outputPart(block); // nothing to cut at: printed as it is, clipped by the sheet
                break;
            }
            newSheet();
        }
        countRowPlaced();
        if (const ReportBand *next = child(band); next && depth < 16)
            place(*next, depth + 1);
    }

    // A part of the band being placed.
    void outputPart(const Block &block)
    {
        const auto showsText = [](const PlacedItem &item) {
            return item.text && item.firstLine < item.text->lineCount()
                && (item.lineEnd < 0 || item.lineEnd > item.firstLine);
        };
        const auto showsSum = [&](const PlacedItem &item) {
            return showsText(item) && item.object && showsSummedField(*item.object);
        };
        const ReportBand *band = block.items.isEmpty() ? nullptr : block.items.first().band;
        const bool counts = band
                && std::ranges::any_of(band->objects,
                                       [&](const ReportObject &o) { return showsSummedField(o); })
            ? std::ranges::any_of(block.items, showsSum)
            : std::ranges::any_of(block.items, showsText);
        if (counts)
            countRowPlaced();
        output(block);
    }

    // The fields the page header and footer sum: Set."Field" of <Set."Field"> inside SUM( … )
    // and its kin.
    static QSet<QString> fieldsSummedIn(const QString &text)
    {
        static const QRegularExpression aggregate(QStringLiteral(R"(\b(?:sum|avg|min|max)\s*\()"),
                                                  QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression field(QStringLiteral(R"(<([^<>]+)>)"));
        QSet<QString> fields;
        for (const QRegularExpressionMatch &call : aggregate.globalMatch(text)) {
            qsizetype end = call.capturedEnd();
            for (int depth = 1; end < text.size() && depth > 0; ++end)
                depth += text[end] == u'(' ? 1 : text[end] == u')' ? -1 : 0;
            const QString arguments = text.mid(call.capturedEnd(), end - call.capturedEnd());
            // Without its brackets: a memo shows it as [Set."Field"] as well as <Set."Field">.
            for (const QRegularExpressionMatch &reference : field.globalMatch(arguments))
                fields.insert(reference.captured(1).trimmed().toCaseFolded());
        }
        return fields;
    }

    bool showsSummedField(const ReportObject &object)
    {
        if (m_summedFields.isEmpty() || object.kind != ReportObject::Kind::Memo)
            return false;
        const auto known = m_showsSummedField.constFind(&object);
        if (known != m_showsSummedField.cend())
            return *known;
        const QString text = object.text.toCaseFolded();
        const bool shows = std::ranges::any_of(
            m_summedFields, [&](const QString &field) { return text.contains(field); });
        m_showsSummedField.insert(&object, shows);
        return shows;
    }

    // A data row counts on the sheet where the memo showing a field the page sums prints, so
    // that a page sum is the sum of the amounts on its sheet; without such a memo, where the
    // first of its text prints, or where it ends when it has none.
    void countRowPlaced()
    {
        if (!m_rowBeingPlaced)
            return;
        m_context.rowsPlaced[m_context.currentDataSet.toCaseFolded()].total = *m_rowBeingPlaced + 1;
        m_rowBeingPlaced.reset();
    }

    // Page and column headers: at the top of a sheet, never moved on.
    void placeFixed(const ReportBand &band) { output(measureWithLastRowPlaced(band, true)); }

    // A band laid out between two sheets sees the last row placed, not the row that moves on to
    // the next sheet: a page footer's field shows the sheet's last row, its sums the rows the
    // sheet shows. pageBand: its aggregates run over the rows placed (see aggregateRows).
    Block measureWithLastRowPlaced(const ReportBand &band, bool pageBand)
    {
        const QScopedValueRollback record(m_context.currentRecord);
        const QScopedValueRollback line(m_context.line);
        const QScopedValueRollback inPageBand(m_context.inPageBand, pageBand);
        if (m_context.currentRecord) {
            const qsizetype placed
                = m_context.rowsPlaced.value(m_context.currentDataSet.toCaseFolded()).total;
            const QList<PrintRecord> *records = m_context.data->dataSet(m_context.currentDataSet);
            // Before the first row is placed, fields show it as before the band.
            m_context.currentRecord = records && placed > 0 ? &(*records)[placed - 1] : nullptr;
            m_context.line = int(placed);
        }
        return measure(band);
    }

    void output(const Block &block)
    {
        m_placedObjects += block.items.size();
        if (m_placedObjects > kMostPlacedObjects)
            throw QuendraError(QStringLiteral("Das Dokument würde mehr als %1 Objekte drucken; die "
                                              "Vorlage „%2“ kann so nicht gedruckt werden.")
                                   .arg(kMostPlacedObjects)
                                   .arg(m_report.reportTemplate->file));
        PreparedPage &sheet = m_report.pages.last();
        for (PlacedItem item : block.items) {
            item.rect.translate(m_area.left(), m_y);
            sheet.items.append(std::move(item));
        }
        m_y += block.height;
    }

    // Objects put directly on the page print on its first sheet, over whatever comes there.
    void placeObjectsOnPage(const ReportPage &page)
    {
        const qreal top = m_y;
        output(measure(page.objects, nullptr));
        m_y = top;
    }

    void startSheet()
    {
        if (m_report.pages.size() >= kMostSheets)
            throw QuendraError(
                QStringLiteral("Das Dokument würde mehr als %1 Seiten lang werden; die "
                               "Vorlage „%2“ kann so nicht gedruckt werden.")
                    .arg(kMostSheets)
                    .arg(m_report.reportTemplate->file));
        m_report.pages.append({ m_page->paperPixels(), {} });
        m_y = m_area.top();
        for (RowsPlaced &placed : m_context.rowsPlaced)
            placed.beforeThisSheet = placed.total;
    }

    void finishSheet(bool last)
    {
        const bool first = m_report.pages.size() - 1 == m_firstSheet;
        if (!m_pageFooter || (last && !m_pageFooter->printOnLastPage)
            || (first && !m_pageFooter->printOnFirstPage))
            return;
        m_y = m_area.bottom() - m_pageFooter->height;
        output(measureWithLastRowPlaced(*m_pageFooter, true));
    }

    void newSheet()
    {
        finishSheet(false);
        startSheet();
        if (m_pageHeader)
            placeFixed(*m_pageHeader);
        if (m_columnHeader)
            placeFixed(*m_columnHeader);
        if (m_repeatedHeader)
            output(measureWithLastRowPlaced(*m_repeatedHeader, false));
        m_contentTop = m_y;
    }

    PreparedReport &m_report;
    ExpressionContext m_context;
    QSet<QString> m_unknown;
    QStringList m_dataWarnings;
    QSet<QString> m_textWarnings; // once per memo, however many rows print it
    const ReportPage *m_page = nullptr;
    QRectF m_area;
    const ReportBand *m_pageHeader = nullptr;
    const ReportBand *m_columnHeader = nullptr;
    const ReportBand *m_pageFooter = nullptr;
    const ReportBand *m_repeatedHeader = nullptr;
    std::optional<qsizetype> m_rowBeingPlaced; // of the data band: counted once it is output
    QSet<QString> m_summedFields; // by the page bands, case-folded
    QHash<const ReportObject *, bool> m_showsSummedField;
    AggregateTotals m_totals;
    qsizetype m_firstSheet = 0; // of the template page being laid out
    qsizetype m_placedObjects = 0;
    qreal m_bottom = 0;
    qreal m_y = 0;
    qreal m_contentTop = 0;
};

} // namespace

PreparedReport ReportLayout::prepare(const std::shared_ptr<const ReportTemplate> &reportTemplate,
                                     const ReportData &data, const QDateTime &now)
{
    PreparedReport report;
    report.reportTemplate = reportTemplate;
    Paginator paginator(*reportTemplate, data, now, report);
    for (const ReportPage &page : reportTemplate->pages)
        paginator.run(page);
    report.warnings = paginator.warnings();
    return report;
}
