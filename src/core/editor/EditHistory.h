#pragma once

#include "core/common/StringGrid.h"
#include "core/editor/PositionsChange.h"
#include "core/editor/ProjectHeader.h"

#include <QUndoStack>
#include <functional>
#include <optional>

class PositionGrid;

// The dealer's changes to the project in the editor, one undo step each. A step is taken after
// its change is made, as the difference between the header fields and position rows the last
// step left and those shown now; steps therefore follow each other without a gap, and putting
// one back gives exactly what was shown before it, prices included, without asking the portal.
class EditHistory
{
public:
    static constexpr int kMostSteps = 200;

    // The header as shown, and showing one that was.
    using ShownHeader = std::function<ProjectHeader()>;
    using ShowHeader = std::function<void(const ProjectHeader &)>;

    EditHistory(PositionGrid &positions, ShownHeader shownHeader, ShowHeader showHeader);
    ~EditHistory();

    // Starts afresh from what is shown: no steps.
    void reset();
    // No steps and nothing kept: the project is closed.
    void clear();
    // Takes what changed since the last step as a step named label. A step of a single header
    // field typed right after one of the same name joins it. False when nothing changed.
    bool record(const QString &label, bool joinsSameName = false);
    // The change made by the last step, for telling the dealer which rows it touched.
    const PositionsChange *lastChange() const;

    // Puts the last step back, or makes the next one again; the positions are recalculated.
    // The net total afterwards, or nothing when there was no step to take.
    std::optional<double> undo();
    std::optional<double> redo();

    QUndoStack &stack() { return m_stack; }

private:
    class Step;
    struct State
    {
        ProjectHeader header;
        StringGrid::Rows rows;
    };
    State shown() const;
    double settle();

    PositionGrid &m_positions;
    ShownHeader m_shownHeader;
    ShowHeader m_showHeader;
    QUndoStack m_stack;
    State m_last; // what the last step left
};
