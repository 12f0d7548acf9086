/*
 * Draws and writes the files that the demo rows point to, using the same catalogue lists as
 * DemoData so that names and ids agree. Small writers for JPEG, text and PDF create the target
 * folder themselves, so the article, library and template steps do not depend on each other's
 * order. A failed write throws and stops the run, leaving the files finished so far in place. A
 * second run writes the generated files anew but keeps templates that are already there.
 */
#include "DemoFiles.h"

#include "DemoCatalogue.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <set>
#include <stdexcept>

namespace portal {
namespace {

// Reads the bytes as UTF-8, which the umlauts in titles depend on.
QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// A colour of its own for every name, so that covers and pictures differ at a glance.
QColor colourFor(const QString &name)
{
    // The remainder keeps the hue within 0 to 359, so a hash of 725 gives hue 5. Fixed saturation
    // and brightness vary the hue alone; two names can still meet on the same one.
    return QColor::fromHsv(int(qHash(name) % 360), 120, 200);
}

// Takes the path of a file, not of a folder, and creates the missing parents. mkpath also succeeds
// when the folder exists, so repeated calls do no harm.
void ensureFolder(const QString &file)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw std::runtime_error("Ordner für " + file.toStdString()
                                 + " kann nicht angelegt werden");
}

void saveJpeg(const QImage &image, const QString &file)
{
    ensureFolder(file);
    QSaveFile out(file);
    // The order matters: QSaveFile writes to a temporary file and replaces the target only on
    // commit. If opening or encoding fails, commit is skipped and an earlier picture stays intact.
    if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "JPEG", 85) || !out.commit())
        throw std::runtime_error("Bild " + file.toStdString() + " kann nicht geschrieben werden");
}

void writeText(const QString &file, const QString &text)
{
    ensureFolder(file);
    QSaveFile out(file);
    const QByteArray bytes = text.toUtf8();
    // Compared with the size of the encoded bytes, because an umlaut takes two bytes in UTF-8 but
    // one character in the QString.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error("Datei " + file.toStdString() + " kann nicht geschrieben werden");
}

QImage picture(const QString &title, const QString &subtitle, QSize size)
{
    // A new QImage holds undefined pixels; the gradient below covers the whole area.
    QImage image(size, QImage::Format_RGB32);
    const QColor colour = colourFor(title);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, colour.lighter(140));
    gradient.setColorAt(1, colour.darker(130));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Type and margins follow the width: 480 pixels give a 40 pixel title, 240 give 20. The lower
    // bound keeps very small pictures from ending up with an unusable font size.
    font.setPixelSize(std::max(10, size.width() / 12));
    font.setBold(true);
    painter.setFont(font);
    const QRect text
        = image.rect().adjusted(size.width() / 12, size.height() / 8, -size.width() / 12, 0);
    painter.drawText(text, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, title);
    font.setBold(false);
    font.setPixelSize(std::max(8, size.width() / 18));
    painter.setFont(font);
    painter.drawText(image.rect().adjusted(8, 0, -8, -size.height() / 10),
                     Qt::AlignBottom | Qt::AlignHCenter | Qt::TextWordWrap, subtitle);
    return image;
}

void writePdf(const QString &file, const QString &title, const QStringList &lines)
{
    ensureFolder(file);
    QPdfWriter writer(file);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Quendra Demo-Portal"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one unit is one point, so the fixed coordinates below fit an A4 page 595
    // units wide. Page size and resolution must be set before the painter starts.
    writer.setResolution(72);
    QPainter painter(&writer);
    // The constructor of QPainter does not throw; a file that cannot be opened shows up only here.
    if (!painter.isActive())
        throw std::runtime_error("PDF " + file.toStdString() + " kann nicht geschrieben werden");
    painter.fillRect(QRect(0, 0, 595, 120), colourFor(title));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(40, 30, 515, 70), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                     title);
    font.setPixelSize(12);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Lines start at 160, 182, 204 and so on, below the 120 unit title band. No further page is
    // begun, so the list must stay short enough for one.
    int y = 160;
    for (const QString &line : lines) {
        painter.drawText(QRect(40, y, 515, 20), Qt::AlignLeft, line);
        y += 22;
    }
}

void writeArticleFiles(const QString &root)
{
    std::set<std::string> shopPictures;
    for (const DemoArticle &article : demoArticles()) {
        // Several articles may share a shop picture; insert reports true only for the first, so
        // each file is drawn once.
        if (shopPictures.insert(article.picture).second) {
            // Keeps the part before the first dot, so "motor.jpg" is titled "motor".
            const QString family = qs(article.picture).section(u'.', 0, 0);
            saveJpeg(picture(family, QStringLiteral("Produktbild"), QSize(480, 360)),
                     root + QStringLiteral("/anlagen/produktbilder/") + qs(article.picture));
        }
    }
    for (const DemoFile &file : demoArticleFiles()) {
        // The id in front keeps equal file names apart: id 7 with "plan.pdf" becomes "7_plan.pdf".
        const QString name = QString::number(file.id) + u'_' + qs(file.fileName);
        if (file.picture) {
            const QString base = root + QStringLiteral("/anlagen/produktbilder/") + name;
            const QImage image = picture(qs(file.article), qs(file.title), QSize(800, 600));
            saveJpeg(image, base);
            // 160 by 120 has the same 4:3 shape as the 800 by 600 original. The suffix follows the
            // complete name, as in "7_foto.jpg_thumb.jpg".
            if (file.preview)
                saveJpeg(image.scaled(160, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                         base + QStringLiteral("_thumb.jpg"));
        } else if (file.fileName.ends_with(".csv")) {
            writeText(root + QStringLiteral("/anlagen/artikel/") + name,
                      QStringLiteral("Breite;Höhe;Größenklasse\r\n100;100;S\r\n200;180;M\r\n"
                                     "300;250;L\r\n"));
        } else if (file.fileName.ends_with(".sh")) {
            writeText(
                root + QStringLiteral("/anlagen/artikel/") + name,
                QStringLiteral("#!/bin/sh\necho \"Einstellhilfe für %1\"\n").arg(qs(file.article)));
        } else {
            // An attachment with another ending than .csv or .sh lands here and gets PDF content
            // whatever its name says.
            writePdf(root + QStringLiteral("/anlagen/artikel/") + name,
                     qs(file.title) + u' ' + qs(file.article),
                     { QStringLiteral("Artikel: ") + qs(file.article),
                       QStringLiteral("Stand: ") + qs(file.created),
                       QStringLiteral("Technische Änderungen vorbehalten.") });
        }
    }
}

void writeLibrary(const QString &root)
{
    for (const DemoSeries &series : demoSeries()) {
        for (const DemoDocument &document : series.documents) {
            const QString kind = document.kind == "KATALOG" ? QStringLiteral("Katalog")
                                                            : QStringLiteral("Prospekt");
            // Cover and PDF both take their colour from the document title, so they match.
            saveJpeg(picture(qs(document.title), qs(series.title), QSize(240, 360)),
                     root + u'/' + qs(document.coverPath));
            writePdf(root + u'/' + qs(document.pdfPath), qs(document.title),
                     { kind + QStringLiteral(" der Reihe ") + qs(series.title),
                       QStringLiteral("Ausgabe 2026 – alle Preise netto zzgl. MwSt."),
                       QStringLiteral("Maße in cm, Lieferung ab Lager Kettmar oder Olsbrück.") });
        }
    }
}

void copyTemplates(const QString &templatesFolder, const QString &root)
{
    for (const QString &name :
         { QStringLiteral("angebot.fr3"), QStringLiteral("bestellung.fr3") }) {
        const QString source = templatesFolder + u'/' + name;
        const QString target = root + QStringLiteral("/update/") + name;
        // A missing source is passed over without an error. The check on the target is needed
        // because QFile::copy does not overwrite and would make a second run throw.
        if (!QFile::exists(source) || QFile::exists(target))
            continue;
        ensureFolder(target);
        if (!QFile::copy(source, target))
            throw std::runtime_error("Vorlage " + name.toStdString()
                                     + " kann nicht kopiert werden");
    }
}

} // namespace

void writeDemoFiles(const std::string &filesFolder, const std::string &templatesFolder)
{
    const QString root = qs(filesFolder);
    writeArticleFiles(root);
    writeLibrary(root);
    copyTemplates(qs(templatesFolder), root);
}

} // namespace portal
