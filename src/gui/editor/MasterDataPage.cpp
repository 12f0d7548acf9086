/*
 * Lays out the header fields and the two addresses of a project and moves them between the widgets
 * and a ProjectHeader. show fills the widgets, readInto copies back only the four values that can
 * change here, and edited reports changes to the clerk, the Komission and the delivery type in
 * between. While show runs, m_showing keeps the text fields from reporting the filling as an edit.
 * Address texts lose their carriage returns on the way in, and the delivery address gets them
 * again on the way out.
 */
#include "gui/editor/MasterDataPage.h"

#include "core/answers/Codes.h"
#include "core/editor/ProjectHeader.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Read-only rather than disabled, so the text can still be selected and copied.
QLineEdit *readOnlyEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

// The scroll bar is shown even for short texts, so the width left for the lines does not change
// with their number.
QPlainTextEdit *addressMemo(QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

} // namespace

// Members are initialized in the order the header declares them, so GroupBox1 and
// RgAnschriftGroupBox must stay declared before the fields that take them as parent. Widgets
// created without a parent get one when they are added to a layout or a tab.
MasterDataPage::MasterDataPage(QWidget *parent)
    : QWidget(parent)
    , GroupBox1(new QGroupBox(QStringLiteral("Allgemeine Daten"), this))
    , DokumentenbezeichnungEdit(readOnlyEdit(GroupBox1))
    , DatumEdit(readOnlyEdit(GroupBox1))
    , AdressenTabbedNotebook(new QTabWidget(this))
    , RgAnschriftGroupBox(new QGroupBox(QStringLiteral("Rechnungsanschrift")))
    , KundenanschriftMemo(addressMemo(RgAnschriftGroupBox))
    , AdressanschriftMemo(addressMemo(this))
    , LsAdresseButton(new QPushButton(QStringLiteral("A"), this))
    , AdressenanschriftLoeschenButton(new QPushButton(QStringLiteral("L"), this))
    , KomissionEdit(new QLineEdit(this))
    , LieferartComboBox(new QComboBox(this))
    , SachbearbeiterEdit(new QLineEdit(this))
    , BearbeiterEdit(readOnlyEdit(this))
{
    auto *number = new QLabel(QStringLiteral("Nummer"), GroupBox1);
    // Bold in the desktop's link colour: blue on a light desktop, light blue on a dark one.
    QFont bold = number->font();
    bold.setBold(true);
    number->setFont(bold);
    number->setForegroundRole(QPalette::Link);
    auto *general = new QHBoxLayout(GroupBox1);
    general->addWidget(number);
    general->addWidget(DokumentenbezeichnungEdit, 1);
    general->addSpacing(16);
    auto *date = new QLabel(QStringLiteral("Datum"), GroupBox1);
    // The captions have no shortcut letter; the buddy links each one to its field for assistive
    // technology.
    number->setBuddy(DokumentenbezeichnungEdit);
    date->setBuddy(DatumEdit);
    general->addWidget(date);
    general->addWidget(DatumEdit);

    auto *invoice = new QVBoxLayout(RgAnschriftGroupBox);
    invoice->addWidget(KundenanschriftMemo);
    auto *deliveryBox = new QGroupBox(QStringLiteral("Lieferanschrift"));
    AdressenanschriftLoeschenButton->setToolTip(QStringLiteral("Löschen"));
    LsAdresseButton->setAccessibleName(QStringLiteral("Lieferanschrift aus den Adressen wählen"));
    AdressenanschriftLoeschenButton->setAccessibleName(QStringLiteral("Lieferanschrift löschen"));
    for (QPushButton *button : { LsAdresseButton, AdressenanschriftLoeschenButton }) {
        // In a dialog, an auto-default button could be triggered by Return pressed in one of the
        // text fields.
        button->setAutoDefault(false);
        // The width follows the font: a letter 9 pixels wide gives a button of 33.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
    }
    auto *deliveryButtons = new QVBoxLayout;
    deliveryButtons->addWidget(LsAdresseButton);
    deliveryButtons->addWidget(AdressenanschriftLoeschenButton);
    deliveryButtons->addStretch();
    auto *delivery = new QHBoxLayout(deliveryBox);
    delivery->addWidget(AdressanschriftMemo, 1);
    delivery->addLayout(deliveryButtons);
    auto *addresses = new QWidget;
    auto *addressRow = new QHBoxLayout(addresses);
    addressRow->addWidget(RgAnschriftGroupBox);
    addressRow->addWidget(deliveryBox);
    AdressenTabbedNotebook->setAccessibleName(QStringLiteral("Anschriften"));
    AdressenTabbedNotebook->addTab(addresses, QStringLiteral("Rechnung/Lieferanschrift"));

    // The header stores the delivery type as an index into this list, so the order of the entries
    // is part of the data.
    LieferartComboBox->addItems(kDeliveryTypes);
    auto *info = new QGroupBox(this);
    auto *infoFields = new QFormLayout(info);
    infoFields->addRow(QStringLiteral("Komission"), KomissionEdit);
    infoFields->addRow(QStringLiteral("Lieferart"), LieferartComboBox);
    auto *clerk = new QGroupBox(this);
    auto *clerkFields = new QFormLayout(clerk);
    clerkFields->addRow(QStringLiteral("Sachb. :"), SachbearbeiterEdit);
    clerkFields->addRow(QStringLiteral("Aktueller Bearbeiter"), BearbeiterEdit);
    BearbeiterEdit->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    auto *lower = new QHBoxLayout;
    lower->addWidget(info, 1);
    lower->addWidget(clerk, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(GroupBox1);
    layout->addWidget(AdressenTabbedNotebook, 1);
    layout->addLayout(lower);

    // textChanged also fires for setText, hence the test of m_showing at the time of the signal.
    // The field name is captured by value, as it must outlive this call.
    const auto reportEdits = [this](QLineEdit *edit, const QString &field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field] {
            if (!m_showing)
                Q_EMIT edited(field);
        });
        edit->installEventFilter(this);
    };
    reportEdits(KomissionEdit, QStringLiteral("Komission"));
    reportEdits(SachbearbeiterEdit, QStringLiteral("Sachbearbeiter"));
    // activated fires only when the user picks an entry, not for setCurrentIndex, so it needs no
    // test of m_showing. Picking the entry already shown is reported too.
    connect(LieferartComboBox, &QComboBox::activated, this,
            [this] { Q_EMIT edited(QStringLiteral("Lieferart")); });
}

bool MasterDataPage::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends this event to the focused widget before it looks for a shortcut. A line edit would
    // accept it for its own undo, and the key would then never reach the window.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Y is tested on its own because the platform's standard redo key may be another one,
        // such as Ctrl+Shift+Z.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)
            || key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
            return true; // not taken by the field, so the window's shortcut runs
    }
    return QWidget::eventFilter(watched, event);
}

void MasterDataPage::show(const ProjectHeader &header)
{
    // The rollback puts the earlier value back on every return. Without the flag, filling
    // Komission and Sachbearbeiter would emit edited for a project that was only opened.
    const QScopedValueRollback showing(m_showing, true);
    RgAnschriftGroupBox->setTitle(QStringLiteral("Rechnungsanschrift"));
    DokumentenbezeichnungEdit->setText(header.Dokumentenbezeichnung);
    DatumEdit->setText(header.Datum);
    KomissionEdit->setText(header.Komission);
    SachbearbeiterEdit->setText(header.Sachbearbeiter);
    // An index outside the list leaves the box with no entry selected.
    LieferartComboBox->setCurrentIndex(header.Lieferart);
    BearbeiterEdit->setText(header.Bearbeiter);
    showDeliveryAddress(header.Adressanschrift);
    KundenanschriftMemo->setPlainText(QString(header.Kundenanschrift).replace(u'\r', QString()));
    AdressenTabbedNotebook->setCurrentIndex(0);
}

// The memo is not connected to edited, so whoever sets a new address here has to record the change
// itself.
void MasterDataPage::showDeliveryAddress(const QString &text)
{
    AdressanschriftMemo->setPlainText(QString(text).replace(u'\r', QString()));
}

// Fields of the header that are not assigned here keep their values, so pass the header that was
// shown, not a fresh one.
void MasterDataPage::readInto(ProjectHeader &header) const
{
    header.Komission = KomissionEdit->text();
    header.Sachbearbeiter = SachbearbeiterEdit->text();
    // With nothing selected the index is -1, which is stored as 0, the first delivery type.
    header.Lieferart = qMax(0, LieferartComboBox->currentIndex());
    // "A\nB" becomes "A\r\nB". No carriage return is doubled, since they were removed when the
    // text was shown; a text that came with bare line feeds returns with both characters.
    header.Adressanschrift
        = AdressanschriftMemo->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

// The remaining fields are read-only at all times and need no switching.
void MasterDataPage::setEditable(bool editable)
{
    for (QWidget *control :
         std::initializer_list<QWidget *> { KomissionEdit, SachbearbeiterEdit, LieferartComboBox,
                                            AdressenanschriftLoeschenButton, LsAdresseButton })
        control->setEnabled(editable);
}
