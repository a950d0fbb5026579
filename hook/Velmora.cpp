// Velmora.dll: a system-wide mouse hook that tells Lorvane's window of left presses on the IDE's Upload
// button.
//
// The system maps this library into every GUI process of the desktop while the hook is installed, so it must
// be unable to harm its hosts: no C runtime (the entry point below is the library's own), imports from
// kernel32 and user32 only, nothing allocated, nothing thrown, and every mouse message passed on unchanged.
// Each process has its own copy of the data below; nothing is shared between them but the posted message.
#include <windows.h>

#include "HookNames.h"
#include "UploadClick.h"

namespace {

HINSTANCE module_ = nullptr;
// Only in the process that installed the hook (the monitor) does this ever hold a handle.
HHOOK hookHandle_ = nullptr;
UINT uploadMessage_ = 0;

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  // Passed on before anything else, and its result returned whatever this hook decides. Outside the
  // monitor's process the handle is null, which the system accepts: it ignores the argument.
  const LRESULT next = ::CallNextHookEx(hookHandle_, code, wParam, lParam);
  if (code != HC_ACTION) return next;
  const MOUSEHOOKSTRUCT record = *reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  const bool counts = velmora::IsUploadClick(
      code, wParam, record.hwnd, [] { return ::FindWindowW(lorvane::kIdeWindowClass, nullptr); },
      [&record](HWND frame) {
        POINT point = record.pt;
        ::ScreenToClient(frame, &point);
        return velmora::ClientPoint{point.x, point.y};
      });
  if (!counts) return next;
  // Posted, never sent: the clicking thread must not wait for the monitor. With no monitor window there is
  // nobody to tell; a post to a null window would land in the clicking thread's own queue instead.
  if (const HWND monitor = ::FindWindowW(lorvane::kMonitorWindowClass, nullptr)) {
    ::PostMessageW(monitor, uploadMessage_, wParam, lorvane::kHookUploadMarker);
  }
  return next;
}

}  // namespace

extern "C" {

// Installs the hook for every thread of the desktop; a second call while it is installed does nothing. A
// refused install leaves no handle, and a later call tries again.
void WINAPI VELMORA_ADD() noexcept {
  if (hookHandle_ != nullptr) return;
  hookHandle_ = ::SetWindowsHookExW(WH_MOUSE, MouseHookProc, module_, 0);
}

// Removes the hook; the handle is forgotten even if the system refuses.
void WINAPI VELMORA_DEL() noexcept {
  if (hookHandle_ == nullptr) return;
  ::UnhookWindowsHookEx(hookHandle_);
  hookHandle_ = nullptr;
}

// The library's entry point in place of the C runtime's. Registering the name gives every process the same
// id, which is how the post here and the monitor's test agree. Nothing runs at thread events or at unload:
// removing the hook is the monitor's call.
BOOL WINAPI VelmoraEntry(HINSTANCE instance, DWORD reason, LPVOID) noexcept {
  if (reason == DLL_PROCESS_ATTACH) {
    module_ = instance;
    // Hosts start and end threads of their own; none of that concerns the hook.
    ::DisableThreadLibraryCalls(instance);
    uploadMessage_ = ::RegisterWindowMessageW(lorvane::kHookUploadMessageName);
  }
  return TRUE;
}

}  // extern "C"
