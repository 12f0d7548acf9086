#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class ActionRunner;
class ProjectCreation;
class Prompts;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDatenModul;
class Portal;

// The dialog "Projekt erstellen": a new quote or order with its commission and delivery type.
// The project created is handed on at once, while the dialog stays open underneath.
class TProjekteErstellenForm : public QDialog
{
    Q_OBJECT

public:
    // foundInList: see ProjectCreation::Created.
    using OpenProject = std::function<void(qlonglong projectId, bool foundInList)>;

    TProjekteErstellenForm(Portal &portal, OpenProject openProject, QWidget *parent = nullptr);
    ~TProjekteErstellenForm() override;

    QComboBox *ProjektComboBox;
    QLineEdit *KomissionEdit;
    QComboBox *LieferartComboBox;
    QPushButton *OKButton;
    QPushButton *AbbrechenButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OKButtonClick();

    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    ActionRunner *m_runner;
    std::unique_ptr<ProjectCreation> m_creation;
    OpenProject m_openProject;
};
