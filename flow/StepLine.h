// A short line of our own, low in the middle, for each step the player has just done (or for a
// delivery the right button asked for and could not make): up for two seconds, in its own zone
// of the HUD. It learns what happened from the ship's facts of the frame, and writes only its
// own element.
#pragma once

#include <optional>
#include <string>

class GhostRace;
struct FrameFacts;

class StepLine {
public:
    // Starts with nothing to say; media without the line stop start-up naming it.
    StepLine();
    StepLine(const StepLine&) = delete;
    StepLine& operator=(const StepLine&) = delete;

    // The race whose splits follow each delivery's line; it outlives this.
    void compareWith(const GhostRace* race);
    // Once per play frame: a step the rules took in this frame (their facts, when they ran)
    // puts its line up, and a line's time runs down.
    void update(float elapsedSeconds, const FrameFacts* rulesRanWith);
    // Puts a line up for the whole of its time, in place of any line still up.
    void say(const std::string& text);
    const std::string& shown() const { return text; }

    // The split as the line ends with it: "  −3 s" ahead, "  +2 s" behind, "  ±0 s" level
    // (rounded to whole seconds), nothing without one.
    static std::string splitText(const std::optional<long>& milliseconds);

private:
    void hearFacts(const FrameFacts& facts);

    const GhostRace* race = nullptr;
    std::string text;
    float secondsLeft;
    // A step done stays up its whole time: a refused delivery (the button still held as the crate
    // goes in) waits until it is over.
    bool stepDone;
};
