// The names Lorvane.exe and Velmora.dll agree on: the library, its exports, the message, the windows.
#pragma once

namespace lorvane {

// Loaded by this bare name, from the program's own folder or the system's folders only.
inline constexpr wchar_t kHookLibraryFile[] = L"Velmora.dll";
// Export names are 8-bit text, as GetProcAddress takes them.
inline constexpr char kHookAddExport[] = "VELMORA_ADD";
inline constexpr char kHookDelExport[] = "VELMORA_DEL";

// Registered by both sides; the system hands every process the same id for the same name.
inline constexpr wchar_t kHookUploadMessageName[] = L"LorvaneHookUploadMessage";
// The message's parameters: the left-button-down message id, and the marker that tells the
// message apart from anything else posted with the same id.
inline constexpr unsigned kHookUploadWParam = 513;
inline constexpr long kHookUploadMarker = 100;

// The window classes the hook looks for: the IDE's frame and Lorvane's main window.
inline constexpr wchar_t kIdeWindowClass[] = L"SunAwtFrame";
inline constexpr wchar_t kMonitorWindowClass[] = L"TLorvane";

}  // namespace lorvane
