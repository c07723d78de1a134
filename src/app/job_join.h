// One selection, one job. Explorer starts one process per selected file;
// the first becomes the job's owner, and the others, started within a short
// window, hand their file over to it and end at once. The owner takes the
// files in the order they arrive and hands them to its workers.
//
// The owner holds a named mutex in the session's namespace while it takes
// files, and listens on a named pipe of this user and session. A file
// arrives as its path in UTF-16 and is acknowledged with one byte, so that
// a process whose file was not taken (the job had just closed) becomes the
// owner of a new job instead.
//
// When the job closes: the processes of a selection start within moments
// of each other, but each may take long to reach its first instruction
// (a quarter of a second is common under load). So the owner keeps taking
// files while any process of this program in the session is still starting,
// that is, has not yet said what it is (see AnnounceSettled), and until
// kWindow after the start of the newest one it has seen and after the last
// file that arrived. A single conversion thus waits only for what is left of
// kWindow after its own process was created.
#pragma once

#include <windows.h>

// <chrono> itself holds a micro sign that code page 932 cannot encode; the
// clocks come with <condition_variable>.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/win_handles.h"

namespace tovaki {

class JobJoin {
public:
    using Clock = std::chrono::steady_clock;

    // How long after the creation of the newest process of a selection, and
    // after the last file that arrived, the owner keeps taking files: longer
    // than the shell takes between the processes of one selection (under
    // Wine 20 to 50 ms, and up to 90 ms with both cores busy), short enough
    // that a single conversion of a small picture waits little for it.
    static constexpr std::chrono::milliseconds kWindow{150};

    // Hands path over to a job that is taking files, or becomes the owner
    // of a new job that holds path as its first file.
    explicit JobJoin(const std::wstring& path);
    // Stops taking files.
    ~JobJoin();
    JobJoin(const JobJoin&) = delete;
    JobJoin& operator=(const JobJoin&) = delete;

    bool HandedOver() const noexcept { return handedOver_; }

    // For the owner: starts taking the files of other processes (until then
    // they wait to hand theirs over) and looks for processes still starting.
    // onArrival is called for each file taken, with the job's lock held, so
    // that the job cannot close before it has done its part.
    void OpenToOthers(std::function<void()> onArrival);

    // For the owner's workers: the next file and its number in the order of
    // arrival (from 0), waiting while files may still arrive; nothing once
    // the window has closed and every file was handed out, or after Cancel.
    // Each file handed out is followed by Done when its work is over.
    std::optional<std::pair<std::size_t, std::wstring>> Next();
    void Done();

    // For a thread that converts no file: waits while files may still
    // arrive. True as soon as a file waits to be handed out; false once the
    // window has closed with none, or after Cancel.
    bool WaitForMore();

    // Hands out no further file, and takes none.
    void Cancel();

    // Signalled once no more files are taken: the main thread then calls
    // StopTaking, which releases the job's name to the next selection as
    // soon as the job's pipe is closed.
    HANDLE ClosedEvent() const noexcept { return closed_.Get(); }
    void StopTaking();

    std::size_t Received() const;
    std::size_t Finished() const;
    // The files never handed out, after Cancel, with their numbers.
    std::deque<std::pair<std::size_t, std::wstring>> Unstarted() const;

private:
    bool TryHandOver(const std::wstring& path);
    // Until when the processes still starting keep the job open.
    Clock::time_point StartingPeersDeadline() const;
    // Waits, with the lock held, until a file waits to be handed out (true)
    // or the job has closed or was cancelled (false). The window closes here.
    bool WaitForFile(std::unique_lock<std::mutex>& guard);
    // Looks for processes still starting, with the lock held on entry and
    // on return.
    void LookForStartingPeers(std::unique_lock<std::mutex>& guard);
    // For the listener while no process connects: looks for processes still
    // starting when the window has passed and nobody has looked since;
    // returns the milliseconds until the next look may be due (INFINITE
    // when none will be, unless a file arrives).
    DWORD LookWhenDue();
    void Listen();
    bool Take(const std::wstring& path);

    bool handedOver_ = false;
    std::wstring pipeName_;
    // This program's file name, which its other processes share.
    std::wstring ownFileName_;
    KernelHandle mutex_;
    bool ownsMutex_ = false;
    KernelHandle closed_;
    KernelHandle stop_;
    KernelHandle pipeClosed_;
    std::thread listener_;
    std::function<void()> onArrival_;

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::pair<std::size_t, std::wstring>> pending_;
    std::size_t received_ = 0;
    std::size_t finished_ = 0;
    std::size_t busy_ = 0;
    Clock::time_point deadline_;
    // When processes still starting were last looked for, and whether a
    // worker is looking now.
    Clock::time_point lookedAt_;
    bool looking_ = false;
    bool isClosed_ = false;
    bool cancelled_ = false;
};

// Tells a job's owner that this process hands no file over (any more): it
// is a settings run, the owner of a job, or has handed its file over. Holds
// until the process ends.
void AnnounceSettled();

}  // namespace tovaki
