// The fast receive path against the literal full rebuild, over random streams and user actions.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CodePages.h"
#include "FakeCommApi.h"
#include "FakeFiles.h"
#include "FakeLibraryLoader.h"
#include "HookBinding.h"
#include "ListPortSource.h"
#include "LiteralReceiver.h"
#include "RecordingDialogs.h"
#include "RecordingView.h"
#include "TLorvane.h"
#include "Utf.h"

namespace lorvane {
namespace {

// Pieces a stream is made of: text, every kind of line break, both markers whole and in parts,
// UTF-8 well-formed and not, NUL, and U+2028 (an ordinary character to the view).
const std::vector<std::string> kPieces = {"ab",
                                          "Hi ",
                                          "x",
                                          "Z",
                                          "\r\n",
                                          "\r\n",
                                          "\r\n",
                                          "\r",
                                          "\n",
                                          "\x1b[J",
                                          "\x1b[j",
                                          "\x1b",
                                          "[",
                                          "J",
                                          "j",
                                          "@clear@",
                                          "@CLEAR@",
                                          "@ClEaR@",
                                          "@cle",
                                          "ar@",
                                          "@",
                                          std::string("\0", 1),
                                          "\xD0\x96",
                                          "\xE2\x82\xAC",
                                          "\xF0\x9F\x98\x80",
                                          "\xE2\x80\xA8",
                                          "\x80",
                                          "\xC0",
                                          "\xE2\x82",
                                          "\xF0\x9F",
                                          "\xFF",
                                          "\xED\xA0\x80",
                                          "\xE0\x80",
                                          "\xF4\x90\x80\x80",
                                          "\xC3",
                                          "\x8D\x8A",
                                          "\xA4\xE0"};

// Each Harness runs two receivers side by side on the same input. form_ is TLorvane over fakes,
// and literal_ is LiteralReceiver writing into its own literalView_. Every step feeds both the
// same bytes or the same user action, so ExpectSame can compare the views and their internal
// state.
class Harness {
 public:
  // The seed makes each run repeatable, and the failure message names it. The constructor
  // registers one port, creates the form and connects, so the read timer path already works before
  // the first Receive.
  explicit Harness(unsigned seed) : random_(seed) {
    ports_.SetNames({u"COM1"});
    form_.FormCreate();
    form_.Execute(ActionId::aConnect);
  }

  std::string RandomBytes(std::size_t pieces) {
    std::string bytes;
    for (std::size_t i = 0; i < pieces; ++i) {
      // One piece in ten is an arbitrary byte from 0 to 255 rather than a listed piece, which
      // reaches byte values the table does not hold.
      if (random_() % 10 == 0)
        bytes += static_cast<char>(random_() % 256);
      else
        bytes += kPieces[random_() % kPieces.size()];
    }
    return bytes;
  }

  // The chunk reaches the form as pending port data that the read timer tick picks up. The same
  // bytes then go to literal_. It uses hex or text by the view's current encoding index, with the
  // form's code page and the same auto-scroll flag, both read from the state the form just used.
  void Receive(const std::string& chunk) {
    comm_.pending += chunk;
    form_.TimerTick(TimerId::ReadTimer);
    const std::vector<std::uint8_t> bytes(chunk.begin(), chunk.end());
    const bool autoScroll = view_.Checked(ControlId::cbAutoScroll);
    if (view_.ItemIndex(ControlId::cbEncoding) == kEncodingHex)
      literal_.ReceiveHex(bytes, autoScroll);
    else
      literal_.Receive(bytes, form_.EncodingCodePage(), autoScroll);
  }

  // One random step; returns what it did, for the failure message.
  std::string Step(bool allowHex) {
    // The roll splits the steps as follows: 0–4 change the encoding (5%), 5–7 clear (3%), 8–10
    // toggle auto-scroll (3%), 11–14 move the caret (4%), 15–16 connect again (2%), 17–18 add a
    // note (2%), and 19–99 receive bytes (81%).
    const unsigned roll = random_() % 100;
    if (roll < 5) {
      // random_() % 7 minus 1 gives -1 to 5. RecordingView turns any index outside its items into
      // -1, so "no selection" is tried as well.
      int index = static_cast<int>(random_() % 7) - 1;
      if (index == kEncodingHex && !allowHex) index = kEncodingUtf8;
      // Only the view and the form are told of the choice. The literal side keeps no encoding of
      // its own and reads the view on each Receive.
      view_.SetItemIndex(ControlId::cbEncoding, index);
      form_.ControlChanged(ControlId::cbEncoding);
      return "encoding " + std::to_string(index);
    }
    if (roll < 8) {
      form_.Execute(ActionId::aClear);
      literal_.Clear();
      return "clear";
    }
    if (roll < 11) {
      view_.SetChecked(ControlId::cbAutoScroll, !view_.Checked(ControlId::cbAutoScroll));
      return "auto-scroll";
    }
    if (roll < 15) {
      // Columns and lines run from 1 to 10 and may lie past the text. Both views get the same
      // position, so later caret comparisons test how each side moves it or keeps it.
      const CaretPos pos{static_cast<int>(random_() % 10) + 1, static_cast<int>(random_() % 10) + 1};
      form_.Syn().SetCaretXY(pos);
      literalView_.SetCaretXY(pos);
      return "caret";
    }
    if (roll < 17) {
      // The literal side resets its hex state and clears, so ExpectSame holds only if connecting
      // again leaves the form in that same empty state.
      form_.Execute(ActionId::aConnect);
      literal_.ResetHex();
      literal_.Clear();
      return "connect again";
    }
    if (roll < 19) {
      form_.Syn().AddLine(u"note");
      literalView_.AddLine(u"note");
      return "note line";
    }
    // Chunks mostly small, so that line breaks, markers and sequences fall across reads.
    std::string bytes = RandomBytes(random_() % 4 == 0 ? 1 + random_() % 40 : 1 + random_() % 4);
    // One multi-byte chunk in three is cut to 1..size-1 bytes, so a chunk can end inside a piece.
    // For example, 5 bytes become 1 + r % 4, that is 1 to 4.
    if (random_() % 3 == 0 && bytes.size() > 1) bytes.resize(1 + random_() % (bytes.size() - 1));
    Receive(bytes);
    return "receive " + Escaped(bytes);
  }

  // Both views are compared, and so are the finished lines' text, the pending bytes and the hex
  // count. ASSERT ends only this method at the first mismatch, which is why callers check
  // HasFatalFailure.
  void ExpectSame(std::string context) {
    const TextView& fast = form_.Syn();
    // Both full texts are added to the message only on a mismatch, escaped so that control bytes
    // can be read.
    if (fast.Text() != literalView_.Text() || fast.LineCount() != literalView_.LineCount())
      context += "\nfast:    " + Escaped(Utf16ToUtf8(fast.Text())) +
                 "\nliteral: " + Escaped(Utf16ToUtf8(literalView_.Text()));
    ASSERT_EQ(fast.LineCount(), literalView_.LineCount()) << context;
    ASSERT_EQ(fast.Text(), literalView_.Text()) << context;
    ASSERT_EQ(fast.CaretXY(), literalView_.CaretXY()) << context;
    ASSERT_EQ(fast.LineBreak(), literalView_.LineBreak()) << context;
    ASSERT_EQ(form_.Received().StringListText(), literal_.TextForm()) << context;
    ASSERT_EQ(form_.Received().BufLine(), literal_.FBufLine) << context;
    ASSERT_EQ(form_.Hex().HexCount(), literal_.FHexCount) << context;
  }

  // Printable ASCII from 0x20 to 0x7E is kept, and every other byte becomes \xHH in upper case.
  // For example, ESC gives \x1B and CR gives \x0D.
  static std::string Escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
      if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      } else {
        static const char kHex[] = "0123456789ABCDEF";
        out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
      }
    }
    return out;
  }

  std::mt19937 random_;
  RecordingView view_;
  FakeCommApi comm_;
  ListPortSource ports_;
  // Members are built in declaration order. codePages_, view_, comm_ and the other fakes come
  // before form_ and literal_, which take references to them, and libraries_ comes before hook_.
  std::unique_ptr<CodePages> codePages_ = CreateSystemCodePages();
  RecordingDialogs dialogs_;
  FakeFiles files_;
  FakeLibraryLoader libraries_;
  HookBinding hook_{libraries_};
  TLorvane form_{view_, dialogs_, comm_, ports_, *codePages_, files_, hook_};
  TextView literalView_;
  LiteralReceiver literal_{literalView_, *codePages_};
};

TEST(ReceiveDifferentialTest, RandomStreamsShowWhatTheFullRebuildShows) {
  // Each of the 1000 seeds gets a fresh Harness and 150 steps. history gathers every step's
  // description, so a failure shows the whole sequence that led to it.
  for (unsigned seed = 1; seed <= 1000; ++seed) {
    Harness harness(seed);
    std::string history;
    for (int step = 0; step < 150; ++step) {
      history += harness.Step(true) + "\n";
      harness.ExpectSame("seed " + std::to_string(seed) + ", steps:\n" + history);
      // A fatal assertion inside ExpectSame returns only from that call, so the test stops here.
      if (HasFatalFailure()) return;
    }
  }
}

// Long runs without Clear grow past the view's storage blocks and keep markers rare, so that
// the finished lines pile up and the incremental path carries most of the work. In the second
// kind no line is ever finished (a board that ends its lines with LF alone) until the very end,
// while the encoding changes now and then, so the unfinished line is decoded anew.
TEST(ReceiveDifferentialTest, LongTextRunsStayEqual) {
  for (unsigned seed = 1000; seed < 1004; ++seed) {
    // Odd seeds, 1001 and 1003, are the LF-only runs.
    const bool lfOnly = seed % 2 == 1;
    Harness harness(seed);
    for (int step = 0; step < 300; ++step) {
      std::string bytes;
      while (bytes.size() < 1500) bytes += harness.RandomBytes(1);
      // Outside steps 50, 150 and 299, '@' and ESC become '.', so markers survive only on those
      // steps. In LF-only runs, CR becomes '.' too, so no CR LF can form on the other steps.
      if (step != 50 && step != 150 && step != 299) {
        for (char& c : bytes)
          if (c == '@' || c == '\x1b' || (lfOnly && c == '\r')) c = '.';
      }
      // Every 60th step (59, 119, 179, 239) changes the encoding: 866 when step % 120 is 59 (steps
      // 59 and 179), UTF-8 otherwise (119 and 239).
      if (lfOnly && step % 60 == 59) {
        harness.view_.SetItemIndex(ControlId::cbEncoding, step % 120 == 59 ? kEncodingOem866 : kEncodingUtf8);
        harness.form_.ControlChanged(ControlId::cbEncoding);
      }
      harness.Receive(bytes);
      harness.ExpectSame("seed " + std::to_string(seed) + " step " + std::to_string(step));
      if (HasFatalFailure()) return;
      // This runs at step 298, just before the last marker-bearing step, and checks that the view
      // really grew past 100,000 characters.
      if (step == 298) {
        EXPECT_GT(harness.form_.Syn().TextLength(), 100000u);
      }
    }
  }
}

}  // namespace
}  // namespace lorvane
