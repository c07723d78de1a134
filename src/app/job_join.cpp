#include "app/job_join.h"

#include <psapi.h>
#include <sddl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/path.h"
#include "ui/shell_verb.h"

namespace tovaki {
namespace {

// The longest path the system takes, in UTF-16 units: a message longer than
// that is no file of ours.
constexpr DWORD kMaxPathUnits = 32767;
constexpr DWORD kMaxMessageBytes = kMaxPathUnits * sizeof(wchar_t);

// How long a process waits for an owner that neither takes its file nor
// lets go of the job's name; then it converts its file on its own.
constexpr std::chrono::seconds kGiveUp{5};

constexpr char kTaken = 1;
constexpr char kRefused = 0;

// This user in this session: no other user's process, and no process of
// another session, can join the job, nor be joined.
std::wstring UserAndSession() {
    std::wstring id;
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    id = std::to_wstring(session);
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        KernelHandle owner(token);
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<BYTE> buffer(size);
        wchar_t* sid = nullptr;
        if (size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
            ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
            id += L".";
            id += sid;
            LocalFree(sid);
        }
    }
    return id;
}

// Waits for an overlapped operation on handle, or for stop; false when it
// did not complete in time or stop came first (the operation is then
// cancelled).
bool Finish(HANDLE handle, OVERLAPPED& overlapped, HANDLE stop, DWORD milliseconds, DWORD& bytes) {
    const HANDLE events[] = {stop, overlapped.hEvent};
    if (WaitForMultipleObjects(2, events, FALSE, milliseconds) != WAIT_OBJECT_0 + 1) {
        CancelIo(handle);
        GetOverlappedResult(handle, &overlapped, &bytes, TRUE);
        return false;
    }
    return GetOverlappedResult(handle, &overlapped, &bytes, FALSE) != FALSE;
}

// The same without a time limit: idle() is called whenever the time it gave
// last has passed, and gives the next.
template <typename Idle>
bool FinishWhileIdle(HANDLE handle, OVERLAPPED& overlapped, HANDLE stop, const Idle& idle, DWORD& bytes) {
    const HANDLE events[] = {stop, overlapped.hEvent};
    DWORD woke = WAIT_TIMEOUT;
    while ((woke = WaitForMultipleObjects(2, events, FALSE, idle())) == WAIT_TIMEOUT) {}
    if (woke != WAIT_OBJECT_0 + 1) {
        CancelIo(handle);
        GetOverlappedResult(handle, &overlapped, &bytes, TRUE);
        return false;
    }
    return GetOverlappedResult(handle, &overlapped, &bytes, FALSE) != FALSE;
}

bool Started(BOOL result) { return result || GetLastError() == ERROR_IO_PENDING; }

// Process creation times, in the system's 100-nanosecond units.
using Ticks = std::int64_t;
constexpr Ticks kTicksPerMillisecond = 10000;

Ticks TicksOf(const FILETIME& time) {
    return static_cast<Ticks>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

Ticks TicksNow() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return TicksOf(now);
}

std::optional<Ticks> CreationOf(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return std::nullopt;
    return TicksOf(created);
}

// The moment, on the steady clock, when window has passed since created.
JobJoin::Clock::time_point WindowAfter(Ticks created) {
    const Ticks left = created + JobJoin::kWindow.count() * kTicksPerMillisecond - TicksNow();
    return JobJoin::Clock::now() + std::chrono::milliseconds(left / kTicksPerMillisecond);
}

// A process of ours that has not said what it is after this long is taken
// for one that never will (it hangs, or is of an older build).
constexpr Ticks kLongestStart = 10000 * kTicksPerMillisecond;

// How often the owner looks again while processes are still starting.
constexpr std::chrono::milliseconds kLookAgain{20};

// The ids of the processes running now; none when the system will not say.
std::vector<DWORD> RunningProcesses() {
    std::vector<DWORD> ids(256);
    for (;;) {
        DWORD bytes = 0;
        if (!K32EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes)) return {};
        if (bytes < ids.size() * sizeof(DWORD)) {
            ids.resize(bytes / sizeof(DWORD));
            return ids;
        }
        ids.resize(ids.size() * 2);
    }
}

std::wstring SettledName(DWORD process) { return L"Local\\Tovaki.Settled." + std::to_wstring(process); }

bool IsSettled(DWORD process) {
    return static_cast<bool>(KernelHandle(OpenEventW(SYNCHRONIZE, FALSE, SettledName(process).c_str())));
}

}  // namespace

void AnnounceSettled() {
    // Never closed: the name lives as long as this process.
    static const HANDLE settled =
        CreateEventW(nullptr, TRUE, TRUE, SettledName(GetCurrentProcessId()).c_str());
    static_cast<void>(settled);
}

JobJoin::JobJoin(const std::wstring& path)
    : closed_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      pipeClosed_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    const std::wstring id = UserAndSession();
    pipeName_ = L"\\\\.\\pipe\\Tovaki.Job." + id;
    mutex_ = KernelHandle(CreateMutexW(nullptr, FALSE, (L"Local\\Tovaki.Job." + id).c_str()));
    const auto giveUp = Clock::now() + kGiveUp;
    while (mutex_) {
        const DWORD wait = WaitForSingleObject(mutex_.Get(), 0);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
            ownsMutex_ = true;
            break;
        }
        if (TryHandOver(path)) {
            handedOver_ = true;
            AnnounceSettled();
            return;
        }
        if (Clock::now() > giveUp) break;
        Sleep(10);
    }
    AnnounceSettled();
    pending_.emplace_back(0, path);
    received_ = 1;
    // Without the job's name this process takes no other file.
    deadline_ = Clock::now();
    lookedAt_ = deadline_;
    if (ownsMutex_) {
        const std::optional<Ticks> created = CreationOf(GetCurrentProcess());
        deadline_ = created ? WindowAfter(*created) : Clock::now() + kWindow;
        lookedAt_ = Clock::time_point::min();
        ownFileName_ = ExtractFileName(ProgramPath());
    }
}

JobJoin::~JobJoin() {
    StopTaking();
    if (listener_.joinable()) listener_.join();
}

void JobJoin::OpenToOthers(std::function<void()> onArrival) {
    if (!ownsMutex_ || listener_.joinable()) return;
    {
        std::lock_guard guard(lock_);
        onArrival_ = std::move(onArrival);
    }
    listener_ = std::thread(&JobJoin::Listen, this);
}

bool JobJoin::TryHandOver(const std::wstring& path) {
    HANDLE handle =
        CreateFileW(pipeName_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Every instance busy with another process: wait a moment for one.
        if (GetLastError() == ERROR_PIPE_BUSY) WaitNamedPipeW(pipeName_.c_str(), 100);
        return false;
    }
    KernelHandle pipe(handle);
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(handle, &mode, nullptr, nullptr);
    DWORD written = 0;
    const DWORD bytes = static_cast<DWORD>(path.size() * sizeof(wchar_t));
    if (!WriteFile(handle, path.data(), bytes, &written, nullptr) || written != bytes) return false;
    char answer = kRefused;
    DWORD read = 0;
    return ReadFile(handle, &answer, 1, &read, nullptr) && read == 1 && answer == kTaken;
}

void JobJoin::Listen() {
    // Set when this function leaves, after the pipe is closed.
    struct Closed {
        HANDLE event;
        ~Closed() { SetEvent(event); }
    } closed{pipeClosed_.Get()};
    KernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::vector<wchar_t> message(kMaxPathUnits + 1);
    for (bool first = true;; first = false) {
        // The first instance must be ours: a pipe of that name held by
        // another process would take files that never reach us.
        HANDLE handle = CreateNamedPipeW(
            pipeName_.c_str(),
            PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
            PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
            PIPE_UNLIMITED_INSTANCES, 1, kMaxMessageBytes, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return;
        KernelHandle pipe(handle);

        OVERLAPPED overlapped{};
        overlapped.hEvent = event.Get();
        ResetEvent(event.Get());
        DWORD bytes = 0;
        if (!ConnectNamedPipe(handle, &overlapped)) {
            const DWORD error = GetLastError();
            if (error == ERROR_IO_PENDING) {
                // While no process connects, this thread has nothing else
                // to do.
                const auto lookWhenDue = [this] { return LookWhenDue(); };
                if (!FinishWhileIdle(handle, overlapped, stop_.Get(), lookWhenDue, bytes)) {
                    if (WaitForSingleObject(stop_.Get(), 0) == WAIT_OBJECT_0) return;
                    continue;
                }
            } else if (error != ERROR_PIPE_CONNECTED) {
                continue;
            }
        }

        // One message: a path. A client that says nothing within a second
        // is let go.
        ResetEvent(event.Get());
        overlapped = OVERLAPPED{};
        overlapped.hEvent = event.Get();
        bytes = 0;
        const BOOL read = ReadFile(handle, message.data(), kMaxMessageBytes, nullptr, &overlapped);
        bool ok = Started(read) && Finish(handle, overlapped, stop_.Get(), 1000, bytes);
        const std::wstring path(message.data(), bytes / sizeof(wchar_t));
        ok = ok && bytes % sizeof(wchar_t) == 0 && !path.empty() && path.find(L'\0') == std::wstring::npos;
        const char answer = ok && Take(path) ? kTaken : kRefused;

        ResetEvent(event.Get());
        overlapped = OVERLAPPED{};
        overlapped.hEvent = event.Get();
        if (Started(WriteFile(handle, &answer, 1, nullptr, &overlapped)))
            Finish(handle, overlapped, stop_.Get(), 1000, bytes);
        // The client reads the answer and closes its end; closing ours first
        // could drop the answer unread.
        ResetEvent(event.Get());
        overlapped = OVERLAPPED{};
        overlapped.hEvent = event.Get();
        char rest = 0;
        if (Started(ReadFile(handle, &rest, 1, nullptr, &overlapped)))
            Finish(handle, overlapped, stop_.Get(), 1000, bytes);
        DisconnectNamedPipe(handle);
        if (WaitForSingleObject(stop_.Get(), 0) == WAIT_OBJECT_0) return;
    }
}

bool JobJoin::Take(const std::wstring& path) {
    std::lock_guard guard(lock_);
    if (isClosed_) return false;
    pending_.emplace_back(received_++, path);
    deadline_ = std::max(deadline_, Clock::now() + kWindow);
    if (onArrival_) onArrival_();
    changed_.notify_all();
    return true;
}

std::optional<std::pair<std::size_t, std::wstring>> JobJoin::Next() {
    std::unique_lock guard(lock_);
    if (!WaitForFile(guard)) return std::nullopt;
    auto next = std::move(pending_.front());
    pending_.pop_front();
    ++busy_;
    return next;
}

bool JobJoin::WaitForMore() {
    std::unique_lock guard(lock_);
    return WaitForFile(guard);
}

bool JobJoin::WaitForFile(std::unique_lock<std::mutex>& guard) {
    for (;;) {
        if (cancelled_) return false;
        if (!pending_.empty()) return true;
        if (isClosed_) return false;
        if (Clock::now() >= deadline_) {
            // Once the window has passed, a thread that has nothing to do
            // looks for processes still starting, while the others may
            // still be converting.
            if (lookedAt_ < deadline_ && !looking_) {
                LookForStartingPeers(guard);
                continue;
            }
            // The window closes only while no file is being worked on: a
            // file that arrives meanwhile still joins.
            if (busy_ == 0 && lookedAt_ >= deadline_) {
                isClosed_ = true;
                SetEvent(closed_.Get());
                changed_.notify_all();
                return false;
            }
            changed_.wait(guard);
        } else {
            changed_.wait_until(guard, deadline_);
        }
    }
}

DWORD JobJoin::LookWhenDue() {
    std::unique_lock guard(lock_);
    if (!isClosed_ && !looking_ && lookedAt_ < deadline_ && Clock::now() >= deadline_)
        LookForStartingPeers(guard);
    if (isClosed_ || lookedAt_ >= deadline_) return INFINITE;
    // Another thread is looking; or the window is still open.
    const Clock::duration left = looking_ ? Clock::duration(kLookAgain) : deadline_ - Clock::now();
    return static_cast<DWORD>(
        std::max<Clock::rep>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

void JobJoin::LookForStartingPeers(std::unique_lock<std::mutex>& guard) {
    looking_ = true;
    const Clock::time_point at = Clock::now();
    guard.unlock();
    const Clock::time_point starting = StartingPeersDeadline();
    guard.lock();
    looking_ = false;
    lookedAt_ = at;
    deadline_ = std::max(deadline_, starting);
    changed_.notify_all();
}

JobJoin::Clock::time_point JobJoin::StartingPeersDeadline() const {
    Clock::time_point until = Clock::time_point::min();
    const DWORD self = GetCurrentProcessId();
    DWORD session = 0;
    ProcessIdToSessionId(self, &session);
    const Ticks now = TicksNow();

    // The ids alone, then each one's program: under Wine, a snapshot of
    // every process and thread instead cost a conversion some 30 ms.
    std::vector<wchar_t> program(kMaxPathUnits + 1);
    for (const DWORD id : RunningProcesses()) {
        if (id == self) continue;
        KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
        DWORD length = static_cast<DWORD>(program.size());
        if (!process || !QueryFullProcessImageNameW(process.Get(), 0, program.data(), &length)) continue;
        const std::wstring name = ExtractFileName(std::wstring(program.data(), length));
        if (lstrcmpiW(name.c_str(), ownFileName_.c_str()) != 0) continue;
        DWORD theirs = 0;
        if (!ProcessIdToSessionId(id, &theirs) || theirs != session || IsSettled(id) ||
            WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0)
            continue;
        const std::optional<Ticks> created = CreationOf(process.Get());
        if (!created || now - *created > kLongestStart) continue;
        until = std::max({until, Clock::now() + kLookAgain, WindowAfter(*created)});
    }
    return until;
}

void JobJoin::Done() {
    std::lock_guard guard(lock_);
    --busy_;
    ++finished_;
    changed_.notify_all();
}

void JobJoin::Cancel() {
    std::lock_guard guard(lock_);
    cancelled_ = true;
    isClosed_ = true;
    SetEvent(closed_.Get());
    changed_.notify_all();
}

void JobJoin::StopTaking() {
    {
        std::lock_guard guard(lock_);
        isClosed_ = true;
        changed_.notify_all();
    }
    SetEvent(stop_.Get());
    // A new owner could not make the job's pipe while ours is open. The
    // thread itself ends in its own time.
    if (listener_.joinable()) WaitForSingleObject(pipeClosed_.Get(), INFINITE);
    if (ownsMutex_) ReleaseMutex(mutex_.Get());
    ownsMutex_ = false;
}

std::size_t JobJoin::Received() const {
    std::lock_guard guard(lock_);
    return received_;
}

std::size_t JobJoin::Finished() const {
    std::lock_guard guard(lock_);
    return finished_;
}

std::deque<std::pair<std::size_t, std::wstring>> JobJoin::Unstarted() const {
    std::lock_guard guard(lock_);
    return pending_;
}

}  // namespace tovaki
