#pragma once

#include "core/articles/PropertyDefinitions.h"

#include <QGroupBox>

class PriceCalculation;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TArtikelEditFormEigenschaften;

// The group "Kalkulation" of the detail window: quantity and dimensions as typed, the
// properties of a configurable article, and the prices the portal calculates from them.
class CalculationGroup : public QGroupBox
{
    Q_OBJECT

public:
    CalculationGroup(PriceCalculation &calculation, TArtikelEditFormEigenschaften &properties,
                     QWidget *parent = nullptr);

    QLineEdit *AnzahlEdit;
    QLineEdit *BreiteEdit;
    QLineEdit *HoeheEdit;
    QPushButton *Button5;
    QLineEdit *PreisVKEinheitEdit;
    QLineEdit *PreisVKStueckEdit;
    QLineEdit *PreisVKNettoEdit;
    QPlainTextEdit *ErgebnisMemo;

    // The article whose price is calculated.
    void setArticle(qlonglong articleId, const PropertyDefinitions &definitions);
    // "1" per piece: no dimension; "2" a length or width; "3" and "4" width and height. Another
    // value leaves the edits as they are.
    void setPriceType(const QString &preisart);
    void clearResults();

    // "Preis berechnen"; throws what the request throws.
    void calculate();

private:
    PriceCalculation &m_calculation;
    TArtikelEditFormEigenschaften &m_properties;
    qlonglong m_articleId = 0;
    PropertyDefinitions m_definitions;
};
