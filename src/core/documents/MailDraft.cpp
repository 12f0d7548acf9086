#include "core/documents/MailDraft.h"

#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <memory>

namespace {

// The helper hands over to the mail program and ends; one still running after this has started
// it and is left to end by itself.
constexpr int kHelperMs = 15000;

struct Outcome
{
    bool ended = false;
    bool started = false;
};

} // namespace

bool MailDraft::open(const QString &file, const QString &subject)
{
    // The subject and the path go as arguments of their own: no shell ever reads them.
    auto *helper = new QProcess;
    helper->setProgram(QStringLiteral("xdg-email"));
    helper->setArguments(
        { QStringLiteral("--subject"), subject, QStringLiteral("--attach"), file });
    helper->setStandardOutputFile(QProcess::nullDevice());
    helper->setStandardErrorFile(QProcess::nullDevice());

    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    const auto end = [outcome, helper, waiting](bool started) {
        outcome->ended = true;
        outcome->started = started;
        helper->deleteLater();
        if (waiting)
            waiting->quit();
    };
    QObject::connect(helper, &QProcess::finished, helper,
                     [end](int code, QProcess::ExitStatus status) {
                         end(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(helper, &QProcess::errorOccurred, helper, [end](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            end(false);
    });
    QTimer::singleShot(kHelperMs, &loop, &QEventLoop::quit);
    helper->start();
    if (!outcome->ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome->ended ? outcome->started : true;
}
