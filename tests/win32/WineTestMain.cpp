// GoogleTest's entry point for the test programs that run under Wine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>

int main(int argc, char** argv) {
  // In text mode the C runtime ends lines with CR LF, and CTest's test discovery would take the CR for part
  // of the test names.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
