/*
 * Builds one labelled control for each property choice and hands the texts back on request.
 * showChoices() replaces all rows with those of a sheet, the caller runs the dialog, and
 * readChoices() writes the control texts into a sheet by position. The sheet read into must
 * therefore hold the same choices in the same order as the one shown. The buttons only close the
 * dialog with accept or reject; whether the values are used is up to the caller.
 */
#include "gui/articles/PropertiesDialog.h"

#include "core/articles/PropertyValues.h"
#include "gui/articles/SimpleComboBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// As many entries as a dropped-down list shows at once.
constexpr int kVisibleItems = 15;

QWidget *controlFor(const PropertySheet::Choice &choice, QWidget *parent)
{
    using Kind = PropertyDefinition::Kind;
    const Kind kind = choice.definition.kind();
    // A text gets its own control, handled separately in controlText(); all other kinds share the
    // combo box below.
    if (kind == Kind::Text)
        return new SimpleComboBox(choice.definition.values(), choice.text, parent);
    auto *control = new QComboBox(parent);
    control->setMaxVisibleItems(kVisibleItems);
    control->addItems(choice.definition.values());
    control->setEditable(kind != Kind::FixedList);
    // With the values "A" and "B", the text "B" selects index 1. The text "C" is not found: a
    // fixed list gets it as a third entry, while an editable list shows it in its edit line
    // without a new entry.
    const int offered = control->findText(choice.text, Qt::MatchExactly);
    if (offered >= 0) {
        control->setCurrentIndex(offered);
    } else if (kind == Kind::FixedList && !choice.text.isEmpty()) {
        // A stored value the list no longer offers is kept and shown, at the end of the list,
        // rather than silently replaced by the first value.
        control->addItem(choice.text);
        control->setCurrentIndex(control->count() - 1);
    } else {
        // Clears the preselection of the first item that addItems() made. A fixed list with an
        // empty text thus shows no value and reads back as empty, since setEditText() has no
        // effect on a list that is not editable.
        control->setCurrentIndex(-1);
        control->setEditText(choice.text);
    }
    return control;
}

} // namespace

// The window flags ask for a title bar without a close button, leaving the two buttons as the
// visible ways out. m_rows is created without a parent because the scroll area takes ownership of
// it in setWidget().
PropertiesDialog::PropertiesDialog(const QString &okCaption, const QString &cancelCaption,
                                   Labels labels, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , EigenschaftenScrollBox(new QScrollArea(this))
    , OKButton(new QPushButton(okCaption, this))
    , AbbrechenButton(new QPushButton(cancelCaption, this))
    , m_labels(labels)
    , m_rows(new QWidget)
{
    setWindowTitle(QStringLiteral("Artikeleigenschaften"));
    setModal(true);
    EigenschaftenScrollBox->setWidgetResizable(true);
    EigenschaftenScrollBox->setWidget(m_rows);
    EigenschaftenScrollBox->setMinimumSize(601, 377);
    // showChoices() casts this layout to QFormLayout without a check, so its type must not change
    // on its own.
    auto *rows = new QFormLayout(m_rows);
    rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addStretch();
    buttons->addWidget(AbbrechenButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(EigenschaftenScrollBox, 1);
    layout->addLayout(buttons);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(AbbrechenButton, &QPushButton::clicked, this, &QDialog::reject);
}

void PropertiesDialog::clearProperties()
{
    // Deleting a widget also removes it from its layout. The lists are emptied afterwards, so that
    // control() returns null instead of a dangling pointer.
    qDeleteAll(m_controls);
    qDeleteAll(m_labelWidgets);
    m_controls.clear();
    m_labelWidgets.clear();
}

void PropertiesDialog::showChoices(const PropertySheet &sheet)
{
    clearProperties();
    auto *rows = static_cast<QFormLayout *>(m_rows->layout());
    // At 120 choices, 0 to 99 get a control and the notice below names both numbers.
    for (const PropertySheet::Choice &choice : sheet.choices().mid(0, kMostShown)) {
        const QString name = choice.definition.name();
        auto *label = new QLabel(m_labels == Labels::Trimmed ? name.trimmed() : name, m_rows);
        QWidget *control = controlFor(choice, m_rows);
        label->setBuddy(control);
        rows->addRow(label, control);
        m_labelWidgets.append(label);
        // Appended in the order of the choices, so control i belongs to choice i; readChoices()
        // relies on this.
        m_controls.append(control);
    }
    if (sheet.choices().size() > kMostShown) {
        // The rest keep the values they have, stored or preselected.
        auto *notice = new QLabel(QStringLiteral("Der Artikel hat %1 Eigenschaften; gezeigt "
                                                 "werden die ersten %2, die übrigen behalten "
                                                 "ihren Wert.")
                                      .arg(sheet.choices().size())
                                      .arg(kMostShown),
                                  m_rows);
        notice->setWordWrap(true);
        rows->addRow(notice);
        // Kept with the labels so that clearProperties() removes the notice too. It has no entry
        // in m_controls, which would shift the positions.
        m_labelWidgets.append(notice);
    }
}

void PropertiesDialog::readChoices(PropertySheet &sheet) const
{
    // Both bounds are needed: choices beyond the shown 100 have no control and keep their text,
    // and a sheet shorter than the one shown must not be overrun.
    for (qsizetype i = 0; i < m_controls.size() && i < sheet.choices().size(); ++i)
        sheet.choices()[i].text = controlText(i);
}

QString PropertiesDialog::controlText(qsizetype i) const
{
    // For an index out of range control() returns null, both casts then fail and the result is an
    // empty string.
    if (const auto *list = qobject_cast<const QComboBox *>(control(i)))
        return list->currentText();
    if (const auto *text = qobject_cast<const SimpleComboBox *>(control(i)))
        return text->text();
    return QString();
}

// Property names appear with any surrounding blanks they have, as AsNamed skips the trimming.
TArtikelEditFormEigenschaften::TArtikelEditFormEigenschaften(QWidget *parent)
    : PropertiesDialog(QStringLiteral("OK"), QStringLiteral("Abbrechnen"), Labels::AsNamed, parent)
{
}
