/*
 * Definitions given as text become a PropertySheet, the sheet fills the dialog's controls, and
 * what is chosen there comes back through the sheet as stored text. The first test fills the
 * dialog directly with showChoices and looks at the controls; the second calls
 * askPositionProperties, which returns only after a button is pressed, so the press has to be
 * arranged beforehand with whenShown.
 */
#include "core/articles/PropertyValues.h"
#include "gui/articles/SimpleComboBox.h"
#include "gui/articles/TProjekteEditFormPositionenEigenschaften.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// One line for each case: a fixed list, a line without a name, a name with spaces around it, a
// free text with proposals and a kind the dialog has no special control for. Four of the five have
// a name, so control indexes run from 0 to 3 and "Montage" is control 1, not 2.
const QString kDefinitions = QStringLiteral("1,Farbe,\"FESTE LISTE\",weiß;grau;braun\n"
                                            "2,,TEXT,x\n"
                                            "3,\" Montage \",LISTE,innen;außen\n"
                                            "4,Bemerkung,TEXT,kurz;lang\n"
                                            "5,Sonder,ANDERS,a;b\n");

// Does what the dealer does once the dialog is up, then presses the button.
void whenShown(QDialog &dialog, std::function<void()> action, QPushButton *button)
{
    // The call that shows the dialog blocks, so the timer fires inside its event loop and tries
    // again every 20 ms until the dialog is visible. Action and button are captured by value
    // because this function has returned by then.
    auto *timer = new QTimer(&dialog);
    QObject::connect(timer, &QTimer::timeout, &dialog, [&dialog, timer, action, button] {
        if (!dialog.isVisible())
            return;
        // Stopped before the action, so that a further tick cannot run it a second time.
        timer->stop();
        action();
        button->click();
    });
    timer->start(20);
}

TEST(PropertiesDialogTest, ShowsEachKindAndKeepsAStoredValueTheListNoLongerOffers)
{
    PropertySheet sheet(PropertyDefinitions::fromDecoded(kDefinitions));
    sheet.apply(PropertyValues::parse(QStringLiteral("farbe\tanthrazit\r\n")));
    TProjekteEditFormPositionenEigenschaften dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Artikeleigenschaften"));
    EXPECT_EQ(dialog.OKButton->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog.AbbrechenButton->text(), QStringLiteral("&Abbrechnen"));
    dialog.showChoices(sheet);

    ASSERT_EQ(dialog.controlCount(), 4); // the unnamed line gets none and shifts nothing
    const auto list = [&](int i) { return qobject_cast<QComboBox *>(dialog.control(i)); };
    ASSERT_TRUE(list(0) && list(1) && list(3));
    EXPECT_FALSE(list(0)->isEditable());
    EXPECT_EQ(list(0)->currentText(), QStringLiteral("anthrazit"));
    // The three defined colours and the stored "anthrazit", which is added so that opening the
    // dialog does not lose it.
    EXPECT_EQ(list(0)->count(), 4);
    EXPECT_TRUE(list(1)->isEditable());
    EXPECT_EQ(list(1)->currentText(), QStringLiteral("innen"));
    EXPECT_EQ(dialog.findChildren<QLabel *>().value(1)->text(), QStringLiteral("Montage"));
    // A text offers its values in a list that is always visible; a click takes one.
    auto *text = qobject_cast<SimpleComboBox *>(dialog.control(2));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("kurz"));
    ASSERT_EQ(text->list()->count(), 2);
    // isHidden() reports only an explicit hide, so the check does not depend on the dialog being
    // on screen.
    EXPECT_FALSE(text->list()->isHidden());
    EXPECT_EQ(text->list()->currentRow(), 0);
    // An item view takes mouse events on its viewport, and visualItemRect is in the viewport's
    // coordinates.
    QTest::mouseClick(text->list()->viewport(), Qt::LeftButton, {},
                      text->list()->visualItemRect(text->list()->item(1)).center());
    EXPECT_EQ(dialog.controlText(2), QStringLiteral("lang"));
    text->lineEdit()->clear();
    QTest::keyClicks(text->lineEdit(), QStringLiteral("ku"));
    // Row 1 was current after the click; typing the beginning of "kurz" moves the list back to row
    // 0.
    EXPECT_EQ(text->list()->currentRow(), 0);
    EXPECT_TRUE(list(3)->isEditable());
    EXPECT_EQ(list(3)->currentText(), QString());

    // The next article's properties replace these.
    dialog.showChoices(PropertySheet(PropertyDefinitions::fromDecoded(QStringLiteral("1,A,TEXT"))));
    EXPECT_EQ(dialog.controlCount(), 1);

    // No more than a hundred are shown; the dialog says how many there are.
    QString many;
    // arg() replaces both %1, so n = 7 gives "7,E7,LISTE,a;b".
    for (int n = 1; n <= 105; ++n)
        many += QStringLiteral("%1,E%1,LISTE,a;b\n").arg(n);
    dialog.showChoices(PropertySheet(PropertyDefinitions::fromDecoded(many)));
    EXPECT_EQ(dialog.controlCount(), 100);
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
        return label->text()
            == QStringLiteral("Der Artikel hat 105 Eigenschaften; gezeigt werden die ersten 100, "
                              "die übrigen behalten ihren Wert.");
    }));
}

TEST(PropertiesDialogTest, OkConfirmsWhatTheDealerChoseAndAbbrechnenDoesNot)
{
    TProjekteEditFormPositionenEigenschaften dialog;
    PropertyPrompt &prompt = dialog;
    PropertySheet sheet(PropertyDefinitions::fromDecoded(kDefinitions));
    whenShown(
        dialog,
        [&] {
            // Index 2 of weiß, grau, braun is "braun". The controls are looked up only when the
            // action runs, after the sheet has reached the dialog.
            qobject_cast<QComboBox *>(dialog.control(0))->setCurrentIndex(2);
            qobject_cast<QComboBox *>(dialog.control(1))->setEditText(QStringLiteral("Nische"));
        },
        dialog.OKButton);
    EXPECT_TRUE(prompt.askPositionProperties(sheet));
    // Names are written in lower case but keep their spaces, unlike the label. The untouched text
    // keeps its first proposal, and "Sonder" is written although it is empty.
    EXPECT_EQ(PropertyValues::write(sheet.collect()),
              QStringLiteral("farbe\tbraun\r\n montage \tNische\r\nbemerkung\tkurz\r\n"
                             "sonder\t\r\n"));

    whenShown(
        dialog, [] {}, dialog.AbbrechenButton);
    EXPECT_FALSE(prompt.askPositionProperties(sheet));
    EXPECT_EQ(sheet.choices()[0].text, QStringLiteral("braun")); // as the dialog showed it

    TArtikelEditFormEigenschaften articleDialog;
    EXPECT_EQ(articleDialog.OKButton->text(), QStringLiteral("OK"));
    EXPECT_EQ(articleDialog.AbbrechenButton->text(), QStringLiteral("Abbrechnen"));
}

} // namespace
