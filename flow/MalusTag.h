// The malus in force named under the clock for as long as its countdown runs, whatever the
// message line says meanwhile (a mode switch takes that line). It learns of the malus from the
// ship's facts of the frame and writes only its own element, and only when its name changes.
#pragma once

struct FrameFacts;

namespace ship {
struct MalusKind;
}

class MalusTag {
public:
    // Starts empty; media without the tag stop start-up naming it.
    MalusTag();
    MalusTag(const MalusTag&) = delete;
    MalusTag& operator=(const MalusTag&) = delete;

    // Once per play frame, with the facts of the rules when they ran; in a frame they did not
    // (the finale) it says nothing.
    void update(const FrameFacts* rulesRanWith);

private:
    void show(const ship::MalusKind* kind);

    const ship::MalusKind* named;
};
