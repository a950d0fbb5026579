// The upload hook's binding: start-up and release over a fake library, and the presenter's use of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CodePages.h"
#include "FakeCommApi.h"
#include "FakeFiles.h"
#include "FakeLibraryLoader.h"
#include "HookBinding.h"
#include "ListPortSource.h"
#include "RecordingDialogs.h"
#include "RecordingView.h"
#include "TLorvane.h"

namespace lorvane {
namespace {

using Calls = std::vector<std::string>;

// How the library may be found, and what each case gives.
struct LibraryCase {
  const char* what;
  bool present;
  std::set<std::string> missing;
  bool usable;
};

const LibraryCase kLibraryCases[] = {
    {"library with both exports", true, {}, true},
    {"no library", false, {}, false},
    {"library without VELMORA_ADD", true, {"VELMORA_ADD"}, false},
    {"library without VELMORA_DEL", true, {"VELMORA_DEL"}, false},
};

TEST(HookBindingTest, StartsUpCallsItsExportsOnlyWhenUsableAndReleasesWhatItLoaded) {
  for (const LibraryCase& c : kLibraryCases) {
    SCOPED_TRACE(c.what);
    FakeLibraryLoader loader;
    loader.present = c.present;
    loader.missingExports = c.missing;
    {
      HookBinding hook(loader);
      // The message first, whatever becomes of the library; names are looked up only in a loaded library.
      Calls startUp = {"RegisterMessage LorvaneHookUploadMessage", "Load Velmora.dll"};
      if (c.present) startUp.insert(startUp.end(), {"Resolve VELMORA_ADD", "Resolve VELMORA_DEL"});
      EXPECT_EQ(loader.calls, startUp);
      EXPECT_EQ(hook.UploadMessage(), FakeLibraryLoader::kMessageId);
      EXPECT_EQ(hook.Usable(), c.usable);

      loader.calls.clear();
      hook.Add();
      hook.Del();
      EXPECT_EQ(loader.calls, c.usable ? Calls({"VELMORA_ADD", "VELMORA_DEL"}) : Calls{});
      loader.calls.clear();
    }
    EXPECT_EQ(loader.calls, c.present ? Calls{"Free"} : Calls{});
    EXPECT_EQ(loader.loaded, 0);
  }
}

// The presenter over a binding: the test's view log records the window's steps and the library's calls in
// one sequence.
class HookPresenter {
 public:
  explicit HookPresenter(const LibraryCase& library) {
    loader.present = library.present;
    loader.missingExports = library.missing;
    loader.log = &view.log;
    ports.SetNames({u"COM3"});
    hook = std::make_unique<HookBinding>(loader);
    form = std::make_unique<TLorvane>(view, dialogs, comm, ports, *codePages, files, *hook);
  }
  const ActionState& Action() const { return form->Action(ActionId::aHookUpload); }
  // The view log's entries from `from` on that are the library's exports being called.
  Calls ExportCalls(std::size_t from = 0) const {
    Calls calls;
    for (std::size_t i = from; i < view.log.size(); ++i) {
      if (view.log[i].rfind("VELMORA_", 0) == 0) calls.push_back(view.log[i]);
    }
    return calls;
  }
  std::ptrdiff_t LogIndex(const std::string& entry) const {
    return std::find(view.log.begin(), view.log.end(), entry) - view.log.begin();
  }

  FakeLibraryLoader loader;
  RecordingView view;
  RecordingDialogs dialogs;
  FakeFiles files;
  FakeCommApi comm;
  ListPortSource ports;
  std::unique_ptr<CodePages> codePages = CreateSystemCodePages();
  std::unique_ptr<HookBinding> hook;
  std::unique_ptr<TLorvane> form;
};

TEST(HookPresenterTest, CreationEnablesTheActionOnlyForAUsableLibraryAndInstallsTheCheckedHookLast) {
  for (const LibraryCase& c : kLibraryCases) {
    SCOPED_TRACE(c.what);
    HookPresenter p(c);
    p.form->FormCreate();
    EXPECT_EQ(p.Action().enabled, c.usable);
    EXPECT_TRUE(p.Action().checked) << "the check mark stays the user's choice";
    EXPECT_EQ(p.ExportCalls(), c.usable ? Calls{"VELMORA_ADD"} : Calls{});
    if (c.usable) {
      EXPECT_EQ(p.view.log.back(), "VELMORA_ADD") << "installing is creation's last step";
    }

    // A disabled action does not run, so an unusable library is never called.
    p.form->Execute(ActionId::aHookUpload);
    EXPECT_EQ(p.Action().checked, !c.usable);

    const std::size_t before = p.view.log.size();
    p.form->FormDestroy();
    EXPECT_EQ(p.ExportCalls(before), Calls{}) << "no hook of this monitor is in place";
  }
}

TEST(HookPresenterTest, TheToggleFlipsTheMarkThenInstallsOrRemoves) {
  HookPresenter p(kLibraryCases[0]);
  p.form->FormCreate();
  const std::size_t before = p.view.log.size();
  p.form->Execute(ActionId::aHookUpload);
  EXPECT_FALSE(p.Action().checked);
  p.form->Execute(ActionId::aHookUpload);
  EXPECT_TRUE(p.Action().checked);
  p.form->Execute(ActionId::aHookUpload);
  EXPECT_EQ(p.ExportCalls(before), (Calls{"VELMORA_DEL", "VELMORA_ADD", "VELMORA_DEL"}));
  // The mark is shown before the library is called.
  EXPECT_LT(p.LogIndex("ActionChanged aHookUpload"), p.LogIndex("VELMORA_DEL"));
}

TEST(HookPresenterTest, DestructionRemovesACheckedHookAfterDisconnecting) {
  HookPresenter p(kLibraryCases[0]);
  p.form->FormCreate();
  p.form->Execute(ActionId::aConnect);
  ASSERT_TRUE(p.form->Com()->Connected());
  const std::size_t before = p.view.log.size();
  p.form->FormDestroy();
  EXPECT_EQ(p.ExportCalls(before), Calls{"VELMORA_DEL"});
  EXPECT_LT(p.LogIndex("StopTimer ReadTimer"), p.LogIndex("VELMORA_DEL"));
  EXPECT_EQ(p.comm.calls.back(), "CloseHandle");
}

TEST(HookPresenterTest, TheMessageStillDisconnectsWithoutAUsableLibrary) {
  // Another monitor's hook may post to this window.
  HookPresenter p(kLibraryCases[1]);
  p.form->FormCreate();
  p.form->Execute(ActionId::aConnect);
  p.form->HookUploadMessage(0x0201, 100);
  EXPECT_FALSE(p.form->Com()->Connected());
  EXPECT_EQ(p.form->Syn().Line(p.form->Syn().LineCount() - 1),
            u"Разъединились по событию нажатия кнопки «Загрузить» в Arduino IDE.");
}

}  // namespace
}  // namespace lorvane
