// The bytes that the send box sends: its text in the encoding choice, then the line ending.
#include "SendText.h"

#include "EncodingChoice.h"
#include "HexTokens.h"

namespace lorvane {

std::string_view LineEnding(int postfix) {
  switch (postfix) {
    case kPostfixLf:
      return "\n";
    case kPostfixCr:
      return "\r";
    case kPostfixLfCr:
      return "\n\r";
    default:
      return {};
  }
}

std::string SendBytes(std::u16string_view text, int encoding, int postfix, CodePages& codePages) {
  std::string bytes;
  if (encoding == kEncodingHex)
    AppendHexTokens(text, bytes);
  else
    codePages.Encode(CodePageOfEncoding(encoding, codePages), text, bytes);
  bytes += LineEnding(postfix);
  return bytes;
}

}  // namespace lorvane
