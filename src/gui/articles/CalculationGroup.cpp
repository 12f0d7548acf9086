/*
 * Takes quantity and dimensions as typed, has the price calculated and shows the answer. The owner
 * sets the article with its property definitions and the price type, then calls calculate(), which
 * asks for the properties in the shared dialog if there are any and passes everything on to
 * PriceCalculation. Setting another article does not empty the result fields; clearResults() is a
 * separate step. Button5 is only created here, so a click calculates nothing until the owner
 * connects it.
 */
#include "gui/articles/CalculationGroup.h"

#include "core/articles/PriceCalculation.h"
#include "core/articles/PropertyValues.h"
#include "gui/articles/PropertiesDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// A line the user can select and copy from but not change, aligned right so that the prices line
// up.
QLineEdit *resultEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

} // namespace

CalculationGroup::CalculationGroup(PriceCalculation &calculation,
                                   TArtikelEditFormEigenschaften &properties, QWidget *parent)
    : QGroupBox(QStringLiteral("Kalkulation"), parent)
    , AnzahlEdit(new QLineEdit(QStringLiteral("1"), this))
    , BreiteEdit(new QLineEdit(QStringLiteral("100"), this))
    , HoeheEdit(new QLineEdit(QStringLiteral("100"), this))
    , Button5(new QPushButton(QStringLiteral("Preis berechnen"), this))
    , PreisVKEinheitEdit(resultEdit(this))
    , PreisVKStueckEdit(resultEdit(this))
    , PreisVKNettoEdit(resultEdit(this))
    , ErgebnisMemo(new QPlainTextEdit(this))
    , m_calculation(calculation)
    , m_properties(properties)
{
    ErgebnisMemo->setReadOnly(true);
    ErgebnisMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Keeps Enter in one of the edits of a surrounding dialog from pressing this button.
    Button5->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    // Columns 0 to 2 hold caption, input and unit. Without a unit, as for the quantity, column 2
    // stays empty in that row.
    const auto addRow
        = [&](int row, const QString &caption, QLineEdit *edit, const QString &unit = {}) {
              auto *label = new QLabel(caption, this);
              label->setBuddy(edit);
              grid->addWidget(label, row, 0);
              grid->addWidget(edit, row, 1);
              if (!unit.isEmpty())
                  grid->addWidget(new QLabel(unit, this), row, 2);
          };
    addRow(0, QStringLiteral("Anzahl"), AnzahlEdit);
    addRow(1, QStringLiteral("Länge/Breite"), BreiteEdit, QStringLiteral("cm"));
    addRow(2, QStringLiteral("Höhe"), HoeheEdit, QStringLiteral("cm"));
    grid->addWidget(Button5, 3, 1);
    // The results use columns 3 and 4 of the same rows, beside the inputs.
    const auto addResult = [&](int row, const QString &caption, QLineEdit *edit) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 3);
        grid->addWidget(edit, row, 4);
    };
    addResult(0, QStringLiteral("Preis EK / Einheit"), PreisVKEinheitEdit);
    addResult(1, QStringLiteral("Preis EK / Stk"), PreisVKStueckEdit);
    addResult(2, QStringLiteral("Preis EK Netto"), PreisVKNettoEdit);
    // Starts at row 0 in column 5 and spans four rows and one column, so it is as high as the
    // three inputs and the button together. Column 5 alone has a stretch factor and takes the
    // spare width.
    grid->addWidget(ErgebnisMemo, 0, 5, 4, 1);
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(5, 1);
    grid->setColumnMinimumWidth(3, 16);
}

void CalculationGroup::setArticle(qlonglong articleId, const PropertyDefinitions &definitions)
{
    m_articleId = articleId;
    // Kept as the group's own value, so each calculate() can build a fresh sheet from it.
    m_definitions = definitions;
}

void CalculationGroup::setPriceType(const QString &preisart)
{
    // Only the enabled state changes, never the text. With type "1" a width of "100" stays in its
    // disabled edit, and calculate() still passes it on.
    if (preisart == QStringLiteral("1")) {
        BreiteEdit->setEnabled(false);
        HoeheEdit->setEnabled(false);
    } else if (preisart == QStringLiteral("2")) {
        BreiteEdit->setEnabled(true);
        HoeheEdit->setEnabled(false);
    } else if (preisart == QStringLiteral("3") || preisart == QStringLiteral("4")) {
        BreiteEdit->setEnabled(true);
        HoeheEdit->setEnabled(true);
    }
}

void CalculationGroup::clearResults()
{
    // Only results are emptied; quantity and dimensions stay as typed for the next calculation.
    PreisVKEinheitEdit->clear();
    PreisVKStueckEdit->clear();
    PreisVKNettoEdit->clear();
    ErgebnisMemo->clear();
}

void CalculationGroup::calculate()
{
    // Every calculation asks again, each list at its first value: the price depends on the
    // choice, and an earlier one is not assumed.
    PropertySheet sheet(m_definitions);
    // An article without properties skips the dialog, and collect() then works on a sheet built
    // from empty definitions.
    if (!m_definitions.isEmpty()) {
        // The order matters: showChoices() builds the controls from the sheet, exec() blocks until
        // the dialog closes, and readChoices() copies the final texts back before they are
        // collected.
        m_properties.showChoices(sheet);
        m_properties.exec(); // either button: the values shown are used
        m_properties.readChoices(sheet);
    }
    // The texts go on exactly as typed; nothing here checks that they are numbers. If the request
    // throws, the fields below are not touched.
    const PriceAnswer answer = m_calculation.calculate(
        m_articleId, { AnzahlEdit->text(), BreiteEdit->text(), HoeheEdit->text() },
        sheet.collect());
    // Shown first for either outcome: if the answer is not ok, this text stays in view, otherwise
    // the description replaces it.
    ErgebnisMemo->setPlainText(answer.answerText);
    if (!answer.ok)
        return;
    ErgebnisMemo->setPlainText(answer.beschreibung);
    PreisVKStueckEdit->setText(answer.preisVKStueck);
    PreisVKNettoEdit->setText(answer.preisVKNetto);
    PreisVKEinheitEdit->setText(answer.preisVKEinheit);
}
