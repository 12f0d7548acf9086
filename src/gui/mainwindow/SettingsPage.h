#pragma once

#include <QWidget>

class ActionRunner;
class Prompts;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TDatenModul;
class Portal;
class VersionFile;

// The tab "Einstellungen": the dealer's own settings, each stored as soon as it changes, and the
// buttons for the data update, the cache and the release of the projects.
class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    SettingsPage(Portal &portal, QWidget *parent = nullptr);

    QLineEdit *SachbearbeiterEdit;
    QComboBox *LieferartComboBox;
    QListWidget *BuchCheckListBox;
    QPushButton *UpdateButton;
    QPushButton *DeleteCacheButton;
    QPushButton *ProjekteFreigebenButton;

    // The clerk's name and the standard delivery type, from the settings.
    void fillFromSettings();
    // One entry per series of the version file, checked when the series is enabled.
    void fillSeriesCheckList(const VersionFile &versionFile);

Q_SIGNALS:
    void updateRequested();
    // The cache was emptied: the program has to end.
    void programEndRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SachbearbeiterEditExit();
    void LieferartComboBoxChange(int index);
    void BuchCheckListBoxClickCheck(QListWidgetItem *item);
    void BuchCheckListBoxExit();
    void DeleteCacheButtonClick();
    void ProjekteFreigebenButtonClick();

    Portal &m_portal;

    TDatenModul &m_datenModul;
    Prompts &m_prompts;
    ActionRunner *m_runner;
    bool m_filling = false;
};
