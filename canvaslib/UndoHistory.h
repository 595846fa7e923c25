#pragma once

#include "canvaslib/CanvasCommands.h"

#include <deque>
#include <memory>

namespace karvo {

// The undo and redo stacks of a drawing. Holds at most Limit() steps to
// undo; a new step beyond that drops the oldest one. A new step empties the
// redo stack.
//
// Each state the steps lead to has a number, revision(): a new step gives a
// number not used before, undo and redo give back the number of the state
// they return to, and clear() starts from a new number. Two equal readings
// mean the same picture and annotations (the background colour is a
// setting, not a step).
class UndoHistory
{
public:
    static constexpr int DefaultLimit = 10;
    static constexpr int MaxLimit = 1000;

    // Records a command that has already been applied.
    void push(std::unique_ptr<CanvasCommand> ACommand);
    bool undo(CanvasDocument &ADoc);
    bool redo(CanvasDocument &ADoc);
    void clear();

    int limit() const { return FLimit; }
    // Negative counts as 0 (no undo), more than MaxLimit as MaxLimit.
    void setLimit(int ALimit);
    int undoCount() const { return static_cast<int>(FUndo.size()); }
    int redoCount() const { return static_cast<int>(FRedo.size()); }

    int revision() const { return FUndo.empty() ? FBaseRevision : FUndo.back().revision; }

private:
    struct Step
    {
        std::unique_ptr<CanvasCommand> command;
        int revision; // of the state the command leads to
    };
    void trim();

    std::deque<Step> FUndo;
    std::deque<Step> FRedo;
    int FLimit = DefaultLimit;
    // The state below the oldest step that can be undone.
    int FBaseRevision = 0;
    int FLastRevision = 0;
};

} // namespace karvo
