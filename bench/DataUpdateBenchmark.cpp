// Runs the data update against a portal on loopback whose version file holds up to a million keys
// (about 50 MB), in the two shapes a server could send: sections of one key each, and one section
// of all keys. Prints the time from the request to the end of the update, for a quarter, half and
// all of the keys, so that a growth faster than the file's shows; not part of the test run.

#include "CannedPortal.h"
#include "core/mainwindow/DataUpdate.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace {

const std::string kHead = "[Einstellungen]\r\nVersion=7\r\n[BUECHER]\r\nBUCH1=_S1X\r\n"
                          "[KATALOG_S1X1]\r\nURL=/katalog/1.pdf\r\nBILD=/katalog/1.jpg\r\n";

std::string jpeg()
{
    QImage image(20, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes.toStdString();
}

std::string manySections(int keys)
{
    std::string text = kHead;
    for (int key = 0; key < keys; ++key)
        text += "[KATALOG_S1X" + std::to_string(key + 100) + "]\r\nURL=/katalog/datei-"
            + std::to_string(key) + ".pdf\r\n";
    return text;
}

std::string oneSectionOfManyKeys(int keys)
{
    std::string text = kHead + "[NOTIZEN]\r\n";
    for (int key = 0; key < keys; ++key)
        text += "Notiz" + std::to_string(key) + "=Eine Zeile Text zur Notiz Nummer "
            + std::to_string(key) + "\r\n";
    return text;
}

void measure(int keys, const char *shape, std::string versionFile)
{
    CannedPortal portal;
    const double megabytes = double(versionFile.size()) / (1024 * 1024);
    portal.answer("update/tellaro.ini", std::move(versionFile), "application/octet-stream");
    portal.answer("katalog/1.jpg", jpeg(), "image/jpeg");
    const std::string report = "<?xml version=\"1.0\"?><TfrxReport Version=\"6.9\"/>";
    portal.answer("update/angebot.fr3", report, "application/xml");
    portal.answer("update/bestellung.fr3", report, "application/xml");
    portal.answer("programm/funktionen_xml/neuigkeiten/neuigkeiten_lesen.php", "Neuigkeiten");
    DataUpdate update(*portal.portal);
    QElapsedTimer timer;
    timer.start();
    const DataUpdate::Result result = update.run();
    std::printf("%7d %s: %.1f MB, Aktualisierung in %.1f s, %lld Fehler\n", keys, shape, megabytes,
                double(timer.elapsed()) / 1000, static_cast<long long>(result.failures.size()));
    for (const QString &failure : result.failures)
        std::printf("  %s\n", qPrintable(failure));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    for (const int keys : { 250000, 500000, 1000000 }) {
        measure(keys, "Abschnitte zu einem Schlüssel", manySections(keys));
        measure(keys, "Schlüssel in einem Abschnitt", oneSectionOfManyKeys(keys));
    }
    return 0;
}
