/*
 * Lets the dealer enter many measured lines for one article and inserts them as positions in one
 * go. run() remembers where to insert, startEntry() empties the dialog, and the grid stays
 * disabled until an article is found by its number or chosen in the browser. Lines are then typed
 * or pasted into the grid's rows 1 to kLines, below the headings in row 0. "&OK" hands them to the
 * MultiEntry, which inserts them and reports each one back, so that run() can return how many went
 * in.
 */
#include "gui/editor/TProjekteEditFormPositionenMulti.h"

#include "core/common/StringGrid.h"
#include "core/editor/MeasurementSheet.h"
#include "core/editor/MultiEntry.h"
#include "core/editor/PositionGrid.h"
#include "gui/common/ActionRunner.h"
#include "gui/common/OpenCellEditor.h"

#include <QAction>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Their number is also the number of the grid's columns; insertAndClose() reads columns 0 to 2, so
// three are needed.
const QStringList kHeaders { QStringLiteral("Menge"), QStringLiteral("Breite/Länge(cm)"),
                             QStringLiteral("Höhe(cm)") };

// Numbers right-aligned; a finished cell is written with two decimals, or emptied when it holds
// no number.
class DimensionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base class stores the raw text first; it is then read back from the model, formatted and
    // stored again. Pasted cells are set on the grid directly and do not pass through here.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        QStyledItemDelegate::setModelData(editor, model, index);
        model->setData(index, MultiEntry::formattedCell(index.data().toString()));
    }

protected:
    // The base class fills in the alignment from the model, so it must run first or it would
    // overwrite this one.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

} // namespace

TProjekteEditFormPositionenMulti::TProjekteEditFormPositionenMulti(MultiEntry &entry,
                                                                   Prompts &prompts,
                                                                   QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Label1(new QLabel(QStringLiteral("Artikelnummer"), this))
    , ArtikelnummerEdit(new QLineEdit(this))
    , ArtikelButton(new QPushButton(QStringLiteral("..."), this))
    , KonfigButton(new QPushButton(QStringLiteral("E"), this))
    , MassStringGrid(new QTableView(this))
    , AufmassEinfuegenAction(new QAction(QStringLiteral("Aufmaß einfügen"), MassStringGrid))
    , AufmassHinweise(new QPlainTextEdit(this))
    , OKButton(new QPushButton(QStringLiteral("&OK"), this))
    , AbbrechenButton(new QPushButton(QStringLiteral("&Abbrechen"), this))
    , m_entry(entry)
    , m_runner(new ActionRunner(this, prompts))
    , m_dimensions(std::make_unique<StringGrid>(int(kHeaders.size())))
{
    setWindowTitle(QStringLiteral("Multi-Eingabe"));
    // The small buttons' captions say little; their tips are their names.
    ArtikelButton->setToolTip(QStringLiteral("Artikel aus der Liste wählen"));
    KonfigButton->setToolTip(QStringLiteral("Artikel konfigurieren"));
    for (QPushButton *button : { ArtikelButton, KonfigButton })
        button->setAccessibleName(button->toolTip());
    // With auto-default on, Return could press a button, such as "&OK", while the dealer is still
    // entering lines.
    for (QPushButton *button : { ArtikelButton, KonfigButton, OKButton, AbbrechenButton })
        button->setAutoDefault(false);
    ArtikelButton->setFixedWidth(32);
    KonfigButton->setFixedWidth(32);
    MassStringGrid->setModel(m_dimensions.get());
    MassStringGrid->setItemDelegate(new DimensionDelegate(MassStringGrid));
    MassStringGrid->setTabKeyNavigation(true);
    MassStringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets a number be typed straight over the current cell, without opening it
    // first.
    MassStringGrid->setEditTriggers(QAbstractItemView::DoubleClicked
                                    | QAbstractItemView::EditKeyPressed
                                    | QAbstractItemView::AnyKeyPressed);
    MassStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    AufmassEinfuegenAction->setShortcut(QKeySequence::Paste);
    // The shortcut works only while the grid itself has the focus. In the article number or in an
    // open cell, Ctrl+V remains the ordinary pasting of text.
    AufmassEinfuegenAction->setShortcutContext(Qt::WidgetShortcut);
    MassStringGrid->addAction(AufmassEinfuegenAction);
    MassStringGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    AufmassHinweise->setReadOnly(true);
    // About five lines of text; longer notes scroll, so a long list of refused lines cannot
    // squeeze the grid out of the dialog.
    AufmassHinweise->setMaximumHeight(AufmassHinweise->fontMetrics().lineSpacing() * 5);
    AufmassHinweise->hide();
    // Needed to catch Return before the line edit handles it; see eventFilter().
    ArtikelnummerEdit->installEventFilter(this);
    Label1->setBuddy(ArtikelnummerEdit);
    MassStringGrid->setAccessibleName(QStringLiteral("Maße"));
    AufmassHinweise->setAccessibleName(QStringLiteral("Nicht übernommen"));

    auto *article = new QHBoxLayout;
    article->addWidget(Label1);
    article->addWidget(ArtikelnummerEdit, 1);
    article->addWidget(ArtikelButton);
    article->addWidget(KonfigButton);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addStretch();
    buttons->addWidget(AbbrechenButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(article);
    layout->addWidget(MassStringGrid, 1);
    layout->addWidget(AufmassHinweise);
    layout->addLayout(buttons);
    resize(480, 360);

    // Emitted when the field loses the focus; Return would emit it too, but the event filter
    // consumes that key.
    connect(ArtikelnummerEdit, &QLineEdit::editingFinished, this,
            [this] { m_runner->run([this] { articleNumberLeft(); }); });
    connect(ArtikelButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { chooseInBrowser(); }); });
    connect(KonfigButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { m_entry.configure(); }); });
    connect(OKButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { insertAndClose(); }); });
    // Cancelling takes nothing back: lines that an earlier, interrupted "&OK" inserted stay in and
    // are counted in the result of run().
    connect(AbbrechenButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(AufmassEinfuegenAction, &QAction::triggered, this,
            [this] { m_runner->run([this] { pasteSheet(); }); });
}

TProjekteEditFormPositionenMulti::~TProjekteEditFormPositionenMulti() = default;

// Positions and editing are kept as plain pointers for the commands that run inside exec(), so
// both must outlive the call. The result counts inserted lines however the dialog was closed;
// above 0 does not mean it was accepted.
int TProjekteEditFormPositionenMulti::run(PositionGrid &positions, int row,
                                          PositionEditing &editing)
{
    m_positions = &positions;
    m_editing = &editing;
    m_row = row;
    m_inserted = 0;
    startEntry();
    exec();
    return m_inserted;
}

// The dialog is used again for each run, so article, lines and notes of the last one must go.
void TProjekteEditFormPositionenMulti::startEntry()
{
    m_entry.start();
    ArtikelnummerEdit->clear();
    m_dimensions->refill(kLines + 1, 1, [this] {
        for (int column = 0; column < kHeaders.size(); ++column)
            m_dimensions->setCell(column, 0, kHeaders[column]);
    });
    MassStringGrid->setCurrentIndex(m_dimensions->index(0, 0));
    // Which columns apply is known only once there is an article, so nothing can be entered
    // before. articleChosen() enables the grid.
    MassStringGrid->setEnabled(false);
    AufmassHinweise->clear();
    AufmassHinweise->hide();
    ArtikelnummerEdit->setFocus();
}

// Return in the article number opens the browser with what was typed instead of looking the number
// up. Consuming the key keeps the line edit from also reporting that editing is finished.
bool TProjekteEditFormPositionenMulti::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ArtikelnummerEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_runner->run([this] { chooseInBrowser(); });
            return true; // the key is consumed
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The tests run from left to right, so lookUp() is called only for a number that is not blank and
// while no article is chosen. After that, another article comes by way of the browser.
void TProjekteEditFormPositionenMulti::articleNumberLeft()
{
    // The edit also loses the focus when the browser opens for "..." or Return.
    if (!m_choosingInBrowser && !m_entry.articleChosen()
        && !ArtikelnummerEdit->text().trimmed().isEmpty()
        && m_entry.lookUp(ArtikelnummerEdit->text()))
        articleChosen();
}

// A cancelled choice changes nothing, so an earlier article and its lines stay. The flag is set
// for the whole call and falls back on each way out.
void TProjekteEditFormPositionenMulti::chooseInBrowser()
{
    const QScopedValueRollback choosing(m_choosingInBrowser, true);
    if (!m_entry.chooseInBrowser(ArtikelnummerEdit->text()))
        return;
    // Only an article that arrived replaces the typed number; otherwise the field keeps what the
    // dealer wrote.
    if (m_entry.articleArrived())
        ArtikelnummerEdit->setText(m_entry.ArticleNumber);
    articleChosen();
}

// The grid is enabled before it gets the focus, because a disabled widget cannot take it.
void TProjekteEditFormPositionenMulti::articleChosen()
{
    MassStringGrid->setEnabled(true);
    showDimensionColumns();
    MassStringGrid->setFocus();
}

// With 2 dimension columns, columns 0 and 1 show and column 2 is hidden; with 3 all show. Each
// column is set both ways, so a change of article brings hidden ones back.
void TProjekteEditFormPositionenMulti::showDimensionColumns()
{
    for (int column = 0; column < kHeaders.size(); ++column)
        MassStringGrid->setColumnHidden(column, column >= m_entry.dimensionColumns());
}

int TProjekteEditFormPositionenMulti::linesThatFit(int count, int row) const
{
    int positions = 0;
    for (int position = 1; position <= PositionGrid::kMaxPositions; ++position)
        positions += m_positions && m_positions->isPosition(position) ? 1 : 0;
    QList<bool> filled;
    for (int line = 1; line <= kLines; ++line)
        filled.append(!m_dimensions->cell(0, line).trimmed().isEmpty());
    return MeasurementSheet::room(count, row, filled, positions, PositionGrid::kMaxPositions);
}

void TProjekteEditFormPositionenMulti::pasteSheet()
{
    if (!MassStringGrid->isEnabled())
        return; // no article yet: the columns are not known
    // A cell left open would write its old text over the pasted value when it closes later.
    commitOpenCellEditor(*MassStringGrid);
    const int columns = m_entry.dimensionColumns();
    const MeasurementSheet sheet
        = MeasurementSheet::read(QGuiApplication::clipboard()->text(), columns);
    // Pasting starts at the current row. With no current cell the row is -1, and row 0 holds the
    // headings; both become 1.
    const int row = std::max(1, MassStringGrid->currentIndex().row());
    const int room = linesThatFit(int(sheet.lines.size()), row);
    QList<MeasurementSheet::Refused> notEntered = sheet.refused;
    // The loop goes on past the room so that each line left out is listed. With row 3, room 2 and
    // four lines, the first two go to rows 3 and 4, and the other two are noted with the reason.
    for (qsizetype i = 0; i < sheet.lines.size(); ++i) {
        if (i >= room) {
            // The line number is that of the pasted text, not of the grid. The reason depends on
            // which limit was hit: starting at row kLines, the second line would need row kLines +
            // 1, so the dialog is full; within kLines it is the project's limit.
            notEntered.append(
                { sheet.sourceLines[i],
                  QStringLiteral("kein Platz mehr (%1)")
                      .arg(row + i > kLines
                               ? QStringLiteral("die Multi-Eingabe hat %1 Zeilen").arg(kLines)
                               : QStringLiteral("ein Projekt hat höchstens %1 Positionen")
                                     .arg(PositionGrid::kMaxPositions)) });
            continue;
        }
        for (int column = 0; column < columns; ++column)
            m_dimensions->setCell(column, row + int(i), sheet.lines[i][column]);
    }
    // Lines refused in reading and lines without room are joined in the order of the pasted text.
    // Being stable, the sort keeps several reasons for one line in the order they were found.
    std::stable_sort(notEntered.begin(), notEntered.end(),
                     [](const auto &a, const auto &b) { return a.line < b.line; });
    QStringList listed;
    for (const MeasurementSheet::Refused &refused : notEntered)
        listed.append(QStringLiteral("Zeile %1: %2").arg(refused.line).arg(refused.reason));
    QString notes;
    if (!sheet.columnOrder.isEmpty())
        notes = QStringLiteral("Gelesen als: %1").arg(sheet.columnOrder);
    if (!listed.isEmpty())
        notes += QStringLiteral("\nNicht eingefügt:\n") + listed.join(u'\n');
    // Without a column order the notes begin with a line break, which trimming removes. Each paste
    // replaces the notes of the one before, and the box disappears when there is nothing to tell.
    AufmassHinweise->setPlainText(notes.trimmed());
    AufmassHinweise->setVisible(!notes.isEmpty());
}

void TProjekteEditFormPositionenMulti::insertAndClose()
{
    // Otherwise the value in a cell still open would be missing from the lines read next.
    commitOpenCellEditor(*MassStringGrid);
    QList<MultiEntry::Line> lines;
    // Blank lines are taken along on purpose: index 0 in the list must be grid row 1, as the
    // callback below finds the row to clear from the index. Leaving blanks out here would clear
    // the wrong rows.
    for (int row = 1; row <= kLines; ++row)
        lines.append(
            { m_dimensions->cell(0, row), m_dimensions->cell(1, row), m_dimensions->cell(2, row) });
    if (!m_entry.readyToInsert())
        return; // the dealer was told why; he may choose another article
    // A line that is in is taken off the grid at once: should the portal fail part-way, "&OK"
    // again inserts only the lines that are not in yet, below those that are.
    m_entry.insert(*m_positions, m_row + m_inserted, lines, *m_editing, [this](qsizetype line) {
        // Counted line by line, so the number is right even after a failure. With m_row 5 and
        // three lines in before it, the next "&OK" starts at 8. The start is worked out before the
        // call, so counting here does not shift it while the lines go in.
        ++m_inserted;
        for (int column = 0; column < m_dimensions->gridColumnCount(); ++column)
            m_dimensions->setCell(column, int(line) + 1, QString());
    });
    // Reached only when insert() returns normally; an exception passes it by, and the dialog stays
    // open with the remaining lines.
    accept();
}
