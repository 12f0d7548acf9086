#pragma once

#include "PortalSession.h"
#include "ProgramFolder.h"
#include "ScriptedPrompts.h"
#include "UiWait.h"
#include "core/connection/Portal.h"
#include "core/settings/TDatenModul.h"

#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A dealer's program folder and connection to the shared demo portal, for the windows that work
// with it.
class DealerFixture : public ::testing::Test
{
protected:
    DealerFixture()
    {
        EXPECT_TRUE(createInFolder(datenModul, home.path(), prompts));
        datenModul.Webroot = sharedPortal().webroot();
        datenModul.Benutzer = kDealer1;
        datenModul.ComputerName = QStringLiteral("TEST-PC");
    }

    TDatenModul3 &modul() { return session.modul(); }

    // What the portal received on this path, oldest first.
    static QList<PortalProcess::Request> requests(const QString &path)
    {
        return sharedPortal().requests(path);
    }
    // Waits until the portal has received this many requests on the path.
    static bool waitForRequests(const QString &path, qsizetype count)
    {
        return waitUntil([&] { return requests(path).size() >= count; });
    }
    static FormFields lastFields(const QString &path)
    {
        const auto all = requests(path);
        return all.isEmpty() ? FormFields() : all.last().fields;
    }

    static void doubleClickRow(QTableView *view, int modelRow, int column)
    {
        const QRect cell = view->visualRect(view->model()->index(modelRow, column));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QTemporaryDir home;
    ScriptedPrompts prompts;
    TDatenModul datenModul;
    PortalSession session { sharedPortal(), kDealer1, kPassword1 };
    Portal portal { datenModul, session.modul(), prompts };
};

using Fields = QList<FormFields::Field>;
