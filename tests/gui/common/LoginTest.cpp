/*
 * Drives the login dialog against a local HTTPS server, from the fields or the stored credentials
 * through the portal's access test to either a closed dialog or a message. The fixture builds the
 * whole chain in startServer, because the settings need the server's address and the connection
 * needs its certificate trusted. Stored user data is written after startServer but before show(),
 * which is when the dialog takes it over. Prompts and credentials are scripted, so messages are
 * recorded for the test to read and no real password store is touched.
 */
#include "FakeCredentialStore.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "ScriptedRetryNotice.h"
#include "TestHttpsServer.h"
#include "UiWait.h"
#include "core/connection/Portal.h"
#include "core/connection/TDatenModul3.h"
#include "core/connection/TrustedCertificates.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/common/TLoginForm.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The login dialog against a test server whose access test answers `answer`.
class LoginTest : public ::testing::Test
{
protected:
    // answer: null when the test has its own access test
    void startServer(const char *answer)
    {
        // With null no route is added here, and the test must have registered its own before
        // calling startServer. The handler keeps only the pointer, so the answer has to outlive
        // the server, as a string literal does.
        if (answer)
            server.server().Get("/programm/funktionen_html/test_zugriff.php",
                                [answer](const httplib::Request &, httplib::Response &response) {
                                    response.set_content(answer, "text/plain");
                                });
        // Started before the settings are written, because the base address and the port used
        // below are those of the running server.
        server.start();
        ASSERT_TRUE(createInFolder(datenModul, home.path(), prompts));
        datenModul.UserIni().write(UserSettings::Webroot, QString::fromStdString(server.baseUrl()));
        trusted = std::make_unique<TrustedCertificates>(datenModul.UserIni());
        // Trust is entered for this host and port with the server's own fingerprint, before
        // anything connects; without it the HTTPS connection would be refused and no test would
        // get as far as the answer.
        trusted->trust(TrustedCertificates::hostKey(QStringLiteral("127.0.0.1"), server.port()),
                       QString::fromStdString(server.fingerprint()));
        datenModul3 = std::make_unique<TDatenModul3>(*trusted, notice);
        portal = std::make_unique<Portal>(datenModul, *datenModul3, prompts);
        form = std::make_unique<TLoginForm>(*portal, *trusted, credentials);
    }

    // The order of the members matters: the server takes its certificate folder from home, and
    // destruction runs backwards, so the form goes before the portal, the connection and the
    // settings it was built on.
    QTemporaryDir home;
    TestHttpsServer server { home.filePath(QStringLiteral("tls")).toStdString() };
    ScriptedPrompts prompts;
    FakeCredentialStore credentials;
    ScriptedRetryNotice notice;
    TDatenModul datenModul;
    std::unique_ptr<TrustedCertificates> trusted;
    std::unique_ptr<TDatenModul3> datenModul3;
    std::unique_ptr<Portal> portal;
    std::unique_ptr<TLoginForm> form;
};

TEST_F(LoginTest, OnlyExactlyOkLogsIn)
{
    // The line break alone makes this answer differ from "OK", so a comparison that trimmed it
    // would log in here.
    startServer("OK\r\n");
    form->show();
    EXPECT_EQ(form->focusWidget(), form->PasswortEdit); // no stored password
    EXPECT_EQ(form->windowTitle(),
              QStringLiteral("Login - ") + QString::fromStdString(server.baseUrl()));
    form->BenutzerEdit->setText(QStringLiteral("K1"));
    form->PasswortEdit->setText(QStringLiteral("pw"));
    form->LoginButton->click();
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Anmeldung"));
    // The connection worked: the message says what came instead of "OK", from one address.
    const QString address = QString::fromStdString(server.baseUrl())
        + QStringLiteral("programm/funktionen_html/test_zugriff.php");
    // The quoted answer appears without its line break, which is why the text seems to show
    // exactly what was expected.
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("Verbindungsfehler !\n\nDer Server hat den Zugangstest nicht mit "
                             "„OK“ beantwortet. Bitte wenden Sie sich an Ihren Großhändler.\n"
                             "Adresse: %1 (Antwort: „OK“)")
                  .arg(address));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->LoginSucceeded);
    // The rejected password stays in the field, selected, so that typing replaces it.
    EXPECT_EQ(form->PasswortEdit->selectedText(), QStringLiteral("pw"));
    // The customer number is taken over even though the login failed.
    EXPECT_EQ(datenModul.Benutzer, QStringLiteral("K1"));
}

TEST_F(LoginTest, AWrongPasswordIsSaidSoAndTheDialogWaitsForAnother)
{
    server.server().Get("/programm/funktionen_html/test_zugriff.php",
                        [](const httplib::Request &request, httplib::Response &response) {
                            // Basic authentication sends user and password joined by a colon in
                            // Base64, so only K1 with "richtig" gets status 200.
                            const bool right = request.get_header_value("Authorization")
                                == "Basic " + QByteArray("K1:richtig").toBase64().toStdString();
                            response.status = right ? 200 : 401;
                            response.set_content(right ? "OK" : "Unauthorized", "text/plain");
                        });
    startServer(nullptr);
    form->show();
    form->BenutzerEdit->setText(QStringLiteral("K1"));
    form->PasswortEdit->setText(QStringLiteral("falsch"));
    form->LoginButton->click();
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Anmeldung"));
    // section(u'\n', 0, 0) is the first line, the plain explanation; the technical detail with the
    // status may only follow below it.
    EXPECT_EQ(prompts.messages[0].text.section(u'\n', 0, 0),
              QStringLiteral("Kundennummer oder Passwort ist falsch."));
    EXPECT_TRUE(
        prompts.messages[0].text.section(u'\n', 1).contains(QStringLiteral("HTTP-Status 401")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->PasswortEdit->selectedText(), QStringLiteral("falsch"));

    // The same form is used again without being reopened: a failed attempt must leave it ready for
    // the next one.
    form->PasswortEdit->setText(QStringLiteral("richtig"));
    form->LoginButton->click();
    EXPECT_TRUE(form->LoginSucceeded);
}

TEST_F(LoginTest, AutoLoginWithAStoredPasswordNeedsNoClick)
{
    startServer("OK");
    datenModul.UserIni().write(UserSettings::Benutzer, QStringLiteral("K1"));
    datenModul.UserIni().write(UserSettings::AutoLogin, true);
    // Stored under the customer number, so the dialog finds it only because Benutzer above holds
    // the same "K1".
    credentials.passwords.insert(QStringLiteral("K1"), QStringLiteral("pw"));
    form->show();
    EXPECT_EQ(form->PasswortEdit->text(), QStringLiteral("pw"));
    EXPECT_EQ(form->focusWidget(), form->LoginButton); // Enter logs in
    EXPECT_TRUE(form->LoginTimer->isActive());
    // Nothing is clicked here; the running LoginTimer starts the login, so the test has to let
    // events run until it has succeeded.
    ASSERT_TRUE(waitUntil([&] { return form->LoginSucceeded; }, 10000));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(LoginTest, ReturnLogsInAndOnlyTheButtonsLeave)
{
    startServer("OK");
    datenModul.UserIni().write(UserSettings::Benutzer, QStringLiteral("K1"));
    form->show();
    form->PasswortEdit->setFocus();
    form->PasswortEdit->setText(QStringLiteral("pw"));

    // Neither Escape nor the window's close button ends the program behind the dealer's back.
    QTest::keyClick(form->PasswortEdit, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    form->close();
    EXPECT_TRUE(form->isVisible());

    // Here the key goes to the text field, so Return must reach the login without the button
    // having the focus.
    QTest::keyClick(form->PasswortEdit, Qt::Key_Return);
    EXPECT_TRUE(form->LoginSucceeded);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(LoginTest, ReturnOnTheProposedPasswordLogsIn)
{
    startServer("OK");
    datenModul.UserIni().write(UserSettings::Benutzer, QStringLiteral("K1"));
    // AutoLogin is not switched on, so the stored password is only proposed and the key press is
    // what logs in.
    credentials.passwords.insert(QStringLiteral("K1"), QStringLiteral("pw"));
    form->show();
    ASSERT_EQ(form->focusWidget(), form->LoginButton);
    QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(form->LoginSucceeded);
}

// The dialog is as large as its contents with the desktop's font, larger at a larger scale, and
// no larger: the buttons are whole, and there is no size to change.
TEST_F(LoginTest, TheDialogFitsItsContentsAtAnyFontSize)
{
    startServer("OK");
    // The font is changed while the dialog is hidden, and each round hides it again, so every
    // show() has to work out the size afresh, also after a smaller font.
    for (const int pixels : { 12, 18, 24 }) {
        QFont font = form->font();
        font.setPixelSize(pixels);
        form->setFont(font);
        form->show();
        // Equal minimum and maximum mean a fixed size.
        EXPECT_EQ(form->minimumSize(), form->maximumSize()) << pixels;
        EXPECT_GE(form->height(), form->sizeHint().height()) << pixels;
        for (const QPushButton *button : { form->LoginButton, form->SchliessenButton }) {
            // The outline must lie wholly inside the dialog; the height is checked separately,
            // since a button squeezed to fit would pass this test with its text cut.
            EXPECT_TRUE(form->rect().contains(button->geometry())) << pixels;
            EXPECT_GE(button->height(), button->sizeHint().height()) << pixels;
        }
        form->hide();
    }
}

} // namespace
