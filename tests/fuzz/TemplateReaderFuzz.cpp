// libFuzzer target: any bytes as a template, read and laid out. Built with clang only; run by
// hand, for example: build-fuzz/tests/template_reader_fuzz -max_total_time=600 CORPUS_FOLDER

#include "core/answers/Errors.h"
#include "core/documents/ReportLayout.h"
#include "core/documents/TemplateReader.h"

#include <QGuiApplication>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QGuiApplication *application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "template_reader_fuzz";
        static char *argv[] = { name, nullptr };
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(application);
    try {
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        const auto reportTemplate = std::make_shared<const ReportTemplate>(
            TemplateReader::read(bytes, QStringLiteral("fuzz.fr3")));
        ReportLayout::prepare(reportTemplate, ReportData());
    } catch (const QuendraError &) {
        // a refusal with a message is a correct outcome
    }
    return 0;
}
