/*
 * Builds the contents of a demo shop in memory: articles, accessory links, attached files, dealers
 * with their projects, series with documents, and news. The article list is made once, on first
 * use, and the accessory and file lists are derived by walking over it. Article numbers are the
 * thread between the parts: they are put together from pieces of each article's data, and links,
 * projects and properties then name them as plain text. Nothing here checks that a named number
 * exists, so a changed number scheme has to be carried through to each place that spells it out.
 */
#include "DemoCatalogue.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace portal {
namespace {

// Runs snprintf into a fixed buffer, so a result is cut after 255 bytes without notice. The values
// go through a C argument list: strings must be passed as const char *, not std::string, and each
// must fit its place in the pattern, as %.0f does for a double height.
std::string format(const char *pattern, auto... values)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

// A property holds its name, its kind, the choices joined by semicolons, and pairs of choice and
// surcharge. The key of a pair has to be spelled exactly as in the list of choices; a choice
// without a pair, such as grau, has no surcharge here.
const DemoProperty kPanzerFarbe { "Farbe",
                                  "FESTE LISTE",
                                  "weiß;grau;silber;braun;anthrazit;Holzdekor Eiche",
                                  { { "anthrazit", 4.5 }, { "Holzdekor Eiche", 9.8 } } };
const DemoProperty kEndleiste { "Endleiste",
                                "FESTE LISTE",
                                "Standard;Alu-Endleiste mit Gummidichtung",
                                { { "Alu-Endleiste mit Gummidichtung", 3.2 } } };
const DemoProperty kSchieneFarbe {
    "Farbe", "FESTE LISTE", "weiß;silber;braun;anthrazit", { { "anthrazit", 1.9 } }
};
const DemoProperty kGestellFarbe {
    "Gestellfarbe", "FESTE LISTE", "weiß;silber;anthrazit", { { "anthrazit", 45.0 } }
};
const DemoProperty kMarkisenAntrieb { "Antrieb",
                                      "FESTE LISTE",
                                      "Kurbel;Motor;Funkmotor",
                                      { { "Motor", 285.0 }, { "Funkmotor", 395.0 } } };
// These numbers are fabric articles too: the fabric loop below makes T-1001 to T-1100, so a number
// added here should lie in that range.
const DemoProperty kTuch { "Tuchnummer", "LISTE", "T-1001;T-1004;T-1012;T-1020", {} };
const DemoProperty kBemerkung { "Bemerkung", "TEXT", "keine;Montage durch Kunde", {} };
const DemoProperty kGitterFarbe {
    "Rahmenfarbe", "FESTE LISTE", "weiß;braun;anthrazit", { { "anthrazit", 6.0 } }
};
const DemoProperty kGewebe { "Gewebe",
                             "FESTE LISTE",
                             "Standard;Transparent;Pollenschutz",
                             { { "Transparent", 12.0 }, { "Pollenschutz", 18.0 } } };
const DemoProperty kKastenRevision {
    "Revision", "FESTE LISTE", "innen;unten", { { "unten", 14.0 } }
};
const DemoProperty kLamellenFarbe {
    "Lamellenfarbe", "LISTE", "weißaluminium;graualuminium;anthrazit", {}
};

// Fills the list family by family. Order numbers count up in the order of the add calls, so a
// family inserted in the middle renumbers those behind it. In each entry the price type goes with
// the unit: 1 per piece, 2 per metre, 3 per square metre, 4 by size classes. Sizes are in
// centimetres, and zeros stand where an article has no such limit.
std::vector<DemoArticle> buildArticles()
{
    std::vector<DemoArticle> articles;
    int orderNumber = 40000;
    const auto add = [&](DemoArticle article) {
        // Incremented before use, so the first article gets H-40001.
        article.orderNumber = format("H-%d", ++orderNumber);
        // The heading is the text up to its first line break; without a break find returns npos
        // and substr takes the whole text. The paragraph repeats the full text.
        if (article.html.empty())
            article.html = "<h3>" + article.text.substr(0, article.text.find('\n')) + "</h3>\n<p>"
                + article.text
                + "</p>\n<p>Lieferung ab Lager, Versand innerhalb von 3 Werktagen.</p>";
        articles.push_back(std::move(article));
    };

    // Roller-shutter slats, priced per square metre.
    const struct
    {
        const char *profile;
        double height;
        double price;
    } aluProfiles[] = {
        { "AR 37", 37, 38.5 }, { "AR 39", 39, 41.9 }, { "AR 45", 45, 47.2 },
        { "AR 52", 52, 55.8 }, { "AR 55", 55, 59.4 },
    };
    for (const auto &p : aluProfiles) {
        for (const bool foamed : { true, false }) {
            // Skipping three characters drops the letters AR and the blank and leaves the size: AR
            // 37 gives RP-37-PU at 38.50 foamed and RP-37-OH at 32.50 unfoamed.
            add({ format("RP-%s-%s", p.profile + 3, foamed ? "PU" : "OH"),
                  {},
                  format("Alu-Rollladenprofil %s %s\nProfilhöhe %.0f mm, Panzer komplett mit "
                         "Aufhängung",
                         p.profile, foamed ? "PU-geschäumt" : "ungeschäumt", p.height),
                  {},
                  "rollladenpanzer.jpg",
                  "Aluminium-Profile",
                  "",
                  3,
                  foamed ? p.price : p.price - 6.0,
                  40,
                  350,
                  40,
                  300,
                  true,
                  { kPanzerFarbe, kEndleiste },
                  {} });
        }
    }
    for (const char *profile : { "KR 37", "KR 45", "KR 52", "KR 55" }) {
        for (const char *kind : { "Standard", "Hitzeschutz" }) {
            add({ format("RP-K%s-%c", profile + 3, kind[0]),
                  {},
                  format("Kunststoff-Rollladenprofil %s %s\nPVC-Profil mit Lichtschlitzen", profile,
                         kind),
                  {},
                  "rollladenpanzer.jpg",
                  "Kunststoff-Profile",
                  "",
                  3,
                  kind[0] == 'S' ? 24.9 : 29.9,
                  40,
                  250,
                  40,
                  250,
                  true,
                  { kPanzerFarbe },
                  {} });
        }
    }
    // Guide rails, per metre.
    for (const int depth : { 16, 18, 20, 22, 25, 30 }) {
        for (const char *kind : { "Aufputz", "Unterputz" }) {
            add({ format("FS-%d-%c", depth, kind[0]),
                  {},
                  format("Führungsschiene %d mm %s\nAluminium stranggepresst, mit Bürstendichtung",
                         depth, kind),
                  {},
                  "fuehrungsschiene.jpg",
                  "Führungsschienen",
                  "",
                  2,
                  8.4 + depth * 0.2,
                  50,
                  400,
                  0,
                  0,
                  false,
                  { kSchieneFarbe },
                  {} });
        }
    }
    // Boxes, per piece by size class.
    for (const int size : { 165, 185, 205, 225, 250, 300 }) {
        for (const char *kind : { "Aufsatzkasten", "Vorbaukasten" }) {
            DemoArticle box { format("RK-%d-%c", size, kind[0]),
                              {},
                              format("%s %d mm\nMit Dämmung und Revisionsöffnung", kind, size),
                              {},
                              "rollladenkasten.jpg",
                              "Rollladenkästen",
                              "",
                              4,
                              0,
                              50,
                              350,
                              50,
                              300,
                              true,
                              { kKastenRevision, kSchieneFarbe },
                              {} };
            // Each class is width, height and price; the price field above stays 0 because the
            // classes carry it. Box 165 at width 100 comes to 60 + 57.75 + 42 = 159.75. The last
            // class, 350 by 300, is also the largest size the box allows.
            for (const int width : { 100, 150, 200, 250, 300, 350 })
                box.sizeClasses.push_back(
                    { double(width), 300.0, 60.0 + size * 0.35 + width * 0.42 });
            add(box);
        }
    }
    // Belts per metre, belt winders per piece.
    for (const int width : { 14, 18, 23 }) {
        for (const char *colour : { "grau", "beige", "weiß", "braun" }) {
            // %.2s takes two bytes, not two letters, so weiß gives GU-14-we. A short form that cut
            // through an umlaut would leave broken UTF-8 in the number. The limit of 5000 is the
            // 50 m roll in centimetres.
            add({ format("GU-%d-%.2s", width, colour),
                  {},
                  format("Rollladengurt %d mm %s\nPolyester, 50 m Rolle oder Meterware", width,
                         colour),
                  {},
                  "gurt.jpg",
                  "Gurte",
                  "",
                  2,
                  0.45 + width * 0.02,
                  100,
                  5000,
                  0,
                  0,
                  false,
                  {},
                  {} });
        }
    }
    for (const char *kind : { "Aufputz", "Unterputz", "Schwenkwickler" }) {
        for (const int length : { 5, 6, 8, 12 }) {
            // Belt winders alone fill the second directory: they stand under Gurtwickler and also
            // under Kleinteile, the first directory of the small and spare parts. The
            // surface-mounted one for 5 m is GW-Au-5, at 9.90 + 4.00 = 13.90.
            add({ format("GW-%.2s-%d", kind, length),
                  {},
                  format("Gurtwickler %s für %d m Gurt\nLochabstand 165 mm", kind, length),
                  {},
                  "gurtwickler.jpg",
                  "Gurtwickler",
                  "Kleinteile",
                  1,
                  9.9 + length * 0.8,
                  0,
                  0,
                  0,
                  0,
                  false,
                  {},
                  {} });
        }
    }
    // Tubular motors, per piece.
    for (const int shaft : { 40, 60, 70 }) {
        for (const int torque : { 6, 10, 13, 20, 30, 40, 50 }) {
            // The thinnest shaft stops at 13 Nm, which leaves 3 torques for it and 7 for each of
            // the others: 17 sizes, each with a mechanical and a radio motor.
            if (shaft == 40 && torque > 13)
                continue;
            // demoAccessories reads the shaft from the two digits after RM- and the kind from the
            // last letter, so both have to keep their place. %02d pads the torque: RM-40-06-M, at
            // 119 + 25.20 = 144.20.
            add({ format("RM-%d-%02d-M", shaft, torque),
                  {},
                  format("Rohrmotor SW%d %d Nm mechanische Endlage\nFür Wellen SW%d, Kabel 2,5 m",
                         shaft, torque, shaft),
                  {},
                  "rohrmotor.jpg",
                  "Mechanische Endlage",
                  "",
                  1,
                  119.0 + torque * 4.2,
                  0,
                  0,
                  0,
                  0,
                  false,
                  {},
                  {} });
            // The surcharge of 12.00 for 868 MHz is also quoted in demoNews; the two should change
            // together.
            add({ format("RM-%d-%02d-F", shaft, torque),
                  {},
                  format("Funk-Rohrmotor SW%d %d Nm\nElektronische Endlage, Hinderniserkennung",
                         shaft, torque),
                  {},
                  "funkmotor.jpg",
                  "Funkmotoren",
                  "",
                  1,
                  189.0 + torque * 4.9,
                  0,
                  0,
                  0,
                  0,
                  false,
                  { { "Funksystem", "FESTE LISTE", "433 MHz;868 MHz", { { "868 MHz", 12.0 } } } },
                  {} });
        }
    }
    // Controls.
    for (const int channels : { 1, 5, 15 }) {
        for (const char *series : { "Basic", "Comfort", "Design" }) {
            // Accessory links name HS-1-C and HS-5-C, with the C of Comfort. The extra 15 is for
            // the Design series: five channels cost 41.50, or 56.50 as Design.
            add({ format("HS-%d-%.1s", channels, series),
                  {},
                  format("Funk-Handsender %d-Kanal %s\nMit Wandhalter und Batterie", channels,
                         series),
                  {},
                  "handsender.jpg",
                  "Handsender",
                  "",
                  1,
                  29.0 + channels * 2.5 + (series[0] == 'D' ? 15 : 0),
                  0,
                  0,
                  0,
                  0,
                  false,
                  {},
                  {} });
        }
    }
    for (const char *clock : { "Tageszeitschaltuhr", "Wochenzeitschaltuhr", "Astro-Zeitschaltuhr",
                               "Zeitschaltuhr mit Sonnensensor" }) {
        for (const char *mount : { "UP", "AP" }) {
            // Four letters of the name go into the number, so the astro clock for UP is
            // ZU-Astr-UP, the number linked to awnings.
            add({ format("ZU-%.4s-%s", clock, mount),
                  {},
                  format("%s %s\n230 V, Gangreserve 24 h", clock, mount),
                  {},
                  "zeitschaltuhr.jpg",
                  "Zeitschaltuhren",
                  "",
                  1,
                  54.0,
                  0,
                  0,
                  0,
                  0,
                  false,
                  {},
                  {} });
        }
    }
    // Awnings, per piece by size class: a base price plus so much per cm of width and reach.
    struct AwningFamily
    {
        const char *prefix;
        const char *picture;
        const char *directory;
        const char *feature;
        double base, perWidth, perReach;
        std::vector<DemoProperty> properties;
        // Each model must contain a space: the loop below takes the part after the first one for
        // the article number.
        std::vector<const char *> models;
    };
    const AwningFamily awnings[] = {
        { "KM",
          "kassettenmarkise.jpg",
          "Kassettenmarkisen",
          "Vollkassette, Tuchwelle 78 mm",
          890.0,
          1.4,
          1.1,
          { kMarkisenAntrieb, kGestellFarbe, kTuch, kBemerkung },
          { "Kassettenmarkise Lumera", "Kassettenmarkise Vento", "Kassettenmarkise Aria" } },
        { "GM",
          "gelenkarmmarkise.jpg",
          "Gelenkarmmarkisen",
          "Pulverbeschichtetes Gestell",
          590.0,
          1.1,
          0.9,
          { kMarkisenAntrieb, kGestellFarbe, kTuch },
          { "Gelenkarmmarkise Basis", "Gelenkarmmarkise Plus", "Gelenkarmmarkise Halbkassette" } },
    };
    for (const AwningFamily &family : awnings) {
        for (const char *model : family.models) {
            // The model's own name follows the word "...markise ".
            const char *name = std::strchr(model, ' ') + 1;
            for (const int reach : { 150, 200, 250, 300, 350 }) {
                DemoArticle awning;
                // Three letters of the name must tell the models of a family apart: Lum, Ven, Ari.
                // With the reach this gives KM-Lum-250, the awning used in the demo projects.
                awning.number = format("%s-%.3s-%d", family.prefix, name, reach);
                awning.text = format("%s Ausfall %d cm\n%s", model, reach, family.feature);
                awning.picture = family.picture;
                awning.directory = family.directory;
                awning.priceType = 4;
                awning.minWidth = 200;
                awning.maxWidth = 600;
                // Each reach is an article of its own, so the height is pinned to it and the width
                // alone is free.
                awning.minHeight = awning.maxHeight = reach;
                awning.ownProduction = true;
                awning.properties = family.properties;
                // A KM awning 400 wide with reach 250 costs 890 + 560 + 275 = 1725. The widest
                // class matches maxWidth; if one is changed the other should follow.
                for (const int width : { 300, 400, 500, 600 })
                    awning.sizeClasses.push_back(
                        { double(width), double(reach),
                          family.base + width * family.perWidth + reach * family.perReach });
                add(awning);
            }
        }
    }
    // Awning fabrics per square metre.
    const char *const patterns[] = { "uni", "Blockstreifen", "Feinstreifen", "Melange" };
    const char *const colours[] = { "sand", "anthrazit",  "bordeaux", "grün", "blau",
                                    "grau", "terracotta", "creme",    "gelb", "silber" };
    for (int i = 0; i < 100; ++i) {
        // Pattern and colour both follow from i, and since 4 and 10 share the factor 2, the pairs
        // repeat after 20 articles: T-1001 and T-1021 have the same text. T-1012 is i = 11,
        // Melange in anthrazit, at 27.50.
        add({ format("T-%d", 1001 + i),
              {},
              format("Markisentuch %s %s\nAcryl spinndüsengefärbt, 300 g/m²", patterns[i % 4],
                     colours[i % 10]),
              {},
              "markisentuch.jpg",
              "Markisentücher",
              "",
              3,
              21.5 + (i % 4) * 2.0,
              50,
              700,
              50,
              400,
              false,
              {},
              {} });
    }
    // Venetian and external blinds per square metre.
    for (const int slat : { 50, 60, 80, 90, 100 }) {
        for (const char *kind : { "Raffstore", "Jalousie" }) {
            add({ format("RS-%d-%.1s", slat, kind),
                  {},
                  format("%s Lamelle %d mm\nKurbel- oder Motorbetrieb vorbereitet", kind, slat),
                  {},
                  "raffstore.jpg",
                  "Raffstoren und Jalousien",
                  "",
                  3,
                  kind[0] == 'R' ? 96.0 + slat * 0.3 : 42.0 + slat * 0.2,
                  40,
                  400,
                  40,
                  350,
                  true,
                  { kLamellenFarbe },
                  {} });
        }
    }
    // Insect screens per square metre.
    for (const char *frame :
         { "Spannrahmen Basic", "Spannrahmen Plus", "Spannrahmen Lichtschacht" }) {
        for (const int depth : { 10, 20, 30 }) {
            // Spannrahmen and its blank are 12 bytes, so frame + 12 points at the variant. Basic
            // with depth 20 becomes IS-B20, which some demo projects order; a frame with a shorter
            // first word would need another offset.
            add({ format("IS-%.1s%d", frame + 12, depth),
                  {},
                  format("Insektenschutz %s Bautiefe %d mm\nFertig konfektioniert", frame, depth),
                  {},
                  "spannrahmen.jpg",
                  "Spannrahmen",
                  "",
                  3,
                  32.0 + depth * 0.4,
                  30,
                  200,
                  30,
                  250,
                  true,
                  { kGitterFarbe, kGewebe },
                  {} });
        }
    }
    for (const char *door : { "Drehrahmen", "Pendeltür", "Schiebeanlage" }) {
        for (const char *kind : { "einflügelig", "zweiflügelig" }) {
            add({ format("ID-%.3s-%c", door, kind[0]),
                  {},
                  format("Insektenschutz %s %s\nMit Magnetverschluss", door, kind),
                  {},
                  "drehrahmen.jpg",
                  "Drehrahmen und Pendeltüren",
                  "",
                  3,
                  64.0,
                  50,
                  240,
                  150,
                  260,
                  true,
                  { kGitterFarbe, kGewebe },
                  {} });
        }
    }
    for (const char *kind : { "Senkrechtrollo", "Seitenzugrollo" }) {
        for (const int width : { 120, 160 }) {
            add({ format("IR-%.3s-%d", kind, width),
                  {},
                  format("Insektenschutz %s bis %d cm Breite\nMit Bremse", kind, width),
                  {},
                  "insektenrollo.jpg",
                  "Insektenschutzrollos",
                  "",
                  3,
                  58.0,
                  40,
                  double(width),
                  40,
                  250,
                  true,
                  { kGitterFarbe },
                  {} });
        }
    }
    // Accessories, per piece.
    for (const int shaft : { 40, 60, 70 }) {
        for (const char *part : { "Motorlager", "Adapterset", "Walzenkapsel", "Wellenverbinder" }) {
            // demoAccessories puts these numbers together again from ZB-Mot-, ZB-Ada- or ZB-Wal-
            // and a motor's shaft. The shafts here therefore have to cover those of the motors,
            // 40, 60 and 70, and the part names have to keep their first three letters.
            add({ format("ZB-%.3s-%d", part, shaft),
                  {},
                  format("%s für Welle SW%d\nStahl verzinkt", part, shaft),
                  {},
                  "zubehoer.jpg",
                  "Lager und Adapter",
                  "",
                  1,
                  4.9 + shaft * 0.05,
                  0,
                  0,
                  0,
                  0,
                  false,
                  {},
                  {} });
        }
    }
    const struct
    {
        const char *code;
        const char *name;
    } endParts[] = {
        { "EL37", "Endleiste Alu 37" }, { "EL45", "Endleiste Alu 45" },
        { "EL52", "Endleiste Alu 52" }, { "ES", "Endstopfen Kunststoff" },
        { "AS", "Anschlagstopper" },    { "GP", "Gummipuffer" },
        { "AF", "Aufhängefeder" },      { "SA", "Sicherheitsaufhängung" },
    };
    for (const auto &part : endParts) {
        for (const char *colour : { "weiß", "braun" }) {
            // The colour is reduced to W or B by its first letter, which works for these two; a
            // third colour would fall under B and repeat a number.
            add({ format("ZE-%s-%c", part.code, colour[0] == 'w' ? 'W' : 'B'),
                  {},
                  format("%s %s\nVE 10 Stück", part.name, colour),
                  {},
                  "zubehoer.jpg",
                  "Endleisten und Stopfen",
                  "",
                  1,
                  6.5,
                  0,
                  0,
                  0,
                  0,
                  false,
                  {},
                  {} });
        }
    }
    const struct
    {
        const char *code;
        const char *name;
    } smallParts[] = {
        { "GD", "Gurtdurchführung" },    { "MK", "Mauerkasten" },    { "GA", "Gurtband-Abdeckung" },
        { "KS", "Kurbelstange 150 cm" }, { "KG", "Kurbelgetriebe" }, { "SS", "Schraubenset" },
        { "FW", "Fensterwinkel" },       { "MW", "Montagewinkel" },
    };
    for (const auto &part : smallParts) {
        add({ format("ZK-%s", part.code),
              {},
              format("%s\nZubehör für Rollladen und Markise", part.name),
              {},
              "zubehoer.jpg",
              "Kleinteile",
              "",
              1,
              3.9,
              0,
              0,
              0,
              0,
              false,
              {},
              {} });
    }
    // Spare parts by the thousand, so that the range pages as a wholesaler's does.
    const char *const spareParts[]
        = { "Ersatzlager", "Abdeckkappe",    "Klemmfeder",  "Zahnrad",  "Achskappe",
            "Gleitstück",  "Anschlagpuffer", "Lagerbuchse", "Endkappe", "Wellenverbinder" };
    const char *const finishes[] = { "weiß", "braun", "grau", "schwarz", "silber", "anthrazit" };
    // The spare parts come last: 312 articles precede them, so they start at H-40313, and another
    // value of kSpareParts leaves the earlier order numbers as they are.
    for (int i = 0; i < kSpareParts; ++i) {
        // The name changes with each i, the diameter after 10, the finish after 450, so the three
        // together repeat only after 10 * 45 * 6 = 2700 parts. For i = 457 the entry is ET-10458,
        // Lagerbuchse, 20 mm, braun, pack of 10, at 1.85.
        add({ format("ET-%05d", 10001 + i),
              {},
              format("%s Ø %d mm, %s\nErsatzteil, Verpackungseinheit %d Stück", spareParts[i % 10],
                     20 + (i / 10) % 45, finishes[(i / 450) % 6], 5 * (1 + i % 4)),
              {},
              "zubehoer.jpg",
              "Kleinteile",
              "",
              1,
              0.8 + (i % 50) * 0.15,
              0,
              0,
              0,
              0,
              false,
              {},
              {} });
    }
    return articles;
}

} // namespace

// Built on the first call and kept until the program ends, so references to the articles stay
// valid. The property constants of this file have to be initialised by then, so it must not be
// called while another file's globals are still being set up.
const std::vector<DemoArticle> &demoArticles()
{
    static const std::vector<DemoArticle> articles = buildArticles();
    return articles;
}

// Chooses accessories by the prefix of the article number and returns pairs of article and
// accessory number. rfind with position 0 tests only the start of the text. Articles with other
// prefixes, such as boxes, belts or spare parts, get no links.
std::vector<std::pair<std::string, std::string>> demoAccessories()
{
    std::vector<std::pair<std::string, std::string>> links;
    for (const DemoArticle &article : demoArticles()) {
        const std::string &n = article.number;
        if (n.rfind("RM-", 0) == 0) {
            // RM-60-10-F has the shaft 60 at positions 3 and 4, so it gets ZB-Mot-60, ZB-Ada-60
            // and ZB-Wal-60, and as a radio motor the hand transmitter HS-5-C as well.
            const std::string shaft = n.substr(3, 2);
            for (const char *part : { "ZB-Mot-", "ZB-Ada-", "ZB-Wal-" })
                links.emplace_back(n, part + shaft);
            if (n.back() == 'F')
                links.emplace_back(n, "HS-5-C");
        } else if (n.rfind("RP-", 0) == 0) {
            links.emplace_back(n, "ZE-AS-W");
            links.emplace_back(n, "ZE-SA-W");
            links.emplace_back(n, "ZB-Wal-60");
        } else if (n.rfind("FS-", 0) == 0) {
            // Guide rails are fixed with the screw set and end on rubber buffers.
            links.emplace_back(n, "ZK-SS");
            links.emplace_back(n, "ZE-GP-W");
        } else if (n.rfind("KM-", 0) == 0 || n.rfind("GM-", 0) == 0) {
            links.emplace_back(n, "ZK-KS");
            links.emplace_back(n, "HS-1-C");
            links.emplace_back(n, "ZU-Astr-UP");
        }
    }
    return links;
}

// Walks the articles in order and acts on the first one with each picture name. Plastic slats use
// the same picture as aluminium ones, so they get no files; that family's files all hang on
// RP-37-PU. Ids run on from 101.
std::vector<DemoFile> demoArticleFiles()
{
    // The first article of every picture family carries pictures and documents.
    std::vector<DemoFile> files;
    std::set<std::string> families;
    long long id = 100;
    for (const DemoArticle &article : demoArticles()) {
        const std::string family = article.picture.substr(0, article.picture.rfind('.'));
        if (!families.insert(family).second)
            continue;
        files.push_back(
            { ++id, article.number, true, "Ansicht", family + "-ansicht.jpg", "2026-02-10" });
        files.push_back(
            { ++id, article.number, true, "Detail", family + "-detail.jpeg", "2026-02-10" });
        files.push_back({ ++id, article.number, false, "Datenblatt", family + "-datenblatt.pdf",
                          "2026-01-15" });
        files.push_back({ ++id, article.number, false, "Montageanleitung", family + " Montage.pdf",
                          "2025-11-03" });
        files.push_back({ ++id, article.number, false, "Maßtabelle",
                          family + " Maßtabelle Größen.csv", "2026-03-02" });
        files.push_back({ ++id, article.number, true, "Schnitt", family + "-schnitt.jpg",
                          "2026-02-10", false });
        // A script is an attachment a client must keep, not run; a name with a folder in it
        // must not lead the client's copy out of its folder.
        if (families.size() == 1) {
            // Reached once, since later articles of the first family are already skipped by the
            // continue above. The first family thus has 8 files, 101 to 108, and the second starts
            // at 109.
            files.push_back(
                { ++id, article.number, false, "Einstellhilfe", "einstellhilfe.sh", "2026-04-20" });
            files.push_back({ ++id, article.number, false, "Schnittzeichnung",
                              "zeichnungen/Schnitt A-A.pdf", "2026-04-20" });
        }
    }
    return files;
}

namespace {

// Rows that are no articles carry a code in the first field and their text, with an empty article
// number and zeros for quantity, width and height: 0 for free text, 10 for a heading, 12 and 13
// for the two subtotals.
DemoPosition text(const std::string &line)
{
    return { "0", "", line, 0, 0, 0, {} };
}
DemoPosition heading(const std::string &line)
{
    return { "10", "", line, 0, 0, 0, {} };
}
DemoPosition subtotal()
{
    return { "12", "", "Zwischensumme", 0, 0, 0, {} };
}
DemoPosition projectSubtotal()
{
    return { "13", "", "Projekt-Zwischensumme", 0, 0, 0, {} };
}
// An article row is the reverse: empty code and text, and a number that should exist in the
// catalogue. The sizes default to 100 by 100, so articles sold by the piece can leave them out.
DemoPosition article(const std::string &number, double quantity, double width = 100,
                     double height = 100,
                     std::vector<std::pair<std::string, std::string>> properties = {})
{
    return { "", number, "", quantity, width, height, std::move(properties) };
}

// Makes the same twelve projects for each dealer, varied by the index i; only the clerk and the
// name in the lock depend on the arguments.
std::vector<DemoProject> projectsFor(const std::string &customer, const std::string &clerk)
{
    std::vector<DemoProject> projects;
    const char *const commissions[] = { "Neubau Fam. Schäfer",
                                        "Sanierung Altbau Königstraße 7",
                                        "Büro Dr. Weiß & Partner",
                                        "EFH Müller, Am Hang 3",
                                        "Kita Sonnenschein",
                                        "Praxis Öztürk",
                                        "Wohnanlage Lindenhof Haus B",
                                        "Fam. Bäumer Terrasse",
                                        "Autohaus Krämer",
                                        "Rathaus Nebengebäude",
                                        "Fam. O'Neill Wintergarten",
                                        "Lagerhalle Süd" };
    for (int i = 0; i < 12; ++i) {
        DemoProject project;
        // order and delivery both follow i % 3: projects 0, 3, 6 and 9 are no orders and have
        // delivery 0, the others are orders with 1 or 2.
        project.order = i % 3 != 0;
        // Twelve projects give days 3 to 25, valid in each month. The month wraps after 11, so i =
        // 11 is month 1, day 25. With more projects, i = 14 would ask for day 31 in month 4.
        project.date = "2026-" + format("%02d-%02d", 1 + i % 11, 3 + i * 2);
        project.commission = commissions[i];
        project.clerk = clerk;
        project.delivery = i % 3;
        project.submitted = i == 2;
        project.lockedBy = i == 4 ? customer + "@WERKSTATT-PC" : "";
        // Property names are written in lower case here, unlike in the catalogue, and the values
        // have to be among the choices there. Sizes stay within the article's limits: KM-Lum-250
        // has to be 250 high, since its reach is pinned, and 400 wide falls on a size class.
        project.positions = {
            heading("Erdgeschoss"),
            article("RP-39-PU", 3, 120, 150,
                    { { "farbe", "anthrazit" }, { "endleiste", "Standard" } }),
            article("FS-20-A", 6, 150, 100, { { "farbe", "silber" } }),
            article("RM-60-10-F", 3, 100, 100, { { "funksystem", "868 MHz" } }),
            text("Montage bauseits, bitte Lieferung\nzur Baustelle avisieren."),
            subtotal(),
            heading("Terrasse"),
            article("KM-Lum-250", 1, 400, 250,
                    { { "antrieb", "Funkmotor" },
                      { "gestellfarbe", "weiß" },
                      { "tuchnummer", "T-1012" },
                      { "bemerkung", "keine" } }),
            article("HS-5-C", 1 + i % 2),
            subtotal(),
            projectSubtotal(),
        };
        // Projects 1, 5 and 9 get one more article behind the project subtotal, so a position can
        // stand after the last sum.
        if (i % 4 == 1)
            project.positions.push_back(article(
                "IS-B20", 4, 80, 120, { { "rahmenfarbe", "weiß" }, { "gewebe", "Pollenschutz" } }));
        projects.push_back(std::move(project));
    }
    return projects;
}

} // namespace

// The customer number is passed to projectsFor again, so that the locked project names its own
// dealer; the two have to agree. The list is built once, on the first call. In a delivery address
// the district may be empty, but its place has to stay.
const std::vector<DemoDealer> &demoDealers()
{
    static const std::vector<DemoDealer> dealers {
        { "K10001",
          "Rollo-2026",
          "Fensterbau Maier GmbH",
          "Fensterbau Maier GmbH\nIndustriestraße 12\n\n72764 Reutlingen",
          30.0,
          { { "Fensterbau Maier GmbH – Lager", "Gewerbepark 4", "72770", "Reutlingen", "Betzingen",
              "Deutschland", "07121 55501" },
            { "Baustelle Schäfer", "Am Weinberg 21", "72762", "Reutlingen", "", "Deutschland",
              "0171 2233445" },
            { "Filiale Österreich", "Hauptplatz 3", "6020", "Innsbruck", "", "Österreich",
              "+43 512 4433" } },
          projectsFor("K10001", "Frau Jäger") },
        { "K10002",
          "Markise-2026",
          "Sonnenschutz Özdemir & Söhne",
          "Sonnenschutz Özdemir & Söhne\nBahnhofstraße 88\n\n50667 Köln",
          25.0,
          { { "Özdemir Lager Nord", "Hafenstraße 7", "50735", "Köln", "Niehl", "Deutschland",
              "0221 778899" },
            { "Montagebus 2", "Bahnhofstraße 88", "50667", "Köln", "", "Deutschland",
              "0170 9988776" } },
          projectsFor("K10002", "Herr Özdemir") },
    };
    return dealers;
}

// Turns the table into one entry per series with seven documents: three catalogues, then four
// brochures, each kind numbered from 1. The loops count to the sizes of the two arrays and have to
// change along with them.
std::vector<DemoSeries> demoSeries()
{
    const struct
    {
        const char *code;
        const char *title;
        const char *catalogues[3];
        const char *brochures[4];
    } series[] = {
        { "_ROLLTEC",
          "Rolltec Rollladensysteme",
          { "Gesamtkatalog Rollladen", "Antriebe und Steuerungen", "Preisliste 2026" },
          { "Vorbaurollladen", "Aufsatzkasten", "Funksteuerung", "Sicherheit" } },
        { "_SOLARIS",
          "Solaris Sonnenschutz",
          { "Markisenkatalog", "Tuchkollektion", "Raffstoren" },
          { "Kassettenmarkise Lumera", "Gelenkarmmarkisen", "Wintergarten", "Zubehör" } },
        { "_NETZFLEX",
          "Netzflex Insektenschutz",
          { "Insektenschutzkatalog", "Sonderlösungen", "Preisliste 2026" },
          { "Pollenschutz", "Türen", "Lichtschacht", "Rollos" } },
    };
    std::vector<DemoSeries> result;
    for (const auto &s : series) {
        DemoSeries entry { s.code, s.title, {} };
        // Drops the leading underscore of the code, so file names start with the bare name; the
        // PDF and its picture differ in the extension only.
        const std::string folder = std::string(s.code).substr(1);
        for (int k = 1; k <= 3; ++k) {
            const std::string base = "update/kataloge/" + folder + "-katalog" + std::to_string(k);
            entry.documents.push_back(
                { "KATALOG", k, s.catalogues[k - 1], base + ".pdf", base + ".jpg" });
        }
        for (int k = 1; k <= 4; ++k) {
            const std::string base = "update/prospekte/" + folder + "-prospekt" + std::to_string(k);
            entry.documents.push_back(
                { "PROSPEKT", k, s.brochures[k - 1], base + ".pdf", base + ".jpg" });
        }
        result.push_back(std::move(entry));
    }
    return result;
}

// Newest entry first. Each text is a title, a line break of carriage return and line feed, and the
// body. Adjacent literals are joined as they stand, so a blank has to end a piece that another
// follows.
std::vector<std::pair<std::string, std::string>> demoNews()
{
    return {
        { "2026-12-01",
          "Neue Tuchkollektion 2027\r\nAb sofort sind die 40 neuen Markisentücher im Portal "
          "bestellbar. "
          "Die Muster erhalten Sie über Ihren Außendienst." },
        { "2026-11-15",
          "Lieferzeiten zum Jahresende\r\nBestellungen, die bis zum 18.12. eingehen, liefern wir "
          "noch vor "
          "Weihnachten aus. Vom 24.12. bis 06.01. bleibt das Lager in Kettmar geschlossen." },
        { "2026-11-03",
          "Funkmotoren 868 MHz\r\nAlle Funk-Rohrmotoren sind jetzt auch mit 868 MHz lieferbar "
          "(Aufpreis 12,00 € netto)." },
        { "2026-10-20",
          "Abholung in Olsbrück\r\nUnsere Abholstation in Olsbrück ist montags bis freitags von 7 "
          "bis 16 Uhr "
          "geöffnet." },
    };
}

} // namespace portal
