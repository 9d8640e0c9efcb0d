// Writes the game's files off the frame: a frame hands a file's whole new contents and goes on,
// one thread of this writer replaces each file through the safe write, in the order handed, and
// what became of each write is told back on the thread that asks for the reports.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FileWriter {
public:
    // What became of one write: the safe write's answer and, when it failed, its reason.
    using Report = std::function<void(bool written, const std::string& reason)>;
    // How a file is replaced; the safe write unless a test lends another.
    using Replace = std::function<bool(const std::string& path, const std::string& contents, std::string& reason)>;

    FileWriter();
    explicit FileWriter(Replace replace);
    // Writes everything still handed, tells every report, then ends its thread: a write handed
    // just before the game ends is never lost.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Returns at once. A newer contents of a file whose older one is still waiting takes its
    // place (and its report is the one told). The thread starts with the first write, so a game
    // that writes nothing never has it.
    void hand(const std::string& path, std::string contents, Report report);
    // Tells the reports of the writes finished since the last call; never waits for the disk,
    // allocates nothing when there is nothing to tell.
    void tellFinished();
    // Waits until everything handed is written, then tells the reports.
    void finish();

private:
    struct Job {
        std::string path;
        std::string contents;
        Report report;
        bool written = false;
        std::string reason;
    };
    void run();

    Replace replace;
    std::mutex guard;
    std::condition_variable work;
    std::condition_variable settled;
    std::deque<Job> waiting;
    std::vector<Job> finished;
    std::vector<Job> telling;
    bool writing = false;
    bool ending = false;
    std::thread thread;
};
