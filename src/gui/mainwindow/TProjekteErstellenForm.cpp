/*
 * Asks for the type, commission and delivery type of a new project, has ProjectCreation create it
 * and hands the result to the callback given to the constructor. The dialog object can be shown
 * repeatedly: showEvent resets the fields each time the program shows it, and OKButtonClick closes
 * it after the callback has returned.
 */
#include "gui/mainwindow/TProjekteErstellenForm.h"

#include "core/answers/Codes.h"
#include "core/connection/Portal.h"
#include "core/editor/ProjectCreation.h"
#include "core/settings/IniFile.h"
#include "core/settings/Settings.h"
#include "core/settings/TDatenModul.h"
#include "gui/common/ActionRunner.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TProjekteErstellenForm::TProjekteErstellenForm(Portal &portal, OpenProject openProject,
                                               QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , ProjektComboBox(new QComboBox(this))
    , KomissionEdit(new QLineEdit(this))
    , LieferartComboBox(new QComboBox(this))
    , OKButton(new QPushButton(QStringLiteral("&OK"), this))
    , AbbrechenButton(new QPushButton(QStringLiteral("Abbrechen"), this))
    , m_datenModul(portal.datenModul())
    , m_prompts(portal.prompts())
    , m_runner(new ActionRunner(this, m_prompts))
    , m_creation(std::make_unique<ProjectCreation>(portal))
    , m_openProject(std::move(openProject))
{
    setWindowTitle(QStringLiteral("Projekt erstellen "));
    // OKButtonClick passes on the index of the selected entry, not its text, so the order of both
    // lists carries meaning.
    ProjektComboBox->addItems(kProjectTypes);
    ProjektComboBox->setMaxVisibleItems(12);
    LieferartComboBox->addItems(kDeliveryTypes);
    KomissionEdit->setMinimumWidth(260);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Projekt"), ProjektComboBox);
    fields->addRow(QStringLiteral("Komission"), KomissionEdit);
    fields->addRow(QStringLiteral("Lieferart"), LieferartComboBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(AbbrechenButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    OKButton->setDefault(true);

    connect(OKButton, &QPushButton::clicked, this,
            [this] { m_runner->run([this] { OKButtonClick(); }); });
    connect(AbbrechenButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the unique_ptr needs the complete type ProjectCreation to delete it.
TProjekteErstellenForm::~TProjekteErstellenForm() = default;

void TProjekteErstellenForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance on restoring the window; what
    // was typed must survive it.
    if (event->spontaneous())
        return;
    // Keeps a stored value within the list: with three delivery types, 7 becomes 2 and -1 becomes
    // 0.
    LieferartComboBox->setCurrentIndex(
        qBound(0, m_datenModul.UserIni().read(UserSettings::StandardLieferart),
               int(kDeliveryTypes.size()) - 1));
    ProjektComboBox->setCurrentIndex(0);
    KomissionEdit->clear();
}

void TProjekteErstellenForm::OKButtonClick()
{
    const auto created
        = m_creation->create({ ProjektComboBox->currentIndex(), KomissionEdit->text(),
                               m_datenModul.clerkName(), LieferartComboBox->currentIndex() });
    // Without a created project nothing is opened, yet the dialog still closes. An exception from
    // create() or the callback skips accept(), so the dialog stays open with its input.
    if (created)
        m_openProject(created->id, created->foundInList);
    accept();
}
