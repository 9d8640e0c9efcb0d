// The [Controls] section of the player's file: one line for each action the player gave keys
// of their own ("thrust = Mouse Left", "rise = Q, Page Up"); an action without a line has its
// default. A line that cannot be used is refused alone: its action keeps its default and the
// rest of the file stands.
#pragma once

#include "common/ActionBindings.h"

#include <string>
#include <vector>

class ControlsLines {
public:
    static constexpr const char* SECTION = "Controls";
    static constexpr char KEY_SEPARATOR = ',';

    // One line of the section (trimmed, neither blank nor a comment) and its number in the file.
    void take(int lineNumber, const std::string& text);
    // The keys the lines give, over `defaults`; and one sentence for each refused line, in the
    // file's order, naming the line and why.
    ActionBindings bindings(const ActionBindings& defaults, std::vector<std::string>& refusals) const;

    // The section's lines for these bindings: only the actions away from their defaults, so that
    // the others keep following the keyboard's defaults. Empty when there are none.
    static std::string textOf(const ActionBindings& bindings, const ActionBindings& defaults);

private:
    struct Line {
        int number;
        std::string text;
        const ActionRow* row;
        ActionBindings::Keys keys;
        // Why it cannot be used as it stands; empty if it can.
        std::string problem;
    };

    std::vector<Line> lines;
};
