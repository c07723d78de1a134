#include "app/job.h"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "app/convert.h"
#include "base/code_page.h"
#include "base/errors.h"
#include "base/path.h"
#include "platform/application.h"
#include "platform/message_dialog.h"
#include "platform/progress_window.h"
#include "platform/recycle_bin.h"
#include "platform/system_library.h"

namespace tovaki {
namespace {

// A job longer than this shows its progress.
constexpr std::chrono::seconds kProgressAfter{1};

std::wstring Text(const char* ansi) { return FromCodePage932(ansi); }
std::wstring Count(std::size_t count) { return std::to_wstring(count); }

const char kWrongExtension[] = "拡張子 .bmp 以外のファイルは開けません。";
const char kCannotDelete[] =
    "は削除できません。ファイルが存在しないか、Windowsが使用している可能性があります。";

// --- converting -----------------------------------------------------------

class Results {
public:
    void Put(std::size_t number, Conversion conversion) {
        std::lock_guard guard(lock_);
        if (conversions_.size() <= number) conversions_.resize(number + 1);
        conversions_[number] = std::move(conversion);
    }
    std::vector<Conversion> Take() { return std::move(conversions_); }

private:
    std::mutex lock_;
    std::vector<Conversion> conversions_;
};

// Converts one file the job handed out and puts down its result; then says
// so, after whatever must happen before the job may close.
void Work(JobJoin& join, const TConversionSettings& settings, Results& results,
          std::pair<std::size_t, std::wstring> file, const std::function<void()>& beforeDone = {},
          const std::function<void()>& opened = {}) {
    Conversion conversion;
    conversion.source = std::move(file.second);
    Convert(conversion, settings, opened);
    results.Put(file.first, std::move(conversion));
    if (beforeDone) beforeDone();
    join.Done();
}

// The threads that convert files besides the main thread: started as files
// arrive, one per core at most, one fewer while the main thread converts the
// owner's own file. A single conversion thus starts none.
class Workers {
public:
    Workers(JobJoin& join, const TConversionSettings& settings, Results& results)
        : join_(join),
          settings_(settings),
          results_(results),
          allDone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Workers() { JoinAll(); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // A file has arrived; called with the job's lock held, so none can have
    // ended for good before this.
    void OnArrival() {
        std::lock_guard guard(lock_);
        arrived_ = true;
        if (threads_.size() + (mainBusy_ ? 1 : 0) < cores_) Start();
    }

    // The main thread has converted its file: when files came meanwhile,
    // one more worker takes its place.
    void MainDone() {
        std::lock_guard guard(lock_);
        mainBusy_ = false;
        if (arrived_ && threads_.size() < cores_) Start();
    }

    bool Any() {
        std::lock_guard guard(lock_);
        return !threads_.empty();
    }

    // Signalled when every worker has ended: none starts after that, as the
    // job takes no file any more.
    HANDLE AllDone() const { return allDone_.Get(); }

    void JoinAll() {
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
    }

private:
    void Start() {
        ++running_;
        threads_.emplace_back([this] {
            while (auto next = join_.Next()) Work(join_, settings_, results_, std::move(*next));
            if (--running_ == 0) SetEvent(allDone_.Get());
        });
    }

    JobJoin& join_;
    const TConversionSettings& settings_;
    Results& results_;
    const unsigned cores_ = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
    std::mutex lock_;
    std::vector<std::thread> threads_;
    bool mainBusy_ = true;
    bool arrived_ = false;
    std::atomic<unsigned> running_{0};
    KernelHandle allDone_;
};

// Keeps the job's windows alive until the workers are done: lets go of the
// job's name once no file can join, and shows the progress of a job longer
// than a second, whose キャンセル stops it after the files in work.
void Supervise(JobJoin& join, Workers& workers, std::chrono::steady_clock::time_point start) {
    std::optional<ProgressWindow> progress;
    bool taking = true;
    for (;;) {
        const HANDLE events[] = {workers.AllDone(), join.ClosedEvent()};
        MsgWaitForMultipleObjects(taking ? 2 : 1, events, FALSE, 100, QS_ALLINPUT);
        if (taking && WaitForSingleObject(join.ClosedEvent(), 0) == WAIT_OBJECT_0) {
            join.StopTaking();
            taking = false;
        }
        if (WaitForSingleObject(workers.AllDone(), 0) == WAIT_OBJECT_0) break;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (progress && IsDialogMessageW(progress->Handle(), &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (!progress && std::chrono::steady_clock::now() - start >= kProgressAfter) progress.emplace();
        if (progress) {
            const auto total = static_cast<int>(join.Received());
            progress->Show(std::min(static_cast<int>(join.Finished()) + 1, total), total);
            if (progress->Cancelled()) join.Cancel();
        }
    }
}

// Converts every file of the job: the owner's own on this thread at once,
// the others on workers started as they arrive.
void ConvertAll(JobJoin& join, const TConversionSettings& settings, Results& results) {
    const auto start = std::chrono::steady_clock::now();
    Workers workers(join, settings, results);
    // Others join once the owner's own bitmap is open: under Wine, the
    // listener's start and its look for processes still starting would
    // otherwise queue at the system's one server with the look-up of the
    // file's names and its opening, while reading and compressing need the
    // server no more.
    const auto openToOthers = [&join, &workers] { join.OpenToOthers([&workers] { workers.OnArrival(); }); };
    if (auto own = join.Next()) {
        const auto mainDone = [&workers] { workers.MainDone(); };
        Work(join, settings, results, std::move(*own), mainDone, openToOthers);
    }
    openToOthers();
    if (workers.Any() || join.WaitForMore()) Supervise(join, workers, start);
    join.StopTaking();
    workers.JoinAll();
}

// --- the end of a job ---------------------------------------------------------

// Hands the JPEG to the chosen program, as one argument whatever spaces it
// holds, or to the system's association. What comes of it is not reported.
void Open(const std::wstring& outputPath, const std::string& openWith) {
    static const auto shellExecute = SystemFunction<decltype(ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (!shellExecute) return;
    // The shell may hand the opening to extensions that need COM on this
    // thread.
    const ComApartment com;
    if (openWith.empty()) {
        shellExecute(Application().Handle(), L"Open", outputPath.c_str(), nullptr, nullptr, SW_SHOW);
    } else {
        const std::wstring parameters = L"\"" + outputPath + L"\"";
        shellExecute(Application().Handle(), L"Open", FromCodePage932(openWith).c_str(), parameters.c_str(),
                     nullptr, SW_SHOW);
    }
}

// One question for all sources that became JPEGs. They go into the Recycle
// Bin, from which the user can take them back; a user who declines the
// system's warning that they would be gone for good has kept them on
// purpose, which needs no error box. A write-protected bitmap is kept, as
// deleting it always refused to.
void OfferToDelete(const std::vector<std::wstring>& sources) {
    const std::wstring question =
        sources.size() == 1 ? sources[0] + Text("を削除します。よろしいですか？")
                            : Count(sources.size()) + Text("個のBMPファイルを削除します。よろしいですか？");
    if (MessageDlg(question, MsgDlgType::Confirmation, MsgDlgButtons::YesNo) != IDYES) return;
    // A file already gone, or write-protected, cannot be deleted.
    std::vector<std::wstring> deletable;
    std::vector<std::wstring> refused;
    for (const std::wstring& source : sources) {
        const DWORD attributes = GetFileAttributesW(source.c_str());
        const bool can = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
        (can ? deletable : refused).push_back(source);
    }
    if (!deletable.empty() && MoveToRecycleBin(deletable, WhenPermanent::Warn) == Recycled::Failed) {
        for (const std::wstring& source : deletable)
            if (GetFileAttributesW(source.c_str()) != INVALID_FILE_ATTRIBUTES) refused.push_back(source);
    }
    if (refused.empty()) return;
    std::wstring names;
    for (const std::wstring& source : sources)
        if (std::find(refused.begin(), refused.end(), source) != refused.end())
            names += (names.empty() ? L"" : L"\n") + source;
    MessageDlg(names + Text(kCannotDelete), MsgDlgType::Error, MsgDlgButtons::Ok);
}

std::wstring Saved(const std::wstring& output) {
    return ExtractFileName(output) + Text("を") + ExtractFileDir(output) + Text("に保存しました。");
}

// A job of one file: the boxes of a single conversion, exactly.
int FinishOne(const Conversion& conversion, const TConversionSettings& settings) {
    if (conversion.wrongExtension) {
        MessageDlg(kWrongExtension, MsgDlgType::Error, MsgDlgButtons::Ok);
        return 0;
    }
    if (conversion.error) std::rethrow_exception(conversion.error);
    if (settings.DeleteOriginal) OfferToDelete({conversion.source});
    MessageDlg(Saved(conversion.output), MsgDlgType::Information, MsgDlgButtons::Ok);
    Open(conversion.output, settings.OpenWith);
    return 0;
}

// Why a file failed, as the error report would have said it.
std::wstring Reason(const Conversion& conversion) {
    if (conversion.wrongExtension) return Text(kWrongExtension);
    try {
        std::rethrow_exception(conversion.error);
    } catch (const std::exception& error) {
        return WithStopIfAfterDot(Describe(error).message);
    } catch (...) {
        return WithStopIfAfterDot(Describe(std::exception()).message);
    }
}

// A job of several files: one report of what was saved where, what failed
// and why, and what a キャンセル left undone.
int FinishMany(const std::vector<Conversion>& conversions, std::size_t unstarted,
               const TConversionSettings& settings) {
    std::vector<std::wstring> sources;
    std::vector<std::wstring> folders;
    const Conversion* first = nullptr;
    std::wstring failures;
    for (const Conversion& conversion : conversions) {
        if (!conversion.converted) {
            failures += L"\n" + conversion.source + L"\n    " + Reason(conversion);
            continue;
        }
        if (!first) first = &conversion;
        sources.push_back(conversion.source);
        const std::wstring folder = ExtractFileDir(conversion.output);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }

    if (settings.DeleteOriginal && !sources.empty()) OfferToDelete(sources);

    std::wstring report;
    if (sources.size() == 1) {
        report = Saved(first->output);
    } else if (!sources.empty()) {
        report = Count(sources.size()) + Text("個のJPEGファイルを");
        for (std::size_t i = 0; i < folders.size(); ++i) report += (i ? Text("、") : L"") + folders[i];
        report += Text("に保存しました。");
    } else {
        report = Text("JPEGファイルは作成されませんでした。");
    }
    if (!failures.empty()) report += L"\n\n" + Text("次のファイルは変換できませんでした。") + failures;
    if (unstarted > 0)
        report += L"\n\n" + Text("キャンセルしたため、残りの") + Count(unstarted) +
                  Text("個のファイルは変換していません。");
    MessageDlg(report, failures.empty() ? MsgDlgType::Information : MsgDlgType::Error, MsgDlgButtons::Ok);
    if (first) Open(first->output, settings.OpenWith);
    return failures.empty() ? 0 : 1;
}

}  // namespace

int RunJob(JobJoin& join, const TConversionSettings& settings) {
    Results results;
    ConvertAll(join, settings, results);
    std::vector<Conversion> conversions = results.Take();
    // Files a キャンセル left unconverted have no result.
    const std::size_t unstarted = join.Unstarted().size();
    std::erase_if(conversions, [](const Conversion& conversion) { return conversion.source.empty(); });
    if (conversions.size() == 1 && unstarted == 0) return FinishOne(conversions[0], settings);
    return FinishMany(conversions, unstarted, settings);
}

}  // namespace tovaki
