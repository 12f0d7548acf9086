/*
 * Shows the wait for the server in one window, built once and then shown, relabelled and hidden.
 * It uses show() and not exec(), so control returns at once to the code that waits, and giving up
 * reaches that code through requestCancel.
 */
#include "gui/common/RetryDialog.h"

#include "gui/common/TypeAheadGuard.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RetryDialog::RetryDialog(QWidget *parent)
    : RetryNotice(nullptr)
    , m_window(new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint))
    , m_reason(new QLabel(m_window))
{
    m_window->setWindowTitle(QStringLiteral("Warten auf den Server"));
    new TypeAheadGuard(*m_window); // a Return typed on does not give up the wait
    m_window->setWindowModality(Qt::ApplicationModal);
    m_reason->setWordWrap(true);
    m_reason->setMinimumWidth(360);

    auto *buttons = new QDialogButtonBox(m_window);
    QPushButton *cancel
        = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(new QLabel(
        QStringLiteral("Das Programm wartet auf den Server. Mit „Abbrechen“ geben Sie das Warten "
                       "auf."),
        m_window));
    layout->addWidget(m_reason);
    layout->addWidget(buttons);

    // The button box's own rejected signal is not connected, so this click does not close the
    // window; it stays until hideNotice.
    connect(cancel, &QPushButton::clicked, this, &RetryNotice::requestCancel);
    // Closing the window by its frame gives up too, rather than leaving the loop running unseen.
    connect(m_window, &QDialog::rejected, this, &RetryNotice::requestCancel);
}

RetryDialog::~RetryDialog()
{
    // The parent widget may have deleted the window already; the QPointer is then null and the
    // delete does nothing.
    delete m_window;
}

void RetryDialog::showNotice(const QString &reason)
{
    m_reason->setText(reason);
    m_window->show();
}

void RetryDialog::updateNotice(const QString &reason)
{
    m_reason->setText(reason);
}

void RetryDialog::hideNotice()
{
    // Unlike close() or reject(), hide() emits no rejected signal, so the normal end of a wait
    // does not count as giving up.
    m_window->hide();
}
