/*
 * Exercises the portal over HTTP as a signed-in dealer: access control, served files, article
 * search, directory navigation, article data and favourites. Requests go out through a
 * PortalSession. Answers are parsed into a header plus records, and the small helpers at the top
 * pull counts, columns and error texts out of them. Every session is opened on sharedPortal(), so
 * a test that changes data undoes it before it ends. Expected counts and texts come from the demo
 * catalogue and must be adjusted together with it.
 */
#include "DemoCatalogue.h"
#include "PortalSession.h"
#include "core/answers/Errors.h"

#include <gtest/gtest.h>

namespace {

const QString kArtikel = QStringLiteral("/programm/funktionen_xml/artikel/");

// Reads the number of matches from the header, which does not depend on the window given in
// "limit". The number of records delivered has to be taken from recordCount() instead.
int filteredCount(const Answer &answer)
{
    return answer.header().integerField(QStringLiteral("DatensaetzeGefiltert"));
}

QStringList column(const Answer &answer, const QString &field)
{
    // Data records start at index 1, because recordCount() also counts the one before them: a
    // window of nine articles gives 10. An answer without data rows yields an empty list, so a
    // caller that uses first() relies on at least one match.
    QStringList values;
    for (int i = 1; i < answer.recordCount(); ++i)
        values.append(answer.record(i).field(field));
    return values;
}

// GoogleTest builds a new fixture for each test, so the session is new each time although the
// portal behind it may carry over what an earlier test stored.
class PortalTest : public ::testing::Test
{
protected:
    PortalSession dealer { sharedPortal(), kDealer1, kPassword1 };

    Answer articles(const FormFields &fields)
    {
        // Sends just the fields given and adds no defaults. An empty set therefore asks for the
        // unfiltered list, and a test that needs a window or an order has to pass it.
        return dealer.postAnswer(kArtikel + QStringLiteral("artikel_anzeigen.php"), fields);
    }
    QString fehlermeldung(const QString &answer) const
    {
        // Takes the raw text from post(), because the refusal itself is what the caller wants to
        // compare. The flag is checked with EXPECT, since the ASSERT macros cannot be used in a
        // function that returns a value; the message is still returned after a mismatch.
        const Answer parsed(answer, QStringLiteral("Antwort"));
        EXPECT_EQ(parsed.header().integerField(QStringLiteral("Fehler")), 1)
            << answer.toStdString();
        return parsed.header().field(QStringLiteral("Fehlermeldung"));
    }
};

TEST_F(PortalTest, AuthenticationIsCheckedOnEveryPath)
{
    // The valid login goes first. It shows that this address answers at all, so that the refusals
    // of the same address below can be put down to the credentials.
    EXPECT_EQ(dealer.modul().MainClient().getText(
                  dealer.url(QStringLiteral("/programm/funktionen_html/test_zugriff.php"))),
              QStringLiteral("OK"));

    PortalSession wrong(sharedPortal(), kDealer1, QStringLiteral("falsch"));
    PortalSession unknown(sharedPortal(), QStringLiteral("K99999"), kPassword1);
    PortalSession anonymous(sharedPortal(), QString(), QString()); // sends no credentials
    for (PortalSession *session : { &wrong, &unknown, &anonymous }) {
        for (const char *path :
             { "/programm/funktionen_html/test_zugriff.php", "update/tellaro.ini",
               "/update/kataloge/ROLLTEC-katalog1.pdf", "/anlagen/produktbilder/rohrmotor.jpg" }) {
            // singleGet() hands back the failed attempt with its error text, where post() reports
            // the wrong login further down by throwing. Three sessions times four paths make
            // twelve refusals, enough to reach the limit on failed logins on the way.
            const HttpAttempt attempt = session->singleGet(QString::fromLatin1(path));
            EXPECT_FALSE(attempt.succeeded()) << path;
            // Refused as a wrong login, or, after three of them from here, as too many.
            EXPECT_TRUE(attempt.errorText.contains(QStringLiteral("401"))
                        || attempt.errorText.contains(QStringLiteral("429")))
                << attempt.errorText.toStdString();
        }
    }
    EXPECT_THROW(wrong.post(kArtikel + QStringLiteral("artikel_anzeigen.php"), {}),
                 ActionCancelled);
}

TEST_F(PortalTest, VersionFileDocumentsAndPicturesAreServed)
{
    // The expected pieces contain their line ends, so they match only if the lines stand directly
    // below each other and are separated by CR LF.
    const QString versionFile = dealer.get(QStringLiteral("update/tellaro.ini"));
    EXPECT_TRUE(versionFile.contains(
        QStringLiteral("[BUECHER]\r\nBUCH1=_ROLLTEC\r\nBUCH1TITEL=Rolltec Rollladensysteme")));
    EXPECT_TRUE(versionFile.contains(QStringLiteral(
        "[PROSPEKT_NETZFLEX4]\r\nVERSION=1\r\nURL=update/prospekte/NETZFLEX-prospekt4.pdf")));

    const QByteArray pdf = dealer.modul().MainClient().getBytes(
        dealer.url(QStringLiteral("update/kataloge/SOLARIS-katalog2.pdf")));
    // Checking the leading signature proves that the document itself arrived and not an error page
    // delivered with a success status. JPEG data is recognised below in the same way by its first
    // two bytes, FF D8.
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    const QByteArray cover = dealer.modul().MainClient().getBytes(
        dealer.url(QStringLiteral("update/kataloge/SOLARIS-katalog2.jpg")));
    EXPECT_TRUE(cover.startsWith("\xFF\xD8"));

    const Answer pictures
        = dealer.postAnswer(kArtikel + QStringLiteral("artikel_bilder_anzeigen.php"),
                            { { QStringLiteral("id"), QStringLiteral("1") },
                              { QStringLiteral("benutzer"), kDealer1 } });
    // Has to be an ASSERT: record(1) is read next, and at least one picture is needed beside the
    // header.
    ASSERT_GE(pictures.recordCount(), 2);
    // Stored files are addressed as ID, underscore, original file name. For the preview,
    // "_thumb.jpg" is put behind that whole name, whatever ending it already has.
    const QString name = pictures.record(1).field(QStringLiteral("ID")) + u'_'
        + pictures.record(1).field(QStringLiteral("OriginalDateiname"));
    EXPECT_EQ(pictures.record(1).field(QStringLiteral("Vorschau")), QStringLiteral("1"));
    const QByteArray thumb = dealer.modul().MainClient().getBytes(dealer.url(
        QStringLiteral("/anlagen/produktbilder/") + name + QStringLiteral("_thumb.jpg")));
    EXPECT_TRUE(thumb.startsWith("\xFF\xD8"));

    const Answer attachments
        = dealer.postAnswer(kArtikel + QStringLiteral("artikel_anlagen_anzeigen.php"),
                            { { QStringLiteral("id"), QStringLiteral("1") } });
    // Two attachments are needed, since the second one is the file with the blank.
    ASSERT_GE(attachments.recordCount(), 3);
    // "Montageanleitung" has a blank in its file name; the client sends it percent-encoded.
    const QString manual = attachments.record(2).field(QStringLiteral("ID")) + u'_'
        + attachments.record(2).field(QStringLiteral("OriginalDateiname"));
    // Guards the test data. Without a blank in the name, the request below would pass without
    // exercising any encoding.
    EXPECT_TRUE(manual.contains(u' '));
    // QUrl parses tolerantly by default and accepts the raw blank; toString() with FullyEncoded
    // then writes it as %20.
    const QUrl url(dealer.url(QStringLiteral("/anlagen/artikel/")) + manual);
    EXPECT_TRUE(
        dealer.modul().MainClient().getBytes(url.toString(QUrl::FullyEncoded)).startsWith("%PDF"));

    for (const char *escape :
         { "/update/%2E%2E/portal.db", "/anlagen/..%2Fportal.db",
           "/update/kataloge/%5C..%5Cportal.db", "/anlagen/produktbilder/fehlt.jpg" }) {
        // %2E is a dot, %2F a slash and %5C a backslash, so the first three paths climb out of the
        // served folders once decoded, while the last simply names no file. The body is checked as
        // well as the status, because an SQLite database begins with the text "SQLite format 3".
        const HttpAttempt attempt = dealer.singleGet(QString::fromLatin1(escape));
        EXPECT_FALSE(attempt.succeeded()) << escape;
        EXPECT_FALSE(attempt.body.contains("SQLite")) << escape;
    }
}

TEST_F(PortalTest, SearchUsesPercentAsTheOnlyWildcardAndIgnoresCase)
{
    // The field name is a parameter so that the same request can search the number, the
    // description or both. The window of 100 is wider than the matches expected here, and the
    // ascending order makes the first row predictable.
    const auto search = [&](const char *field, const QString &term) {
        return articles({ { QStringLiteral("benutzer"), kDealer1 },
                          { QStringLiteral("feld"), QString::fromLatin1(field) },
                          { QStringLiteral("begriff"), term },
                          { QStringLiteral("limit"), QStringLiteral("0,100") },
                          { QStringLiteral("order1"), QStringLiteral("Artikelnummer") },
                          { QStringLiteral("order2"), QStringLiteral("ASC") } });
    };
    // The term is in lower case and the numbers are in capitals, so the 14 matches depend on case
    // being ignored.
    const Answer motors = search("Artikelnummer", QStringLiteral("rm-60%"));
    EXPECT_EQ(filteredCount(motors), 14);
    EXPECT_EQ(column(motors, QStringLiteral("Artikelnummer")).first(),
              QStringLiteral("RM-60-06-F"));
    // As a wildcard of SQL LIKE, the underscore would stand for the hyphen and find at least the
    // same 14 articles again.
    EXPECT_EQ(filteredCount(search("Artikelnummer", QStringLiteral("RM_60%"))),
              0); // "_" is no wildcard
    EXPECT_EQ(filteredCount(search("Artikelnummer", QStringLiteral("RM-60-10-F"))),
              1); // no implicit wildcards
    // The term has an umlaut in capitals, so matching a description in ordinary spelling takes
    // case folding beyond the ASCII letters.
    EXPECT_EQ(filteredCount(search("Beschreibung", QStringLiteral("%FÜHRUNGSSCHIENE%"))), 12);
    // Searching both fields finds as many articles as the description alone, so no article may
    // have "funk" in its number only.
    EXPECT_EQ(filteredCount(search("Artikelnummer/Beschreibung", QStringLiteral("%funk%"))),
              filteredCount(search("Beschreibung", QStringLiteral("%funk%"))));
    // The quotes must be treated as part of the search text. Spliced into a statement they would
    // end the string and make the condition true for every row.
    EXPECT_EQ(filteredCount(search("Artikelnummer", QStringLiteral("x' OR '1'='1"))), 0);

    // Paging: the count covers all matches, the records only the window asked for.
    const Answer page = articles({ { QStringLiteral("feld"), QStringLiteral("Artikelnummer") },
                                   { QStringLiteral("begriff"), QStringLiteral("RM%") },
                                   { QStringLiteral("limit"), QStringLiteral("25,10") } });
    EXPECT_EQ(filteredCount(page), 34);
    // The window starts at offset 25 and asks for 10 rows, but of 34 matches only 34 - 25 = 9 are
    // left. The 1 is the header record.
    EXPECT_EQ(page.recordCount(), 1 + 9);
}

TEST_F(PortalTest, DirectoryNavigationAndBothFilterForms)
{
    // List id 0 asks for the top level. get() returns plain text, so the answer is parsed here.
    const Answer top = Answer(
        dealer.get(kArtikel
                   + QStringLiteral("artikel_verzeichnis_anzeigen.php?neueoberlistenid=0")),
        QStringLiteral("Verzeichnis"));
    const QStringList names = column(top, QStringLiteral("Verzeichnis"));
    // Three fixed entries in brackets come first, followed by the real top-level lists. The test
    // on the tree counts five of those, which gives the minimum of 3 + 5 = 8.
    ASSERT_GE(names.size(), 8);
    EXPECT_EQ(
        names.mid(0, 4),
        (QStringList { QStringLiteral("[HAUPTVERZEICHNIS]"), QStringLiteral("[ALLE ANZEIGEN]"),
                       QStringLiteral("[FAVORITEN]"), QStringLiteral("Rollläden") }));

    // Down to "Antriebe und Steuerungen" > "Rohrmotoren" > "Funkmotoren".
    const auto childList = [&](const QString &listId) {
        return Answer(
            dealer.get(kArtikel
                       + QStringLiteral("artikel_verzeichnis_anzeigen.php?neueoberlistenid=")
                       + listId),
            QStringLiteral("Verzeichnis"));
    };
    // Returns the id of the first entry with that name, or an empty string if there is none. Ids
    // change with the catalogue data, so the tests look them up by name and never write them down.
    const auto find = [](const Answer &list, const QString &name) {
        for (int i = 1; i < list.recordCount(); ++i) {
            if (list.record(i).field(QStringLiteral("Verzeichnis")) == name)
                return list.record(i).field(QStringLiteral("ListenID"));
        }
        return QString();
    };
    const QString drives = find(top, QStringLiteral("Antriebe und Steuerungen"));
    const Answer driveList = childList(drives);
    // Below the top level, the first record leads back up. Its OberlistenID is 0 here because the
    // parent of this list is the top level itself.
    EXPECT_EQ(driveList.record(1).field(QStringLiteral("Verzeichnis")), QStringLiteral(".."));
    EXPECT_EQ(driveList.record(1).field(QStringLiteral("OberlistenID")), QStringLiteral("0"));
    const QString motorsList = find(driveList, QStringLiteral("Rohrmotoren"));
    const QString radio = find(childList(motorsList), QStringLiteral("Funkmotoren"));
    // The id goes into both the search term and the filter below, and an empty one would test
    // something else.
    ASSERT_FALSE(radio.isEmpty());

    // A single arg() call replaces every %1, so all three conditions get the same id. An article
    // can stand in up to three directories; 0 in the second or third field means none, hence the
    // two "!= 0" conditions. The portal compares the form of this text, so wording, blanks and
    // brackets all count.
    const QString directoryFilter
        = QStringLiteral("(WebshopVerzeichnisID LIKE '%1') OR (WebshopVerzeichnisID2 LIKE '%1' AND "
                         "WebshopVerzeichnisID2 != 0) OR "
                         "(WebshopVerzeichnisID3 LIKE '%1' AND WebshopVerzeichnisID3 != 0)")
              .arg(radio);
    const Answer inDirectory
        = articles({ { QStringLiteral("feld"), QStringLiteral("WebshopVerzeichnisID") },
                     { QStringLiteral("begriff"), radio },
                     { QStringLiteral("limit"), QStringLiteral("0,50") },
                     { QStringLiteral("benutzerfilter"), directoryFilter } });
    // Filter and search term name the same directory. The count alone could fit another list of
    // 17, so the loop below also checks that each article number ends in -F.
    EXPECT_EQ(filteredCount(inDirectory), 17);
    for (const QString &number : column(inDirectory, QStringLiteral("Artikelnummer")))
        EXPECT_TRUE(number.endsWith(QStringLiteral("-F"))) << number.toStdString();

    // Accessories of a radio motor, listed with the id filter.
    const Answer accessories = dealer.postAnswer(
        kArtikel + QStringLiteral("artikel_zubehoer_anzeigen.php"),
        { { QStringLiteral("id"), inDirectory.record(1).field(QStringLiteral("ID")) } });
    // Builds the second permitted form. Accessories 5 and 9, for example, give " (ID = 5 OR ID =
    // 9)", where the leading blank belongs to the form. The first data record opens the bracket,
    // and the later ones add to it.
    QString idFilter;
    for (int i = 1; i < accessories.recordCount(); ++i)
        idFilter += (i == 1 ? QStringLiteral(" (ID = ") : QStringLiteral(" OR ID = "))
            + accessories.record(i).field(QStringLiteral("ZubehoerArtikelID"));
    idFilter += u')';
    const Answer compatible = articles({ { QStringLiteral("benutzerfilter"), idFilter } });
    // One match per accessory, less the header record. An id that was listed twice or had no
    // article would make the count too small. The minimum of 3 keeps two empty results from
    // passing as equal.
    EXPECT_EQ(filteredCount(compatible), accessories.recordCount() - 1);
    EXPECT_GE(filteredCount(compatible), 3);

    // Anything but those two forms is refused, whatever it would do as SQL.
    for (const QString &tampered :
         { QStringLiteral("(WebshopVerzeichnisID LIKE '1') OR 1=1"),
           QStringLiteral(" (ID = 1) OR 1=1"),
           QString(directoryFilter + QStringLiteral("; DROP TABLE artikel")),
           QString(directoryFilter)
               .replace(QStringLiteral("ID2 LIKE '"), QStringLiteral("ID2 LIKE '9")),
           QStringLiteral(" (ID = 1 OR artikelnummer LIKE '%')") }) {
        // Four entries add or change a condition or a statement. The one made with replace() keeps
        // the form intact but puts a 9 before the second id, so 17 would become 917: the ids must
        // also agree with each other. It works on a copy, because the filter is const and shared
        // by other entries.
        const QString answer = dealer.post(kArtikel + QStringLiteral("artikel_anzeigen.php"),
                                           { { QStringLiteral("benutzerfilter"), tampered } });
        EXPECT_EQ(fehlermeldung(answer), QStringLiteral("Der Artikelfilter ist nicht zulässig."))
            << tampered.toStdString();
    }
    // Each pair has one acceptable half and one bad half, so a check of only one of the two fields
    // would let a pair through.
    for (const auto &[order1, order2] :
         { std::pair { QStringLiteral("Artikelnummer; DROP TABLE artikel"), QStringLiteral("ASC") },
           std::pair { QStringLiteral("Artikelnummer"), QStringLiteral("ASC, (SELECT 1)") } }) {
        const QString answer = dealer.post(
            kArtikel + QStringLiteral("artikel_anzeigen.php"),
            { { QStringLiteral("order1"), order1 }, { QStringLiteral("order2"), order2 } });
        EXPECT_EQ(fehlermeldung(answer),
                  QStringLiteral("Die Sortierung der Artikelliste ist nicht zulässig."));
    }
    // Has to come after the refused requests, as it shows that they left the article table
    // complete.
    EXPECT_EQ(filteredCount(articles({})), 312 + portal::kSpareParts); // nothing was dropped
}

TEST_F(PortalTest, TreeNewsAndArticleDataForAPosition)
{
    const Answer tree(
        dealer.get(kArtikel + QStringLiteral("artikel_verzeichnis_anzeigen_baum.php")),
        QStringLiteral("Baum"));
    EXPECT_EQ(tree.header().integerField(QStringLiteral("Datensaetze")), 30);
    int topLevel = 0;
    for (int i = 1; i < tree.recordCount(); ++i) {
        // 0 is the parent id of the top-level lists and not a list of its own, so no record may
        // carry it as its ListenID.
        EXPECT_NE(tree.record(i).integerField(QStringLiteral("ListenID")), 0);
        // The comparison adds 1 for each list directly below the top and 0 for the others.
        topLevel += tree.record(i).integerField(QStringLiteral("OberlistenID")) == 0;
    }
    EXPECT_EQ(topLevel, 5);

    const QString news = dealer.modul().MainClient().getText(
        dealer.url(QStringLiteral("programm/funktionen_xml/neuigkeiten/neuigkeiten_lesen.php")));
    // The news are plain text and not an answer with records, so they are compared as text from
    // the very first character.
    EXPECT_TRUE(news.startsWith(QStringLiteral("01.12.2026\r\nNeue Tuchkollektion 2027")));

    const QString detailPath = QStringLiteral(
        "/programm/funktionen_xml/projekte/projekte_positionen_anzeigen_detail.php");
    const Answer article
        = dealer.postAnswer(detailPath, { { QStringLiteral("id"), QStringLiteral("3") } });
    EXPECT_EQ(article.header().field(QStringLiteral("Fehler")), QStringLiteral("0"));
    EXPECT_EQ(article.header().field(QStringLiteral("Preisart")), QStringLiteral("3"));
    EXPECT_EQ(article.header().field(QStringLiteral("Artikelnummer")), QStringLiteral("RP-39-PU"));
    EXPECT_TRUE(
        article.header().field(QStringLiteral("Bestellnummer")).startsWith(QStringLiteral("H-")));
    // Only the presence of the field is required; its value may be empty.
    EXPECT_TRUE(article.header().hasField(QStringLiteral("Eigenproduktion")));
    EXPECT_FALSE(article.header().field(QStringLiteral("ListenCode")).isEmpty());
    // An unknown id does not throw. It comes back as a normal answer whose header carries the
    // error flag.
    const Answer missing
        = dealer.postAnswer(detailPath, { { QStringLiteral("id"), QStringLiteral("99999") } });
    EXPECT_EQ(missing.header().field(QStringLiteral("Fehler")), QStringLiteral("1"));
}

TEST_F(PortalTest, ArticleDetailAndFavouritesArePerDealer)
{
    const QString detailPath = kArtikel + QStringLiteral("artikel_anzeigen_detail.php");
    // The same request is sent before and after the change, so a different "Favorit" can only come
    // from the favourite.
    const FormFields article { { QStringLiteral("id"), QStringLiteral("3") },
                               { QStringLiteral("benutzer"), kDealer1 } };
    const Answer detail = dealer.postAnswer(detailPath, article);
    EXPECT_EQ(detail.header().field(QStringLiteral("Artikelnummer")), QStringLiteral("RP-39-PU"));
    EXPECT_EQ(detail.header().field(QStringLiteral("Preisart")), QStringLiteral("3"));
    // The value is still escaped after parsing: quotes and line breaks are entities. Each property
    // is one line with number, name, kind and choices separated by semicolons, and an escaped br
    // stands between the two lines.
    EXPECT_EQ(
        detail.header().field(QStringLiteral("ListenCode")),
        QStringLiteral("1,&quot;Farbe&quot;,&quot;FESTE "
                       "LISTE&quot;,&quot;weiß;grau;silber;braun;anthrazit;Holzdekor Eiche&quot;,,"
                       "&lt;br&gt;2,&quot;Endleiste&quot;,&quot;FESTE "
                       "LISTE&quot;,&quot;Standard;Alu-Endleiste mit Gummidichtung&quot;,,"));
    // Holds only while no other test leaves article 3 among this dealer's favourites.
    EXPECT_EQ(detail.header().field(QStringLiteral("Favorit")), QStringLiteral("0"));

    dealer.post(kArtikel + QStringLiteral("artikel_favoriten_hinzufuegen.php"),
                { { QStringLiteral("artikelid"), QStringLiteral("3") } });
    EXPECT_EQ(dealer.postAnswer(detailPath, article).header().field(QStringLiteral("Favorit")),
              QStringLiteral("1"));
    // No customer number is sent here, so the portal has to take the dealer from the login.
    const Answer favourites = articles({ { QStringLiteral("feld"), QStringLiteral("Favoriten") } });
    EXPECT_EQ(column(favourites, QStringLiteral("Artikelnummer")),
              QStringList { QStringLiteral("RP-39-PU") });

    // The second dealer asks while the first one's favourite is still stored. After the deletion
    // below, an empty list would prove nothing.
    PortalSession other(sharedPortal(), kDealer2, kPassword2);
    EXPECT_EQ(filteredCount(
                  other.postAnswer(kArtikel + QStringLiteral("artikel_anzeigen.php"),
                                   { { QStringLiteral("feld"), QStringLiteral("Favoriten") } })),
              0);

    dealer.post(kArtikel + QStringLiteral("artikel_favoriten_loeschen.php"),
                { { QStringLiteral("artikelid"), QStringLiteral("3") } });
    EXPECT_EQ(filteredCount(articles({ { QStringLiteral("feld"), QStringLiteral("Favoriten") } })),
              0);

    // The whole value must be a number. Reading just the leading 3 would find an existing article
    // and hide the bad input.
    EXPECT_EQ(fehlermeldung(dealer.post(detailPath,
                                        { { QStringLiteral("id"), QStringLiteral("3 OR 1=1") } })),
              QStringLiteral("Das Feld \"id\" enthält keine gültige Nummer: \"3 OR 1=1\"."));
    // "benutzer" may be left out, as the requests above show, but when it is sent it must match
    // the login.
    EXPECT_EQ(fehlermeldung(dealer.post(detailPath,
                                        { { QStringLiteral("id"), QStringLiteral("3") },
                                          { QStringLiteral("benutzer"), kDealer2 } })),
              QStringLiteral("Die Kundennummer der Anfrage gehört nicht zur Anmeldung."));
}

} // namespace
