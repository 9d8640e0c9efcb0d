// Reading the section's lines one by one, then settling the keys two lines (or a line and a
// default) give to actions live at once: the later line gives way.
#include "common/ControlsLines.h"

#include "common/KeyNames.h"
#include "common/Trimmed.h"

#include <algorithm>

namespace {

// The match is exact, letter case included.
const ActionRow* actionNamed(const std::string& name)
{
    for (const ActionRow& row : ACTION_ROWS)
        if (name == row.fileName) return &row;
    return nullptr;
}

// The keys a value names, or why it names none that can be used.
std::string readKeys(const std::string& value, ActionBindings::Keys& keys)
{
    // "Q, Page Up" splits at the comma into "Q" and "Page Up". An empty value or a trailing comma
    // leaves an empty name, which the loop below refuses.
    std::vector<std::string> names;
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type comma = value.find(ControlsLines::KEY_SEPARATOR, start);
        names.push_back(trimmed(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Has to come before the loop, which writes keys[i] and has only two slots.
    if (names.size() > ActionBindings::KEYS_PER_ACTION) return "an action has at most two keys";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty()) return "a key is missing";
        const std::optional<InputKey> key = keynames::keyNamed(names[i]);
        if (!key) return "no key is named \"" + names[i] + "\"";
        // A failure at the second name leaves the first key already stored; bindings() ignores the
        // keys of any line that has a problem.
        keys[i] = *key;
    }
    if (keys[0] == keys[1]) return "it names one key twice";
    return std::string();
}

}  // namespace

void ControlsLines::take(int lineNumber, const std::string& text)
{
    // Only the first '=' splits the line; a later one belongs to the value.
    const std::string::size_type equals = text.find('=');
    const std::string name = trimmed(text.substr(0, equals));
    const std::string value = equals == std::string::npos ? std::string() : trimmed(text.substr(equals + 1));
    Line line{lineNumber, text, actionNamed(name), {}, {}};
    if (equals == std::string::npos) {
        // Without '=' the whole text was looked up as a name and may have matched, so the row is
        // cleared to keep the refusal from speaking of that action.
        line.row = nullptr;
        line.problem = "it is not action = keys";
    } else if (!line.row) {
        line.problem = "no action is named \"" + name + "\"";
    } else if (line.row->fixed) {
        line.problem = std::string(line.row->fileName) + " keeps its key";
    } else if (std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.row == line.row; })) {
        // The first line naming an action claims it, even if that line was itself refused.
        line.problem = std::string("another line gives ") + line.row->fileName + " its keys";
    } else {
        line.problem = readKeys(value, line.keys);
    }
    // Refused lines are stored too, so that bindings() can report them in order.
    lines.push_back(line);
}

ActionBindings ControlsLines::bindings(const ActionBindings& defaults, std::vector<std::string>& refusals) const
{
    // Clashes are marked on a copy, so the stored lines stay as taken and a second call starts
    // afresh.
    std::vector<Line> settled = lines;
    // Defaults never clash, so a clash always involves a line: the latest such line gives way,
    // and its action's default may bring a new clash, so look again until there is none.
    ActionBindings keys;
    // Each round with a clash refuses one more line, so the loop ends.
    for (bool clash = true; clash;) {
        clash = false;
        // Rebuilt from the defaults each round, so a line refused in the last one no longer
        // counts.
        keys = defaults;
        for (const Line& line : settled)
            if (line.problem.empty()) keys.bind(line.row->action, line.keys);
        // Say A, B and C, live together, default to Q, W and E, and the lines are A = W, then B =
        // E. B clashes with C and falls back to W; the next round finds A clashing with B and
        // refuses A as well.
        for (auto line = settled.rbegin(); line != settled.rend() && !clash; ++line) {
            if (!line->problem.empty()) continue;
            for (const InputKey& key : line->keys) {
                const ActionRow* owner = keys.takenBy(key, line->row->action);
                if (!owner) continue;
                line->problem = keynames::nameOf(key) + " is also " + owner->fileName + "'s";
                clash = true;
                break;
            }
        }
    }
    for (const Line& line : settled) {
        if (line.problem.empty()) continue;
        std::string sentence = "line " + std::to_string(line.number) + " (" + line.text + ") refused: " + line.problem;
        // The row is null when no action was recognised.
        if (line.row && !line.row->fixed) sentence += "; " + std::string(line.row->fileName) + " keeps its default";
        refusals.push_back(sentence + ".");
    }
    return keys;
}

std::string ControlsLines::textOf(const ActionBindings& bindings, const ActionBindings& defaults)
{
    std::string text;
    for (const ActionRow& row : ACTION_ROWS) {
        const ActionBindings::Keys& keys = bindings.keysOf(row.action);
        // Slot order counts: the same two keys swapped differ from the default and get a line.
        if (keys == defaults.keysOf(row.action)) continue;
        text += std::string(row.fileName) + " = " + keynames::nameOf(keys[0]);
        if (keys[1].bound()) text += std::string(1, KEY_SEPARATOR) + " " + keynames::nameOf(keys[1]);
        text += "\n";
    }
    return text;
}
