// The GDI+ subset of the Linux platform layer, with the names and values of the flat
// API: start-up and shut-down here, the value types and the flat calls beside it.
// Bitmaps hold non-premultiplied ARGB, as GDI+ keeps them.
#pragma once

#include <orbel/platform/gdiplus/GdiplusTypes.h>

namespace Gdiplus {

enum DebugEventLevel { DebugEventLevelFatal, DebugEventLevelWarning };
using DebugEventProc = void (*)(DebugEventLevel level, CHAR* message);
using NotificationHookProc = Status (*)(ULONG_PTR* token);
using NotificationUnhookProc = void (*)(ULONG_PTR token);

struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    DebugEventProc DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

struct GdiplusStartupOutput {
    NotificationHookProc NotificationHook = nullptr;
    NotificationUnhookProc NotificationUnhook = nullptr;
};

extern "C" {
// Starts the library for one client: version 1 only; *token identifies the start-up
// for GdiplusShutdown. Start-ups are counted; each needs its own shut-down.
ORBEL_PLATFORM_API Status WINAPI GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                                GdiplusStartupOutput* output);
ORBEL_PLATFORM_API void WINAPI GdiplusShutdown(ULONG_PTR token);
}

} // namespace Gdiplus

#include <orbel/platform/gdiplus/GdiplusFlat.h>
