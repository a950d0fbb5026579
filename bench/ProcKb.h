// A figure in kB from one of the kernel's /proc text files, for the benchmarks' memory readings.
#pragma once

#include <fstream>
#include <string>

// The number after `field` (such as "VmRSS:" in /proc/self/status), or 0 when the file has none.
inline long ProcKb(const char* file, const char* field) {
  std::ifstream in(file);
  std::string word;
  while (in >> word) {
    if (word == field) {
      long kb = 0;
      in >> kb;
      return kb;
    }
  }
  return 0;
}
