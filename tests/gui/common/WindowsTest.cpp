#include "ModalWindowGuard.h"
#include "ScriptedPrompts.h"
#include "TestHttpsServer.h"
#include "UiWait.h"
#include "core/common/ErrorDisplay.h"
#include "core/connection/FormFields.h"
#include "core/connection/RequestActivity.h"
#include "core/connection/TDatenModul3.h"
#include "core/connection/TrustedCertificates.h"
#include "core/settings/IniFile.h"
#include "gui/common/QtPrompts.h"
#include "gui/common/RetryDialog.h"
#include "gui/common/SelectComboText.h"
#include "gui/common/StepProgress.h"
#include "gui/common/TFehlermeldungForm.h"
#include "gui/common/TypeAheadGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Presses the button with this caption as soon as its window is visible.
void pressWhenVisible(QObject *window, const QString &caption)
{
    auto *timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, window, [=] {
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (button->text() == caption && button->isVisible()) {
                timer->stop();
                button->click();
                return;
            }
        }
    });
    timer->start(20);
}

TEST(TFehlermeldungForm, ShowsTheTextModallyUntilOk)
{
    TFehlermeldungForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Fehlermeldung"));
    EXPECT_EQ(form.size(), QSize(814, 442));
    EXPECT_TRUE(form.FehlermeldungMemo->isReadOnly());
    EXPECT_EQ(form.OKButton->text(), QStringLiteral("OK"));

    QtPrompts prompts(form);
    pressWhenVisible(&form, QStringLiteral("OK"));
    prompts.answerError(QStringLiteral("Projekt ist gesperrt\nvon K1@PC"));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.FehlermeldungMemo->toPlainText(),
              QStringLiteral("Projekt ist gesperrt\nvon K1@PC"));
}

// The real retry window in front of a real HTTPS server whose certificate is pinned.
class RetryWindowTest : public ::testing::Test
{
protected:
    // Register the server's handlers before.
    void startServer()
    {
        server.start();
        trusted.trust(TrustedCertificates::hostKey(QStringLiteral("127.0.0.1"), server.port()),
                      QString::fromStdString(server.fingerprint()));
    }
    QString url(const char *path) const
    {
        return QString::fromStdString(server.baseUrl()) + QString::fromLatin1(path);
    }

    QTemporaryDir folder;
    TestHttpsServer server { folder.filePath(QStringLiteral("tls")).toStdString() };
    IniFile settings { folder.filePath(QStringLiteral("QuendraTellaro.ini")) };
    TrustedCertificates trusted { settings };
    RetryDialog dialog;
    TDatenModul3 modul { trusted, dialog };
};

TEST_F(RetryWindowTest, AbbrechenInTheWindowAbandonsTheRequest)
{
    int hits = 0;
    server.server().Get("/down.php", [&](const httplib::Request &, httplib::Response &response) {
        ++hits;
        response.status = 502;
    });
    startServer();
    pressWhenVisible(&dialog.window(), QStringLiteral("Abbrechen"));

    ScriptedPrompts prompts;
    bool finished = false;
    runGuarded(prompts, [&] {
        modul.GetWithRetry(url("down.php"));
        finished = true;
    });
    EXPECT_FALSE(finished);
    EXPECT_EQ(hits, 1); // the window is up from the first failure on
    EXPECT_FALSE(dialog.window().isVisible());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(
        QStringLiteral("Sie haben das Warten auf den Server abgebrochen.")));
}

TEST_F(RetryWindowTest, TimerWorkWaitsUntilTheRequestIsOver)
{
    server.server().Get("/slow.php", [](const httplib::Request &, httplib::Response &response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        response.set_content("fertig", "text/plain");
    });
    startServer();

    QStringList order;
    QObject context;
    QTimer::singleShot(50, &context, [&] {
        EXPECT_TRUE(RequestActivity::instance().isBusy());
        RequestActivity::instance().runWhenIdle(&context,
                                                [&] { order.append(QStringLiteral("timer")); });
    });
    order.append(modul.GetWithRetry(url("slow.php")));
    EXPECT_FALSE(RequestActivity::instance().isBusy());
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (QStringList { QStringLiteral("fertig"), QStringLiteral("timer") }));
}

TEST(RequestActivity, WorkWaitsUntilTheModalWindowIsClosed)
{
    QDialog question;
    question.setModal(true);
    QObject context;
    bool ran = false;
    bool ranWhileOpen = false;
    QTimer::singleShot(0, &question, [&] {
        RequestActivity::instance().runWhenIdle(&context, [&] { ran = true; });
        QTimer::singleShot(300, &question, [&] {
            ranWhileOpen = ran;
            question.accept();
        });
    });
    question.exec();
    EXPECT_FALSE(ranWhileOpen);
    EXPECT_TRUE(waitUntil([&] { return ran; }, 5000));
}

// Shows the prompt and closes it as soon as it is up; gives the window it came up over.
QWidget *parentOfPrompt(const std::function<void()> &prompt)
{
    QPointer<QWidget> parent;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&parent] {
        QWidget *modal = QApplication::activeModalWidget();
        if (qobject_cast<QMessageBox *>(modal) || qobject_cast<QFileDialog *>(modal)) {
            parent = modal->parentWidget();
            static_cast<QDialog *>(modal)->reject();
        }
    });
    closer.start(10);
    prompt();
    return parent;
}

// Runs the work while the dialog is open as the dealer's modal window.
void insideModal(QDialog &dialog, const std::function<void()> &work)
{
    QTimer::singleShot(0, &dialog, [&] {
        work();
        dialog.accept();
    });
    dialog.exec();
}

// Every kind of prompt comes up over the modal window the dealer works in (the editor, the
// preview over it), not over the main window behind them, which a window manager would raise.
TEST(QtPrompts, APromptComesUpOverTheModalWindowInFront)
{
    TFehlermeldungForm errorWindow;
    QWidget mainWindow;
    QtPrompts prompts(errorWindow, &mainWindow);
    mainWindow.show();
    QDialog editor(&mainWindow);
    QDialog preview(&editor);
    const QString caption = QStringLiteral("Projekte");
    const std::function<void()> kinds[] = {
        [&] { prompts.message(caption, QStringLiteral("Gespeichert.")); },
        [&] { prompts.question(caption, QStringLiteral("Möchten Sie wirklich bestellen ?")); },
        [&] { prompts.questionWithCancel(caption, QStringLiteral("Speichern ?")); },
        [&] { prompts.saveFileName(QStringLiteral("PDF Speichern"), QString(), QString()); },
    };
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(parentOfPrompt(kinds[kind]), &mainWindow) << kind;
        QWidget *overEditor = nullptr;
        insideModal(editor, [&] { overEditor = parentOfPrompt(kinds[kind]); });
        EXPECT_EQ(overEditor, &editor) << kind;
        QWidget *overPreview = nullptr;
        insideModal(editor, [&] {
            insideModal(preview, [&] { overPreview = parentOfPrompt(kinds[kind]); });
        });
        EXPECT_EQ(overPreview, &preview) << kind;
    }
}

TEST(QtPrompts, ReturnAnswersJaUnlessTheQuestionDestroysSomething)
{
    TFehlermeldungForm errorWindow;
    QtPrompts prompts(errorWindow);
    // As a dealer who has read the question: after the moments in which typed keys are dropped.
    const auto pressReturnInTheQuestion = [] {
        auto *presser = new QTimer;
        auto *shown = new QElapsedTimer;
        QObject::connect(presser, &QTimer::timeout, [presser, shown] {
            QWidget *question = QApplication::activeModalWidget();
            if (!question)
                return;
            if (!shown->isValid())
                shown->start();
            if (shown->elapsed() <= TypeAheadGuard::kGuardMs)
                return;
            presser->deleteLater();
            delete shown;
            QTest::keyClick(question, Qt::Key_Return);
        });
        presser->start(20);
    };
    pressReturnInTheQuestion();
    EXPECT_TRUE(prompts.question(QStringLiteral("Update"), QStringLiteral("Jetzt laden ?")));
    pressReturnInTheQuestion();
    EXPECT_FALSE(prompts.riskyQuestion(QString(), QStringLiteral("Wirklich Löschen ?")));
}

TEST(SelectComboText, SelectsTheEqualEntryOrShowsTheText)
{
    QComboBox combo;
    combo.addItems({ QStringLiteral("Paketdienst"), QStringLiteral("Abholung in Kettmar"),
                     QStringLiteral("Abholung in Olsbrück") });
    SelectComboText(combo, QStringLiteral("Abholung in Olsbrück"));
    EXPECT_EQ(combo.currentIndex(), 2);
    SelectComboText(combo, QStringLiteral("abholung in kettmar")); // compared exactly
    EXPECT_EQ(combo.currentIndex(), -1);

    combo.setEditable(true);
    SelectComboText(combo, QStringLiteral("Spedition"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Spedition"));
}

} // namespace

namespace {

// A failure while a modal window is open closes it, so that the test ends and reports instead
// of waiting in the window's loop until CTest kills it.
TEST(ModalWindowGuardTest, AFailureClosesTheModalWindowSoTheTestEnds)
{
    ModalWindowGuard guard;
    QDialog dialog;
    QTimer::singleShot(50, &dialog, [&] {
        guard.OnTestPartResult(::testing::TestPartResult(
            ::testing::TestPartResult::kNonFatalFailure, __FILE__, __LINE__, "a failed wait"));
    });
    // Without the guard this test would hang; the last resort ends it and the check fails.
    QTimer::singleShot(10000, &dialog, [&] { dialog.done(QDialog::Accepted); });
    QElapsedTimer open;
    open.start();
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_LT(open.elapsed(), 5000);
    guard.OnTestEnd(*::testing::UnitTest::GetInstance()->current_test_info());
}

// A long action's progress comes up after a moment and stays until the action ends: neither
// Escape nor closing takes it away while the action goes on. It shows a few steps a second.
TEST(StepProgressTest, ComesUpAfterAMomentAndStaysUntilTheActionEnds)
{
    QWidget window;
    window.show();
    QPointer<QProgressDialog> shown;
    {
        StepProgress progress(&window, QStringLiteral("Einfügen"),
                              QStringLiteral("Position %1 von %2 eingefügt …"));
        progress.show(0, 10);
        shown = window.findChild<QProgressDialog *>();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->isVisible()); // a short action brings up no window
        letEventsRun(700);
        progress.show(3, 10);
        ASSERT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->labelText(), QStringLiteral("Position 3 von 10 eingefügt …"));
        QTest::keyClick(shown, Qt::Key_Escape);
        EXPECT_FALSE(shown->close());
        progress.show(4, 10);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_FALSE(shown->wasCanceled());
        // Steps in quick succession are not each shown; the last one is.
        progress.show(5, 10);
        EXPECT_NE(shown->labelText(), QStringLiteral("Position 5 von 10 eingefügt …"));
        progress.show(10, 10);
        EXPECT_EQ(shown->labelText(), QStringLiteral("Position 10 von 10 eingefügt …"));
    }
    EXPECT_TRUE(shown.isNull()); // gone with the action
}

} // namespace

namespace {

// A Return typed on while the wait for the portal or a question comes up does not answer it: the
// keys that reach a window in its first moments are dropped, those after are taken.
TEST(TypeAheadTest, KeysTypedAsAWindowComesUpDoNotAnswerIt)
{
    RetryDialog notice;
    notice.show(QStringLiteral("Der Server antwortet nicht."));
    ASSERT_TRUE(notice.window().isVisible());
    QTest::keyClick(&notice.window(), Qt::Key_Return);
    EXPECT_FALSE(notice.isCancelled());
    EXPECT_TRUE(notice.window().isVisible());
    letEventsRun(TypeAheadGuard::kGuardMs + 200);
    QTest::keyClick(&notice.window(), Qt::Key_Return);
    EXPECT_TRUE(notice.isCancelled());

    // A question whose Return answers "Ja": the Return typed ahead is dropped, the dealer's
    // later "Nein" counts.
    TFehlermeldungForm errors;
    QtPrompts prompts(errors);
    QTimer::singleShot(0, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
    });
    QTimer::singleShot(TypeAheadGuard::kGuardMs + 300, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(prompts.question(QStringLiteral("Frage"), QStringLiteral("Wirklich?")));
}

} // namespace
