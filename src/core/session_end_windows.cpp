// SPDX-License-Identifier: MIT
#include "core/session_end_windows.h"

#include <thread>
#include <windows.h>

namespace strview {

namespace {

LRESULT CALLBACK onSessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_QUERYENDSESSION is answered yes (DefWindowProc): nothing is asked.
    // Once the session does end, Windows may end the program at any moment.
    if (message == WM_ENDSESSION && wParam)
        detail::endWithoutTemporaryFiles();
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void hearSessionEnd()
{
    const HINSTANCE program = ::GetModuleHandleW(nullptr);
    WNDCLASSW kind{};
    kind.lpfnWndProc = onSessionMessage;
    kind.hInstance = program;
    kind.lpszClassName = L"strview.sessionEnd";
    if (::RegisterClassW(&kind) == 0)
        return;
    // A top-level window, never shown: a message-only one hears no
    // broadcast, and the end of the session is one.
    if (!::CreateWindowExW(0, kind.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, program, nullptr))
        return;
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0)
        ::DispatchMessageW(&message);
}

}  // namespace

void removeTemporaryFilesWhenSessionEnds()
{
    // Lives until the process ends.
    std::thread(hearSessionEnd).detach();
}

}  // namespace strview
