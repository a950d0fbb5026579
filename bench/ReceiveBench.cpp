// Feeds 60 KB per read-timer tick through the main window's receive loop and prints how the tick
// time and the memory grow with the history: CR LF text, LF-only text and the hex dump.
//
//   receive_bench [--cold] [history in MB, 1024 by default] [crlf|lf|hex: one mode only]
//
// Memory per received byte is the growth of the resident size with --cold, else the growth of
// what the allocator has handed out (see PrefaultHeap).
//
// The last line reads "ratio <x> p99_ms <y> bytes_per_byte <z>" for the worst of the three modes:
// x is the larger of the p50 and p99 tick times after the history over those at the start.
// Ticks are timed by the thread's CPU clock, so that other programs sharing the machine's cores
// do not count as the monitor's time (page faults, being the program's own cost, do: see
// PrefaultHeap for why they are taken out of the way unless --cold is given); the wall
// clock figures are printed beside them.
#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CodePages.h"
#include "CommApi.h"
#include "EnumArray.h"
#include "FakeFiles.h"
#include "HookBinding.h"
#include "LibraryLoader.h"
#include "MonitorDialogs.h"
#include "MonitorView.h"
#include "PortSource.h"
#include "ProcKb.h"
#include "TLorvane.h"
#include "Utf.h"

namespace lorvane {
namespace {

constexpr std::size_t kTickBytes = 60 * 1024;  // 1.2 MB/s at 50 ms a tick
constexpr std::size_t kSampleTicks = 1000;

// A port that holds the next 60 KB of a long stream at each tick: the tick's reads take them and
// then find the port empty.
class StreamCommApi : public CommApi {
 public:
  explicit StreamCommApi(const std::string& pattern) : pattern_(pattern) {}
  void NextTick() { available_ = kTickBytes; }
  CommHandle CreateFile(const std::u16string&) override { return 1; }
  bool SetCommState(CommHandle, const Dcb&) override { return true; }
  bool EscapeCommFunction(CommHandle, std::uint32_t) override { return true; }
  bool SetCommTimeouts(CommHandle, const CommTimeouts&) override { return true; }
  bool SetupComm(CommHandle, std::uint32_t, std::uint32_t) override { return true; }
  bool PurgeComm(CommHandle, std::uint32_t) override { return true; }
  bool ReadFile(CommHandle, void* buffer, std::uint32_t size, std::uint32_t& read) override {
    read = static_cast<std::uint32_t>(std::min<std::size_t>(size, available_));
    available_ -= read;
    auto* out = static_cast<char*>(buffer);
    for (std::uint32_t done = 0; done < read;) {
      const std::size_t n = std::min<std::size_t>(read - done, pattern_.size() - at_);
      std::memcpy(out + done, pattern_.data() + at_, n);
      done += static_cast<std::uint32_t>(n);
      at_ = (at_ + n) % pattern_.size();
    }
    return true;
  }
  bool WriteFile(CommHandle, const void*, std::uint32_t size, std::uint32_t& written) override {
    written = size;
    return true;
  }
  bool CloseHandle(CommHandle) override { return true; }
  std::uint32_t GetLastError() override { return 0; }

 private:
  const std::string& pattern_;
  std::size_t at_ = 0;
  std::size_t available_ = 0;
};

class NoPorts : public PortSource {
 public:
  bool Open() override { return false; }
  long EnumValue(std::uint32_t, std::uint32_t, std::uint32_t, std::u16string&) override {
    return kSourceNoMoreItems;
  }
  void Close() override {}
  int Compare(std::u16string_view a, std::u16string_view b) override { return a.compare(b); }
};

// No hook library: the action is disabled and nothing is called.
class NoLibraries : public LibraryLoader {
 public:
  std::uint32_t RegisterMessage(std::u16string_view) override { return 0xC000; }
  LibraryHandle Load(std::u16string_view) override { return nullptr; }
  LibraryProcedure Resolve(LibraryHandle, const char*) override { return nullptr; }
  void Free(LibraryHandle) override {}
};

// A window that never moves, whose dialogs are always cancelled and whose errors go to stderr.
class NoDialogs : public MonitorDialogs {
 public:
  WindowBounds Bounds() const override { return {}; }
  void SetBounds(const WindowBounds&) override {}
  bool Maximized() const override { return false; }
  void SetMaximized() override {}
  void ShowError(std::u16string_view message) override {
    std::fprintf(stderr, "error: %s\n", Utf16ToUtf8(message).c_str());
  }
  std::optional<std::u16string> AskSaveFileName(std::u16string_view) override { return std::nullopt; }
  std::optional<FontInfo> AskFont(const FontInfo&) override { return std::nullopt; }
};

// Control states and nothing else.
class MinimalView : public MonitorView {
 public:
  void SetVisible(ControlId id, bool v) override { At(id).visible = v; }
  bool Visible(ControlId id) const override { return At(id).visible; }
  void SetEnabled(ControlId id, bool v) override { At(id).enabled = v; }
  bool Enabled(ControlId id) const override { return At(id).enabled; }
  void SetChecked(ControlId id, bool v) override { At(id).checked = v; }
  bool Checked(ControlId id) const override { return At(id).checked; }
  void SetItems(ControlId id, const std::vector<std::u16string>& items) override { At(id).items = items; }
  std::vector<std::u16string> Items(ControlId id) const override { return At(id).items; }
  void SetItemIndex(ControlId id, int index) override { At(id).index = index; }
  int ItemIndex(ControlId id) const override { return At(id).index; }
  void SetText(ControlId, std::u16string_view) override {}
  std::u16string Text(ControlId) const override { return {}; }
  void ActionChanged(ActionId) override {}
  void CreateTextView(TextView&) override {}
  void StartTimer(TimerId, unsigned) override {}
  void StopTimer(TimerId) override {}
  void CloseWindow() override {}
  void BlockingWait(unsigned) override {}
  void OpenAddress(std::u16string_view) override {}

 private:
  struct State {
    bool visible = false, enabled = false, checked = false;
    std::vector<std::u16string> items;
    int index = -1;
  };
  State& At(ControlId id) { return states_[id]; }
  const State& At(ControlId id) const { return states_[id]; }
  EnumArray<ControlId, State> states_;
};

// Sensor-style lines of varying length, as a sketch prints them.
std::string MakeText(const char* lineEnd) {
  std::string text;
  for (int i = 0; text.size() < (8u << 20); ++i) {
    text += "t=" + std::to_string(i * 50) + " temp=" + std::to_string(20 + i % 7) + "." +
            std::to_string(i % 10) + " hum=" + std::to_string(40 + i % 13) +
            "% light=" + std::to_string((i * 7919) % 1024);
    if (i % 5 == 0) text += " status=OK";
    text += lineEnd;
  }
  return text;
}

long ResidentKb() {
  return ProcKb("/proc/self/status", "VmRSS:");
}

// With the heap prefaulted the resident size says nothing about the program; what the allocator
// has handed out (headers included) then stands for the memory the program holds.
bool heapPrefaulted = false;

long MemoryInUseKb() {
  if (!heapPrefaulted) return ResidentKb();
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

struct Percentiles {
  double p50Start, p99Start, p50End, p99End;
  double Ratio() const { return std::max(p50End / p50Start, p99End / p99Start); }
};

struct Figures {
  Percentiles cpu, wall;
  double bytesPerByte;
};

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Percentile(std::vector<double> samples, double q) {
  std::sort(samples.begin(), samples.end());
  return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))];
}

// One monitor window, connected, in the chosen mode, with a port that always has 60 KB.
struct Monitor {
  Monitor(int encoding, const std::string& stream)
      : comm(stream), form(view, dialogs, comm, ports, *codePages, files, hook) {
    form.FormCreate();
    view.SetItemIndex(ControlId::cbEncoding, encoding);
    form.ControlChanged(ControlId::cbEncoding);
    form.Execute(ActionId::aConnect);
  }
  // Runs one read-timer tick; notes its CPU and wall time.
  void Tick(std::vector<double>* cpuMs, std::vector<double>* wallMs) {
    const double cpu0 = ThreadCpuMs();
    comm.NextTick();
    const auto wall0 = std::chrono::steady_clock::now();
    form.TimerTick(TimerId::ReadTimer);
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    const double cpu = ThreadCpuMs() - cpu0;
    if (cpuMs != nullptr) cpuMs->push_back(cpu);
    if (wallMs != nullptr) wallMs->push_back(wall);
  }

  StreamCommApi comm;
  NoPorts ports;
  MinimalView view;
  NoDialogs dialogs;
  std::unique_ptr<CodePages> codePages = CreateSystemCodePages();
  FakeFiles files;
  NoLibraries libraries;
  HookBinding hook{libraries};
  TLorvane form;
};

// The start figures come from a fresh window whose ticks alternate with the last ticks of the
// long run, so that both see the same load from whatever else the machine is doing.
Figures RunMode(int encoding, const char* lineEnd, std::size_t historyBytes) {
  const std::string stream = MakeText(lineEnd);
  const long baseKb = MemoryInUseKb();
  auto longRun = std::make_unique<Monitor>(encoding, stream);
  const std::size_t ticks = std::max<std::size_t>(historyBytes / kTickBytes, 2 * kSampleTicks);
  for (std::size_t tick = 0; tick + kSampleTicks < ticks; ++tick) longRun->Tick(nullptr, nullptr);

  Figures figures{};
  const double received = static_cast<double>((ticks - kSampleTicks) * kTickBytes);
  figures.bytesPerByte = static_cast<double>(MemoryInUseKb() - baseKb) * 1024.0 / received;

  Monitor fresh(encoding, stream);
  std::vector<double> cpuStart, cpuEnd, wallStart, wallEnd;
  for (std::size_t tick = 0; tick < kSampleTicks; ++tick) {
    fresh.Tick(&cpuStart, &wallStart);
    longRun->Tick(&cpuEnd, &wallEnd);
  }
  figures.cpu = {Percentile(cpuStart, 0.5), Percentile(cpuStart, 0.99), Percentile(cpuEnd, 0.5),
                 Percentile(cpuEnd, 0.99)};
  figures.wall = {Percentile(wallStart, 0.5), Percentile(wallStart, 0.99), Percentile(wallEnd, 0.5),
                  Percentile(wallEnd, 0.99)};
  return figures;
}

long MemAvailableKb() {
  return ProcKb("/proc/meminfo", "MemAvailable:");
}

// Under a hypervisor the first touch of a page is many times slower than on bare metal (the host
// backs guest memory lazily and takes freed pages back), which would be charged to the ticks that
// happen to grow the heap. So each run first grows the heap by what it will need, touches it and
// frees it, with the allocator told to keep freed memory: the ticks then measure the program, not
// the host. Pass --cold to measure with the host's page faults included.
void PrefaultHeap(std::size_t bytes) {
  const std::size_t limit = static_cast<std::size_t>(MemAvailableKb()) * 1024 / 10 * 8;
  bytes = std::min(bytes, limit);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // blocks come from the heap, which is kept...
  mallopt(M_TRIM_THRESHOLD, -1);        // ...and never given back
  const auto t0 = std::chrono::steady_clock::now();
  constexpr std::size_t kChunk = 1 << 20;
  std::vector<char*> chunks;
  chunks.reserve(bytes / kChunk);
  heapPrefaulted = true;
  for (std::size_t done = 0; done < bytes; done += kChunk) {
    char* chunk = static_cast<char*>(std::malloc(kChunk));
    if (chunk == nullptr) break;
    for (std::size_t at = 0; at < kChunk; at += 4096) static_cast<volatile char*>(chunk)[at] = 1;
    chunks.push_back(chunk);
  }
  for (char* chunk : chunks) std::free(chunk);
  std::fprintf(stderr, "prefaulted %zu MB of heap in %.1f s\n", bytes >> 20,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
}

// Each mode runs in a child process, so that one mode's memory does not count for the next.
bool RunInChild(int encoding, const char* lineEnd, std::size_t historyBytes, std::size_t prefault,
                Figures& figures) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (prefault > 0) PrefaultHeap(prefault);
    const Figures result = RunMode(encoding, lineEnd, historyBytes);
    const ssize_t written = write(fds[1], &result, sizeof result);
    _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
  }
  close(fds[1]);
  const ssize_t got = read(fds[0], &figures, sizeof figures);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return got == static_cast<ssize_t>(sizeof figures) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace
}  // namespace lorvane

int main(int argc, char** argv) {
  using namespace lorvane;
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool cold = std::erase(args, std::string("--cold")) > 0;
  const std::size_t historyMb = !args.empty() ? std::strtoul(args[0].c_str(), nullptr, 10) : 1024;
  const std::size_t historyBytes = historyMb << 20;
  struct Mode {
    const char* name;
    int encoding;
    const char* lineEnd;
  };
  const Mode modes[] = {
      {"crlf", kEncodingUtf8, "\r\n"}, {"lf", kEncodingUtf8, "\n"}, {"hex", kEncodingHex, "\r\n"}};
  const std::string only = args.size() > 1 ? args[1] : "";
  std::printf("%zu KB per tick, %zu MB of history per mode\n", kTickBytes / 1024, historyMb);
  double worstRatio = 0, worstP99 = 0, worstBytes = 0;
  for (const Mode& mode : modes) {
    if (!only.empty() && only != mode.name) continue;
    Figures f{};
    // Room for the history at the memory each mode keeps per received byte, and some spare.
    const std::size_t prefault = cold ? 0 : historyBytes * (mode.encoding == kEncodingHex ? 6 : 3);
    if (!RunInChild(mode.encoding, mode.lineEnd, historyBytes, prefault, f)) {
      std::printf("%s: the run failed\n", mode.name);
      return 1;
    }
    const double ratio = f.cpu.Ratio();
    std::printf(
        "%-5s cpu:  start p50 %.3f ms p99 %.3f ms | after history p50 %.3f ms p99 %.3f ms | ratio %.2f"
        " | %.2f bytes per received byte\n",
        mode.name, f.cpu.p50Start, f.cpu.p99Start, f.cpu.p50End, f.cpu.p99End, ratio, f.bytesPerByte);
    std::printf(
        "%-5s wall: start p50 %.3f ms p99 %.3f ms | after history p50 %.3f ms p99 %.3f ms | ratio %.2f\n",
        mode.name, f.wall.p50Start, f.wall.p99Start, f.wall.p50End, f.wall.p99End, f.wall.Ratio());
    std::fflush(stdout);
    worstRatio = std::max(worstRatio, ratio);
    worstP99 = std::max(worstP99, f.cpu.p99End);
    worstBytes = std::max(worstBytes, f.bytesPerByte);
  }
  std::printf("ratio %.2f p99_ms %.3f bytes_per_byte %.2f\n", worstRatio, worstP99, worstBytes);
  return 0;
}
