/*
 * Keeps two stacks of applied commands, each tagged with the revision of the state it leads to, so
 * that revision() can name the drawing's current state. push records a new step; undo and redo
 * move a step between the stacks and run it on the document; trim and setLimit enforce the limit.
 */
#include "canvaslib/UndoHistory.h"

#include <algorithm>

namespace karvo {

void UndoHistory::push(std::unique_ptr<CanvasCommand> ACommand)
{
    FRedo.clear();
    // The revision comes from a counter that only grows, so a new state never reuses a number. Any
    // redo steps are dropped before the push.
    FUndo.push_back({std::move(ACommand), ++FLastRevision});
    trim();
}

bool UndoHistory::undo(CanvasDocument &ADoc)
{
    if (FUndo.empty())
        return false;
    Step step = std::move(FUndo.back());
    FUndo.pop_back();
    step.command->undo(ADoc);
    FRedo.push_back(std::move(step));
    return true;
}

bool UndoHistory::redo(CanvasDocument &ADoc)
{
    if (FRedo.empty())
        return false;
    Step step = std::move(FRedo.back());
    FRedo.pop_back();
    step.command->redo(ADoc);
    FUndo.push_back(std::move(step));
    trim();
    return true;
}

void UndoHistory::clear()
{
    FUndo.clear();
    FRedo.clear();
    FBaseRevision = ++FLastRevision;
}

void UndoHistory::setLimit(int ALimit)
{
    FLimit = std::clamp(ALimit, 0, MaxLimit);
    trim();
    while (static_cast<int>(FRedo.size()) > FLimit)
        FRedo.pop_front();
}

void UndoHistory::trim()
{
    // The state a dropped step led to is now the one undo stops at.
    while (static_cast<int>(FUndo.size()) > FLimit) {
        // With limit 2, pushing revisions 1, 2 and 3 drops step 1 and sets the base to 1. Undoing
        // twice then reports revision 1.
        FBaseRevision = FUndo.front().revision;
        FUndo.pop_front();
    }
}

} // namespace karvo
