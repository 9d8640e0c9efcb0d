// The writer's thread and the hand-over: the lock is held only to move jobs, never while a file
// is written, so a frame handing or asking for reports waits for no disk.
#include "common/FileWriter.h"

#include "common/SafeFileWrite.h"

#include <utility>

namespace {
bool replaceSafely(const std::string& path, const std::string& contents, std::string& reason)
{
    SafeFileWrite write(path);
    if (write.write(contents)) return true;
    reason = write.reason();
    return false;
}
}  // namespace

FileWriter::FileWriter() : FileWriter(replaceSafely) {}

FileWriter::FileWriter(Replace replace) : replace(std::move(replace)) {}

FileWriter::~FileWriter()
{
    {
        std::lock_guard<std::mutex> hold(guard);
        ending = true;
    }
    work.notify_all();
    // The thread writes every waiting job before it ends.
    if (thread.joinable()) thread.join();
    tellFinished();
}

void FileWriter::hand(const std::string& path, std::string contents, Report report)
{
    {
        std::lock_guard<std::mutex> hold(guard);
        bool replaced = false;
        for (Job& job : waiting) {
            if (job.path != path) continue;
            job.contents = std::move(contents);
            job.report = std::move(report);
            replaced = true;
            break;
        }
        if (!replaced) {
            Job job;
            job.path = path;
            job.contents = std::move(contents);
            job.report = std::move(report);
            waiting.push_back(std::move(job));
        }
        if (!thread.joinable()) thread = std::thread(&FileWriter::run, this);
    }
    work.notify_one();
}

void FileWriter::tellFinished()
{
    {
        std::lock_guard<std::mutex> hold(guard);
        if (finished.empty()) return;
        telling.swap(finished);
    }
    // Told outside the lock: a report may hand another write.
    for (const Job& job : telling) {
        if (job.report) job.report(job.written, job.reason);
    }
    telling.clear();
}

void FileWriter::finish()
{
    {
        std::unique_lock<std::mutex> hold(guard);
        settled.wait(hold, [this] { return waiting.empty() && !writing; });
    }
    tellFinished();
}

void FileWriter::run()
{
    std::unique_lock<std::mutex> hold(guard);
    for (;;) {
        work.wait(hold, [this] { return ending || !waiting.empty(); });
        if (waiting.empty()) return;
        Job job = std::move(waiting.front());
        waiting.pop_front();
        writing = true;
        hold.unlock();
        job.written = replace(job.path, job.contents, job.reason);
        job.contents.clear();
        hold.lock();
        finished.push_back(std::move(job));
        writing = false;
        if (waiting.empty()) settled.notify_all();
    }
}
