// The best run's ghost in a file of its own beside the player's file: a header with the format's
// version, the course's fingerprint, the mission's time, the sample rate and counts, then the
// deliveries and the samples, and a checksum of all of it that the records name it by. A file
// that is not a whole ghost of this course is never fatal: it is kept aside by the player's
// keep-aside rule and one Ogre.log line says why.
#pragma once

#include "ghost/GhostRun.h"
#include "common/GuardedFile.h"

#include <cstdint>
#include <string>

class FileWriter;

class GhostFile {
public:
    static constexpr const char* FILE_NAME = "player.ghost";
    static constexpr std::uint16_t FORMAT_VERSION = 1;
    // The most a file of a whole hour's run can be; anything larger is no ghost of ours.
    static const std::size_t MAX_BYTES;

    // The ghost file beside the player's file at this path.
    static std::string besidePlayerFile(const std::string& playerFilePath);

    // With a writer, a save is handed to it, off the caller's frame; without one it is written
    // at once.
    explicit GhostFile(std::string path, FileWriter* writer = nullptr);

    // How the ghost of the best time was found at start-up.
    enum class Found {
        NONE,       // no file: nothing to race yet
        REFUSED,    // not a whole ghost of this course: kept aside (or left, if it could not be)
        NOT_NAMED,  // a whole ghost, but not the one the records name: left for the next best
        READY,
    };
    // Reads the file and checks it against the course and against the name the records give the
    // best time's ghost (empty: none). Never throws; writes exactly one line to the engine's log.
    Found load(std::uint64_t courseFingerprint, const std::string& recordName, GhostRun& into);
    // Replaces the file through the safe write; the name the records are to give it, or empty
    // if it must not or could not be written (one log line either way; the old file stays
    // whole). Handed to the writer, the name is given at once: the records handed after it are
    // written after it, and a ghost the disk refused is one they name but never find.
    std::string save(const GhostRun& run, std::uint64_t courseFingerprint);

    const std::string& path() const { return file.path(); }

    // The file's bytes for a run, and its name (the checksum, in hexadecimal).
    static std::string encode(const GhostRun& run, std::uint64_t courseFingerprint);
    static std::string nameOf(const std::string& bytes);
    // Why these bytes are no whole ghost of this course; empty when they are, and `into` holds it.
    static std::string problemWith(const std::string& bytes, std::uint64_t courseFingerprint, GhostRun& into);

private:
    void refuse(const std::string& reason);

    GuardedFile file;
    FileWriter* writer;
};
