// The encoding list cbEncoding: what each of its indexes means for the bytes sent and received.
#include "EncodingChoice.h"

namespace lorvane {

std::uint32_t CodePageOfEncoding(int encoding, CodePages& codePages) {
  switch (encoding) {
    case kEncodingUtf8:
      return kCodePageUtf8;
    case kEncodingAnsi:
      return codePages.AnsiCodePage();
    case kEncodingOem866:
      return kCodePageOem866;
    default:
      return codePages.IsInstalled(kCodePageUsAscii) ? kCodePageUsAscii : kCodePageOem437;
  }
}

}  // namespace lorvane
