#include "gui/common/StepProgress.h"

#include <QProgressDialog>

namespace {

// Actions shorter than this bring up no window.
constexpr int kShowAfterMs = 500;

} // namespace

StepProgress::StepProgress(QWidget *parent, const QString &caption, QString stepText)
    : m_dialog(new QProgressDialog(parent))
    , m_stepText(std::move(stepText))
{
    m_dialog->setWindowTitle(caption);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
}

StepProgress::~StepProgress()
{
    delete m_dialog;
}

void StepProgress::show(int done, int total)
{
    m_dialog->setMaximum(qMax(total, 1));
    m_dialog->setLabelText(m_stepText.arg(done).arg(total));
    m_dialog->setValue(done);
}
