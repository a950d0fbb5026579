// Move-only ownership of the Win32 handles the program holds: registry keys, windows, GDI objects, icons,
// files.
#pragma once

#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

#include <utility>

namespace lorvane::win32 {

// Traits supply the handle type, its empty value and how to free it.
template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  ~UniqueHandle() { Reset(); }
  // Moving leaves `other` empty, so only one owner ever frees the handle.
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  // Takes over `other`'s handle first, then frees the one held before.
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle Get() const { return handle_; }
  // True for any handle but Handle{}, the empty value that every traits type here shares.
  explicit operator bool() const { return handle_ != Handle{}; }
  // Gives up ownership without freeing: the caller must free the returned handle.
  Handle Release() { return std::exchange(handle_, Handle{}); }
  // The new handle is stored before the old one is freed; called with no argument it only frees.
  void Reset(Handle handle = Handle{}) {
    Handle old = std::exchange(handle_, handle);
    if (old != Handle{}) Traits::Free(old);
  }

 private:
  // A default-constructed object owns nothing, and the destructor then frees nothing.
  Handle handle_{};
};

// Each traits struct pairs a handle type with the call that releases it; UniqueHandle calls Free
// only with a non-empty handle.
struct RegKeyTraits {
  using Handle = HKEY;
  static void Free(HKEY h) { ::RegCloseKey(h); }
};
struct WindowTraits {
  using Handle = HWND;
  static void Free(HWND h) { ::DestroyWindow(h); }
};
// Fonts, bitmaps, brushes, regions and pens are all GDI objects, each released by DeleteObject.
struct FontTraits {
  using Handle = HFONT;
  static void Free(HFONT h) { ::DeleteObject(h); }
};
struct BitmapTraits {
  using Handle = HBITMAP;
  static void Free(HBITMAP h) { ::DeleteObject(h); }
};
struct BrushTraits {
  using Handle = HBRUSH;
  static void Free(HBRUSH h) { ::DeleteObject(h); }
};
struct RegionTraits {
  using Handle = HRGN;
  static void Free(HRGN h) { ::DeleteObject(h); }
};
struct PenTraits {
  using Handle = HPEN;
  static void Free(HPEN h) { ::DeleteObject(h); }
};
struct IconTraits {
  using Handle = HICON;
  static void Free(HICON h) { ::DestroyIcon(h); }
};
// ImageList_Destroy is declared by commctrl.h, which is why that header is included.
struct ImageListTraits {
  using Handle = HIMAGELIST;
  static void Free(HIMAGELIST h) { ::ImageList_Destroy(h); }
};
// CreateFileW's failure value is INVALID_HANDLE_VALUE: the caller stores nothing then.
struct FileTraits {
  using Handle = HANDLE;
  // Empty here means null, not INVALID_HANDLE_VALUE, so a failed open has to be turned into
  // nullptr before it is wrapped.
  static void Free(HANDLE h) { ::CloseHandle(h); }
};
struct MemoryDcTraits {
  using Handle = HDC;
  // DeleteDC is for device contexts the program created, not ones obtained with GetDC.
  static void Free(HDC h) { ::DeleteDC(h); }
};

using UniqueRegKey = UniqueHandle<RegKeyTraits>;
using UniqueWindow = UniqueHandle<WindowTraits>;
using UniqueFont = UniqueHandle<FontTraits>;
using UniqueBitmap = UniqueHandle<BitmapTraits>;
using UniqueBrush = UniqueHandle<BrushTraits>;
using UniquePen = UniqueHandle<PenTraits>;
using UniqueRegion = UniqueHandle<RegionTraits>;
using UniqueIcon = UniqueHandle<IconTraits>;
using UniqueImageList = UniqueHandle<ImageListTraits>;
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;
using UniqueFile = UniqueHandle<FileTraits>;

}  // namespace lorvane::win32
