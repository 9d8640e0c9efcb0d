// The malus in force named under the clock for as long as its countdown runs, whatever the
// message line says meanwhile (a mode switch takes that line). It learns of the malus from the
// ship's facts of the frame and writes only its own element, and only when its name changes.
#pragma once

class Navicella;

namespace ship {
struct MalusKind;
}

class MalusTag {
public:
    // Starts empty; media without the tag stop start-up naming it.
    MalusTag();
    MalusTag(const MalusTag&) = delete;
    MalusTag& operator=(const MalusTag&) = delete;

    void watch(const Navicella* ship);
    // Once per play frame; in a frame the rules did not run (the finale) it says nothing.
    void update(bool rulesRan);

private:
    void show(const ship::MalusKind* kind);

    const Navicella* ship;
    const ship::MalusKind* named;
};
