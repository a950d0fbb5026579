// Saves a large view the way the Save command does, beside a plain write of the same bytes, and
// prints the time of each and the memory the save takes at its peak.
//
//   save_bench [view size in MB, 100 by default] [folder for the two files, /tmp by default]
//
// Three views: ASCII lines saved as UTF-8, Cyrillic lines saved as UTF-8 and the same saved in
// code page 866. The save's time covers reading the view's lines, converting them and writing;
// the plain write is the finished bytes handed to the same file layer in 1 MB writes. Both go to
// the page cache (neither waits for the disk). Each is the best of three runs. The peak is the
// resident size's high-water mark during the save over the resident size before it, the view
// included in neither; the first view's figure is the telling one, as later saves reuse the heap
// that earlier ones grew and show no growth.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "CodePages.h"
#include "Files.h"
#include "LogText.h"
#include "ProcKb.h"
#include "TextView.h"
#include "Utf.h"

namespace {

using namespace lorvane;

long StatusKb(const char* field) {
  return ProcKb("/proc/self/status", field);
}

// Sets the high-water mark back to the present resident size; false where the kernel cannot.
bool ResetPeak() {
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";
  refs.flush();
  return refs.good();
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BuildView(TextView& view, std::size_t chars, bool cyrillic) {
  std::u16string batch;
  std::size_t added = 0;
  for (long i = 0; added < chars; ++i) {
    batch += cyrillic ? u"Температура " : u"temperature ";
    batch += Utf8ToUtf16(std::to_string(20 + i % 7) + "." + std::to_string(i % 10));
    batch += cyrillic ? u" влажность " : u" humidity ";
    batch += Utf8ToUtf16(std::to_string(40 + i % 13) + " line " + std::to_string(i));
    batch += u"\r\n";
    if (batch.size() > (1u << 16) || added + batch.size() >= chars) {
      view.AppendText(batch);
      added += batch.size();
      batch.clear();
    }
  }
  view.SetLineBreak(LineBreakKind::CrLf);
}

void Run(const char* name, const TextView& view, std::uint32_t codePage, CodePages& codePages, Files& files,
         const std::string& folder) {
  const std::u16string savePath = Utf8ToUtf16(folder + "/save_bench_save.txt");
  const std::u16string plainPath = Utf8ToUtf16(folder + "/save_bench_plain.txt");

  double saveBest = 1e9;
  long peakKb = -1;
  for (int run = 0; run < 3; ++run) {
    const long before = StatusKb("VmRSS:");
    const bool peakKnown = ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    {
      const std::unique_ptr<FileWriter> file = files.Create(savePath);
      WriteLogText(view, codePage, codePages, *file);
      file->Commit();
    }
    saveBest = std::min(saveBest, Seconds(std::chrono::steady_clock::now() - start));
    if (peakKnown) peakKb = std::max(peakKb, StatusKb("VmHWM:") - before);
  }

  // The same bytes, read back from the save, written plainly.
  const std::string bytes = files.ReadAll(savePath).value_or(std::string());
  double plainBest = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    {
      const std::unique_ptr<FileWriter> file = files.Create(plainPath);
      for (std::size_t at = 0; at < bytes.size(); at += 1 << 20)
        file->Write(bytes.data() + at, std::min<std::size_t>(1 << 20, bytes.size() - at));
      file->Commit();
    }
    plainBest = std::min(plainBest, Seconds(std::chrono::steady_clock::now() - start));
  }
  const bool same = files.ReadAll(plainPath).value_or(std::string()) == bytes;
  std::remove((folder + "/save_bench_save.txt").c_str());
  std::remove((folder + "/save_bench_plain.txt").c_str());

  const double mb = static_cast<double>(bytes.size()) / (1 << 20);
  std::printf(
      "%-14s file %7.1f MB  save %6.3f s (%6.0f MB/s)  plain write %6.3f s (%6.0f MB/s)  ratio %5.2f  ", name,
      mb, saveBest, mb / saveBest, plainBest, mb / plainBest, saveBest / plainBest);
  if (peakKb >= 0)
    std::printf("save peak +%ld KB%s\n", peakKb, same ? "" : "  (files differ!)");
  else
    std::printf("save peak unknown%s\n", same ? "" : "  (files differ!)");
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  const std::string folder = argc > 2 ? argv[2] : "/tmp";
  std::unique_ptr<CodePages> codePages = CreateSystemCodePages();
  std::unique_ptr<Files> files = CreateSystemFiles();
  const std::size_t chars = megabytes << 20;
  {
    TextView view;
    BuildView(view, chars, false);
    std::printf("view: %d lines, %zu characters, %zu KB held\n", view.LineCount(), view.TextLength(),
                view.StorageBytes() / 1024);
    Run("ascii utf-8", view, kCodePageUtf8, *codePages, *files, folder);
  }
  {
    TextView view;
    BuildView(view, chars / 2, true);  // two bytes a letter in UTF-8: about the same file size
    std::printf("view: %d lines, %zu characters, %zu KB held\n", view.LineCount(), view.TextLength(),
                view.StorageBytes() / 1024);
    Run("cyrillic utf-8", view, kCodePageUtf8, *codePages, *files, folder);
    Run("cyrillic 866", view, kCodePageOem866, *codePages, *files, folder);
  }
  return 0;
}
