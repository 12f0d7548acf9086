// The text work behind opening and saving a full project: decoding the answer of 999 positions
// and encoding the save request of 999 positions; and reading a version file of about 50 MB, as
// a broken or hostile server might send one, the way the data update reads it; and building the
// article directory tree of 20,000 directories from its answer, against parsing that answer; and
// what the editor's undo history costs in time and memory.

#include "ResidentMemory.h"
#include "core/answers/Answer.h"
#include "core/answers/TextHelpers.h"
#include "core/articles/DirectoryTree.h"
#include "core/common/StringGrid.h"
#include "core/connection/FormFields.h"
#include "core/connection/HttpClient.h"
#include "core/editor/EditHistory.h"
#include "core/editor/PositionGrid.h"
#include "core/editor/ProjectJournal.h"
#include "core/mainwindow/VersionFile.h"
#include "core/settings/IniFile.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pugixml.hpp>

namespace {

constexpr int kPositions = 999;

QString positionsAnswer()
{
    QString xml
        = QStringLiteral("<daten><kopf><Datensaetze>%1</Datensaetze><Fehler>0</Fehler></kopf>")
              .arg(kPositions);
    for (int n = 1; n <= kPositions; ++n) {
        xml += QStringLiteral(
                   "<position><ID>%1</ID><Typ>3</Typ><Text>Alu-Rollladenprofil AR 39 "
                   "&amp;lt;br&amp;gt;"
                   "Farbe: anthrazit&amp;lt;br&amp;gt;Breite: 120 cm, H\u00F6he: 150 cm</Text>"
                   "<Menge>2,00</Menge><MassX>120,00</MassX><MassY>150,00</MassY>"
                   "<BetragNetto>116,92</BetragNetto></position>")
                   .arg(n);
    }
    return xml + QStringLiteral("</daten>");
}

void ReadPositionsAnswer(benchmark::State &state)
{
    const QString xml = positionsAnswer();
    for (auto _ : state) {
        const Answer answer(xml, QStringLiteral("projekte_positionen_anzeigen.php"));
        const int count = answer.header().integerField(QStringLiteral("Datensaetze"));
        QString last;
        for (int i = 1; i <= count; ++i)
            last = DecodeEntities(answer.record(i).field(QStringLiteral("Text")));
        benchmark::DoNotOptimize(last);
    }
}
BENCHMARK(ReadPositionsAnswer)->Unit(benchmark::kMillisecond);

void EncodePositionsSave(benchmark::State &state)
{
    const QLocale locale = numberLocale();
    for (auto _ : state) {
        FormFields fields { { QStringLiteral("id"), QStringLiteral("17") } };
        for (int n = 1; n <= kPositions; ++n) {
            const QString s = QString::number(n);
            // The sixteen fields a position is saved with.
            for (const char *name :
                 { "typ", "format", "posindex", "textoriginal", "massartikel", "eigenschaften",
                   "artikelid", "eigenschaftenwerte", "lagerbuchungen", "nummer", "matchcode" })
                fields.set(QString::fromLatin1(name) + s, s);
            fields.set(QStringLiteral("text") + s,
                       EncodeEntities(QStringLiteral(
                           "Alu-Rollladenprofil AR 39\r\nFarbe: anthrazit \"Sonder\"")));
            for (const char *name : { "menge", "massx", "massy", "betragnetto" })
                fields.set(
                    QString::fromLatin1(name) + s,
                    FormatNumberTextDot(QStringLiteral("0.00"), QStringLiteral("2,5"), locale));
        }
        benchmark::DoNotOptimize(fields.encoded());
    }
}
BENCHMARK(EncodePositionsSave)->Unit(benchmark::kMillisecond);

QString hugeVersionFile()
{
    QString text = QStringLiteral("[Einstellungen]\r\nVersion=7\r\n[BUECHER]\r\n");
    for (int n = 1; n <= VersionFile::kMaxSeriesCodes; ++n)
        text += QStringLiteral("BUCH%1=_S%1X\r\n").arg(n);
    const QString padding(280, u'x');
    for (int n = 1; n <= VersionFile::kMaxSeriesCodes; ++n) {
        for (int k = 1; k <= VersionFile::kMaxDocuments; ++k)
            text += QStringLiteral("[KATALOG_S%1X%2]\r\nVERSION=2\r\nURL=/%3\r\nBILD=/%3.jpg\r\n")
                        .arg(n)
                        .arg(k)
                        .arg(padding);
    }
    return text;
}

// Parsing the file and visiting every document of every series, as the data update does.
void ReadHugeVersionFile(benchmark::State &state)
{
    const QString text = hugeVersionFile();
    for (auto _ : state) {
        const IniFile ini = IniFile::fromText(text);
        const VersionFile versionFile(ini);
        int documents = 0;
        for (int n = 1; n <= VersionFile::kMaxSeriesCodes; ++n) {
            const QString code = versionFile.seriesCode(n);
            for (int k = 1; k <= VersionFile::kMaxDocuments; ++k)
                documents += !versionFile.document(kKatalog, code, k).bild.isEmpty();
        }
        benchmark::DoNotOptimize(documents);
    }
    state.counters["MB"] = double(text.size()) / (1024 * 1024);
}
BENCHMARK(ReadHugeVersionFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// A version file of a million short keys, about 50 MB: read as the data update reads it.
void ReadVersionFileOfAMillionKeys(benchmark::State &state)
{
    QString text = QStringLiteral("[Einstellungen]\r\nVersion=7\r\n[BUECHER]\r\nBUCH1=_S1X\r\n");
    for (int key = 0; key < 1000000; ++key)
        text += QStringLiteral("[KATALOG_S1X%1]\r\nURL=/katalog/datei-%1.pdf\r\n").arg(key);
    for (auto _ : state) {
        const IniFile ini = IniFile::fromText(text);
        const VersionFile versionFile(ini);
        benchmark::DoNotOptimize(versionFile.isVersionFile());
        benchmark::DoNotOptimize(versionFile.document(kKatalog, versionFile.seriesCode(1), 1));
    }
    state.counters["MB"] = double(text.size()) / (1024 * 1024);
}
BENCHMARK(ReadVersionFileOfAMillionKeys)->Unit(benchmark::kMillisecond)->Iterations(1);

// 20 top directories of 20 with 49 each below: 20 + 400 + 19,600 = 20,020 directories.
QString directoryTreeAnswer()
{
    QString xml = QStringLiteral("<daten><kopf><Datensaetze>20020</Datensaetze></kopf>");
    int next = 1;
    const auto add = [&](int parent) {
        const int list = next++;
        xml += QStringLiteral("<verzeichnis><ListenID>%1</ListenID><OberlistenID>%2"
                              "</OberlistenID><ID>%1</ID><Verzeichnis>Verzeichnis Nr. %1 für "
                              "Rollläden</Verzeichnis></verzeichnis>")
                   .arg(list)
                   .arg(parent);
        return list;
    };
    for (int a = 0; a < 20; ++a) {
        const int top = add(0);
        for (int b = 0; b < 20; ++b) {
            const int middle = add(top);
            for (int c = 0; c < 49; ++c)
                add(middle);
        }
    }
    return xml + QStringLiteral("</daten>");
}

void ParseDirectoryTreeAnswer(benchmark::State &state)
{
    const QByteArray xml = directoryTreeAnswer().toUtf8();
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(xml.constData(), size_t(xml.size())));
    }
}
BENCHMARK(ParseDirectoryTreeAnswer)->Unit(benchmark::kMillisecond);

// From the answer's bytes, as they arrive, to the finished tree: decoded, read, built.
void BuildDirectoryTree(benchmark::State &state)
{
    const QByteArray bytes = directoryTreeAnswer().toUtf8();
    for (auto _ : state) {
        const Answer answer(decodeBody(bytes, QStringLiteral("text/xml; charset=UTF-8")),
                            QStringLiteral("artikel_verzeichnis_anzeigen_baum.php"));
        const DirectoryTree tree = DirectoryTree::fromAnswer(answer);
        benchmark::DoNotOptimize(tree.nodes().size());
    }
}
BENCHMARK(BuildDirectoryTree)->Unit(benchmark::kMillisecond);

// The tree alone, from the answer already read.
void BuildDirectoryTreeFromReadAnswer(benchmark::State &state)
{
    const Answer answer(directoryTreeAnswer(),
                        QStringLiteral("artikel_verzeichnis_anzeigen_baum.php"));
    for (auto _ : state)
        benchmark::DoNotOptimize(DirectoryTree::fromAnswer(answer).nodes().size());
}
BENCHMARK(BuildDirectoryTreeFromReadAnswer)->Unit(benchmark::kMillisecond);

// The recalculation after one edit in a project of 999 article rows.
void RecalculateProjectOf999(benchmark::State &state)
{
    StringGrid grid(PositionGrid::kColumns);
    grid.setGridRowCount(PositionGrid::kRows);
    for (int row = 1; row < PositionGrid::kRows; ++row) {
        grid.setCell(PositionGrid::Typ, row, QStringLiteral("3"));
        grid.setCell(PositionGrid::Menge, row, QStringLiteral("2,00"));
        grid.setCell(PositionGrid::MassX, row, QStringLiteral("120,00"));
        grid.setCell(PositionGrid::MassY, row, QStringLiteral("150,00"));
        grid.setCell(PositionGrid::BetragNetto, row, QStringLiteral("116,92"));
    }
    PositionGrid positions(grid);
    positions.RecalculatePositions();
    for (auto _ : state) {
        grid.setCell(PositionGrid::BetragNetto, 500, QStringLiteral("233,84"));
        benchmark::DoNotOptimize(positions.RecalculatePositions());
    }
}
BENCHMARK(RecalculateProjectOf999)->Unit(benchmark::kMillisecond);

// An article row as a dealer's project has them, with a description of two lines.
void fillDescribedRow(StringGrid &grid, int row)
{
    grid.setCell(PositionGrid::Typ, row, QStringLiteral("3"));
    grid.setCell(PositionGrid::ArtikelID, row, QString::number(1000 + row));
    grid.setCell(PositionGrid::Matchcode, row, QStringLiteral("RP-39-PU"));
    grid.setCell(PositionGrid::Text, row,
                 QStringLiteral("Alu-Rollladenprofil AR 39 PU-geschäumt\r\nProfilhöhe 39 mm"));
    grid.setCell(PositionGrid::EigenschaftenWerte, row, QStringLiteral("farbe\tweiß"));
    grid.setCell(PositionGrid::Menge, row, QStringLiteral("2,00"));
    grid.setCell(PositionGrid::MassX, row, QStringLiteral("120,00"));
    grid.setCell(PositionGrid::MassY, row, QStringLiteral("150,00"));
    grid.setCell(PositionGrid::BetragNetto, row, QStringLiteral("116,92"));
}

void fillDescribedRows(StringGrid &grid, int count)
{
    grid.setGridRowCount(PositionGrid::kRows);
    for (int row = 1; row <= count; ++row)
        fillDescribedRow(grid, row);
}

// One write of the crash journal of a project of 999 described article rows, as the editor
// makes it about a second after a change.
void WriteJournalOf999(benchmark::State &state)
{
    StringGrid grid(PositionGrid::kColumns);
    fillDescribedRows(grid, kPositions);
    QTemporaryDir home;
    const ProjectJournal journal(home.path(), QStringLiteral("K10001"), 1);
    const ProjectHeader header;
    for (auto _ : state)
        journal.write(header, grid);
}
BENCHMARK(WriteJournalOf999)->Unit(benchmark::kMillisecond);

// A project of described article rows opened in the editor, with its undo history.
struct EditedProject
{
    explicit EditedProject(int rows)
    {
        fillDescribedRows(grid, rows);
        positions.RecalculatePositions();
        history.reset();
    }
    StringGrid grid { PositionGrid::kColumns };
    PositionGrid positions { grid };
    ProjectHeader header;
    EditHistory history { positions, [this] { return header; }, [](const ProjectHeader &) {} };
};

// What the undo history adds to a typed quantity in a project of 999 rows: the step taken after
// the cell was completed and the project recalculated.
void RecordStepOf999(benchmark::State &state)
{
    EditedProject project(kPositions);
    StringGrid &grid = project.grid;
    int typed = 0;
    for (auto _ : state) {
        grid.setCell(PositionGrid::Menge, 500, QString::number(++typed % 9 + 1));
        benchmark::DoNotOptimize(project.history.record(QStringLiteral("Menge in Position 500")));
    }
}
BENCHMARK(RecordStepOf999)->Unit(benchmark::kMillisecond);

// The memory of the undo history after 100 pastes of 100 positions into a project of 899 (which
// then holds the most a project may, 999), each taken out again by "Löschen": 200 steps, against
// the memory with the project opened. This process holds little else; the client holds about
// 50 MB with such a project shown (editor_benchmark), so steps_MB is the figure to weigh.
void HundredPastesOfHundredPositions(benchmark::State &state)
{
    constexpr int kOpened = PositionGrid::kMaxPositions - 100;
    for (auto _ : state) {
        EditedProject project(kOpened);
        StringGrid &grid = project.grid;
        PositionGrid &positions = project.positions;
        EditHistory &history = project.history;
        QList<QStringList> copied; // as the clipboard keeps the positions copied
        for (int row = 1; row <= 100; ++row)
            copied.append(grid.rows()[row].cells);
        const long openedKiB = residentKiB();
        for (int paste = 0; paste < 100; ++paste) {
            const int at = 1 + paste * 8;
            for (int i = 0; i < copied.size(); ++i) {
                positions.insertPositionRow(at + i);
                for (int column = 0; column < PositionGrid::kColumns; ++column)
                    grid.setCell(column, at + i, copied[i].value(column));
            }
            positions.RecalculatePositions();
            history.record(QStringLiteral("Einfügen"));
            for (int row = at; row < at + copied.size(); ++row)
                for (int column = 0; column < PositionGrid::kColumns; ++column)
                    grid.setCell(column, row, QString());
            positions.RecalculatePositions();
            history.record(QStringLiteral("Löschen"));
        }
        // Freed memory malloc keeps is given back first, so that what is compared is held.
        malloc_trim(0);
        const long withStepsKiB = residentKiB();
        state.counters["steps"] = double(history.stack().count());
        history.stack().clear();
        malloc_trim(0);
        state.counters["opened_MB"] = openedKiB / 1024.0;
        state.counters["steps_MB"] = (withStepsKiB - residentKiB()) / 1024.0;
        state.counters["ratio"] = double(withStepsKiB) / openedKiB;
    }
}
BENCHMARK(HundredPastesOfHundredPositions)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
