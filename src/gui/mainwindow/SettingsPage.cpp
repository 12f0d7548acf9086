/*
 * Edits the user settings in place and starts the data update, the emptying of the cache and the
 * release of the projects. The fill methods copy stored values into the widgets with m_filling
 * set, so that the change handlers do not write them straight back. Outside a fill, a changed
 * delivery type or series tick is written at once, the clerk's name when its field loses the
 * focus. The update and the end of the program are only signalled; the owner of the page carries
 * them out.
 */
#include "gui/mainwindow/SettingsPage.h"

#include "core/answers/Codes.h"
#include "core/common/Prompts.h"
#include "core/connection/Portal.h"
#include "core/connection/RequestActivity.h"
#include "core/mainwindow/ProjectsList.h"
#include "core/mainwindow/VersionFile.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/common/ActionRunner.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

SettingsPage::SettingsPage(Portal &portal, QWidget *parent)
    : QWidget(parent)
    , SachbearbeiterEdit(new QLineEdit(this))
    , LieferartComboBox(new QComboBox(this))
    , BuchCheckListBox(new QListWidget(this))
    , UpdateButton(new QPushButton(QStringLiteral("Daten Update"), this))
    , DeleteCacheButton(new QPushButton(QStringLiteral("Cache Verzeichnis leeren"), this))
    , ProjekteFreigebenButton(
          new QPushButton(QStringLiteral("Projekte \"Bearbeiter\" freigeben"), this))
    , m_portal(portal)
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_runner(new ActionRunner(this, m_prompts))
{
    // Filled before the signal is connected: the first entry moves the index from -1 to 0, which
    // would otherwise be stored as the dealer's choice.
    LieferartComboBox->addItems(kDeliveryTypes);
    auto *fields = new QGridLayout;
    auto *clerk = new QLabel(QStringLiteral("Sachb. :"), this);
    clerk->setBuddy(SachbearbeiterEdit);
    auto *deliveryType = new QLabel(QStringLiteral("Standard-Lieferart"), this);
    deliveryType->setBuddy(LieferartComboBox);
    BuchCheckListBox->setAccessibleName(QStringLiteral("Kataloge im Daten Update"));
    fields->addWidget(clerk, 0, 0);
    fields->addWidget(SachbearbeiterEdit, 0, 1);
    fields->addWidget(deliveryType, 1, 0);
    fields->addWidget(LieferartComboBox, 1, 1);
    fields->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 8, 10, 8);
    layout->addLayout(fields);
    layout->addWidget(BuchCheckListBox, 1);
    layout->addWidget(UpdateButton);
    layout->addWidget(DeleteCacheButton);
    layout->addWidget(ProjekteFreigebenButton);

    // Leaving a field has no signal in use here, so the page watches both widgets for FocusOut in
    // eventFilter.
    SachbearbeiterEdit->installEventFilter(this);
    BuchCheckListBox->installEventFilter(this);
    connect(LieferartComboBox, &QComboBox::currentIndexChanged, this,
            &SettingsPage::LieferartComboBoxChange);
    connect(BuchCheckListBox, &QListWidget::itemChanged, this,
            &SettingsPage::BuchCheckListBoxClickCheck);
    connect(UpdateButton, &QPushButton::clicked, this, &SettingsPage::updateRequested);
    connect(DeleteCacheButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { DeleteCacheButtonClick(); }); });
    connect(ProjekteFreigebenButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { ProjekteFreigebenButtonClick(); }); });
}

void SettingsPage::fillFromSettings()
{
    // Setting the index emits currentIndexChanged. Without the flag, merely showing the settings
    // would write the limited index over the stored one.
    m_filling = true;
    SachbearbeiterEdit->setText(m_datenModul.clerkName());
    // A stored index outside the list goes to the nearest end: with four entries, -1 becomes 0 and
    // 9 becomes 3.
    LieferartComboBox->setCurrentIndex(
        qBound(0, m_datenModul.UserIni().read(UserSettings::StandardLieferart),
               int(kDeliveryTypes.size()) - 1));
    m_filling = false;
}

// Builds the list from the series codes, numbered from 1. An empty code is a gap and is skipped;
// the numbers after it are still looked at. Clearing first keeps a repeated call from doubling the
// entries.
void SettingsPage::fillSeriesCheckList(const VersionFile &versionFile)
{
    m_filling = true;
    BuchCheckListBox->clear();
    for (int n = 1; n <= VersionFile::kMaxSeriesCodes; ++n) {
        const QString code = versionFile.seriesCode(n);
        if (code.isEmpty())
            continue;
        const QString name = VersionFile::seriesName(code);
        // The parent argument puts the item into the list at once, so the two calls below already
        // emit itemChanged. Without m_filling the handler would store the new, still unticked
        // entry as disabled before its setting is read.
        auto *item = new QListWidgetItem(name, BuchCheckListBox);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(m_datenModul.UserIni().read(UserSettings::seriesEnabled(name))
                                ? Qt::Checked
                                : Qt::Unchecked);
    }
    m_filling = false;
}

// Acts on the loss of focus and then passes the event on, so both widgets still do their own focus
// handling.
bool SettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == SachbearbeiterEdit) {
        SachbearbeiterEditExit();
    } else if (event->type() == QEvent::FocusOut && watched == BuchCheckListBox) {
        // Only when the dealer moves on inside the window, not when another window takes over.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            BuchCheckListBoxExit();
    }
    return QWidget::eventFilter(watched, event);
}

// Stores the text each time the field is left, changed or not.
void SettingsPage::SachbearbeiterEditExit()
{
    m_runner->runNow([this] {
        m_datenModul.UserIni().write(UserSettings::Sachbearbeiter, SachbearbeiterEdit->text());
    });
}

void SettingsPage::LieferartComboBoxChange(int index)
{
    // The index is -1 when the box has no current entry; that is not stored.
    if (m_filling || index < 0)
        return;
    m_runner->runNow(
        [this, index] { m_datenModul.UserIni().write(UserSettings::StandardLieferart, index); });
}

// Writes the state of all entries, not just the one clicked. The key is made from the text shown,
// so an entry's text must stay the name that fillSeriesCheckList used to read it.
void SettingsPage::BuchCheckListBoxClickCheck(QListWidgetItem *)
{
    if (m_filling)
        return;
    m_runner->runNow([this] {
        for (int i = 0; i < BuchCheckListBox->count(); ++i) {
            const QListWidgetItem *entry = BuchCheckListBox->item(i);
            m_datenModul.UserIni().write(UserSettings::seriesEnabled(entry->text()),
                                         entry->checkState() == Qt::Checked);
        }
    });
}

// Stores nothing, since each tick was written when it was made; it only tells the dealer that an
// update has to follow.
void SettingsPage::BuchCheckListBoxExit()
{
    m_prompts.message(
        QStringLiteral("Update"),
        QStringLiteral(
            "Das Software muß erst aktualisiert werden, bevor die Änderungen übernommen werden !"));
}

void SettingsPage::DeleteCacheButtonClick()
{
    // Off while the question is open. After a no it comes back on; after a yes it stays off,
    // because the program is about to end.
    DeleteCacheButton->setEnabled(false);
    if (!m_prompts.riskyQuestion(
            QString(),
            QStringLiteral("Möchten Sie das Cache Verzeichnis löschen ? Alle heruntergeladenen "
                           "Daten werden gelöscht."))) {
        DeleteCacheButton->setEnabled(true);
        return;
    }
    // Takes the files directly in the directory, including hidden and system ones, which
    // QDir::Files alone would pass over. Subdirectories and their contents stay.
    const QDir cache(m_datenModul.CacheDir);
    for (const QString &file : cache.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(cache.filePath(file)); // a file still open elsewhere stays
    m_prompts.message(
        QString(),
        QStringLiteral(
            "Das Cache Verzeichnis wurde geleert. Die Anwendung muß nun beendet werden"));
    // Sent only after the message was closed, so the dealer has read why the window goes away.
    Q_EMIT programEndRequested();
}

void SettingsPage::ProjekteFreigebenButtonClick()
{
    ProjekteFreigebenButton->setEnabled(false);
    // Switches the button on again on each way out: after a no, after the release and when the
    // release throws.
    const auto enable = qScopeGuard([this] { ProjekteFreigebenButton->setEnabled(true); });
    if (!m_prompts.riskyQuestion(
            QString(), QStringLiteral("Möchten Sie alle Ihre Projekte den Bearbeiter freigeben ?")))
        return;
    RequestActivity::pause(1000);
    ProjectsList::releaseAll(m_portal);
    RequestActivity::pause(1000);
}
