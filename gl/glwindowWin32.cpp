// OpenGL edition only: needs Win32, WGL and OpenGL. The window on Win32 and WGL (wide-character interface,
// so a UTF-8 title keeps every character): class "GLClass" with a device context of its own, a pixel format
// of 32 colour and 16 depth bits, a legacy context first and then, through wglCreateContextAttribsARB, an
// OpenGL 3.0 one; messages pumped without waiting.
#include "glwindow.h"

#include <GL/gl.h>
#include <GL/wglext.h>

#include <cstdint>
#include <string>

#include "Diagnostics.h"
#include "GLExtensions.h"
#include "InputManager.h"
#include "Platform.h"
#include "Win32Window.h"
#include "Win32WindowInput.h"
#include "XInputPads.h"

namespace {
constexpr const wchar_t* className = L"GLClass";
} // namespace

// Looked up while the window is created; null when the driver does not offer it.
PFNWGLCREATECONTEXTATTRIBSARBPROC wglCreateContextAttribsARB = nullptr;

void* glProcAddress(const char* name) {
    PROC address = wglGetProcAddress(name);
    // wglGetProcAddress knows only what lies beyond OpenGL 1.1, and some drivers answer small
    // numbers instead of null for the rest: those come from opengl32's own exports.
    const intptr_t value = reinterpret_cast<intptr_t>(address);
    if (value >= -1 && value <= 3) {
        HMODULE system = GetModuleHandleA("opengl32.dll");
        address = system ? GetProcAddress(system, name) : nullptr;
    }
    return reinterpret_cast<void*>(address);
}

GLWindow::~GLWindow() {
    releaseContext();
    // The window itself is left to the system (under Wine without a window manager destroying
    // it costs 2 s), but no message may reach this object once it is gone.
    if (hWnd) SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
}

bool GLWindow::create(int width, int height, int bitsPerPixel, bool fullscreenRequested) {
    fullscreen = fullscreenRequested;

    if (fullscreen) {
        DEVMODEA mode = {};
        mode.dmSize = sizeof(DEVMODEA);
        mode.dmPelsWidth = static_cast<DWORD>(width);
        mode.dmPelsHeight = static_cast<DWORD>(height);
        mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
        if (ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
            MessageBoxA(nullptr, "Display mode failed", nullptr, MB_OK);
            fullscreen = false;
        }
    }

    Win32WindowRequest request;
    request.instance = hInstance;
    request.className = className;
    request.procedure = StaticWndProc;
    // The context is made on the window's own device context, which stays the same for the
    // window's life and goes with it: nothing is taken from the system's shared ones.
    request.classStyle = CS_OWNDC;
    if (fullscreen) {
        request.style = WS_POPUP;
        request.extendedStyle = WS_EX_APPWINDOW;
        ShowCursor(FALSE);
    }
    request.extraStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    request.title = windowTitle ? windowTitle : title;
    request.width = width;
    request.height = height;
    request.creator = this;
    // The creation message makes the rendering context (WndProc).
    hWnd = createWin32Window(request, windowRect);
    if (!hWnd) return false;
    // With no context at all nothing could be drawn: report it as a failed creation.
    if (!hRC) return false;

    ShowWindow(hWnd, SW_SHOW);
    UpdateWindow(hWnd);

    inputManager.pending.mouseLeft = false;
    inputManager.pending.mouseRight = false;
    if (!inputManager.keyDown) inputManager.keyDown = platformKeyDown;
    if (!inputManager.gamepad) inputManager.gamepad = xinputGamepads();
    return true;
}

void GLWindow::destroy() {
    if (!fullscreen) return;
    ChangeDisplaySettingsA(nullptr, 0);
    ShowCursor(TRUE);
}

void GLWindow::processEvents() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void GLWindow::swapBuffers() {
    if (hDC) SwapBuffers(hDC);
}

void GLWindow::setupPixelFormat() {
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    format.cDepthBits = 16;
    SetPixelFormat(hDC, ChoosePixelFormat(hDC, &format), &format);
}

void GLWindow::releaseContext() {
    if (!hRC) return;
    wglMakeCurrent(hDC, nullptr);
    wglDeleteContext(hRC);
    hRC = nullptr;
}

LRESULT CALLBACK GLWindow::StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    GLWindow* window = nullptr;
    if (message == WM_CREATE) {
        window = static_cast<GLWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    } else {
        window = reinterpret_cast<GLWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
        if (!window) return DefWindowProcW(hWnd, message, wParam, lParam);
    }
    return window->WndProc(hWnd, message, wParam, lParam);
}

LRESULT GLWindow::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (handleInputMessage(window, message, wParam, lParam, {eventHandler, active, mouseX, mouseY, requests}))
        return 0;
    switch (message) {
    case WM_CREATE: {
        hWnd = window;
        // The window's own device context (CS_OWNDC): taken once, freed with the window.
        hDC = GetDC(window);
        setupPixelFormat();
        HGLRC legacy = wglCreateContext(hDC);
        wglMakeCurrent(hDC, legacy);
        wglCreateContextAttribsARB = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
            reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
        const int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB, 3, WGL_CONTEXT_MINOR_VERSION_ARB, 0, 0};
        hRC = wglCreateContextAttribsARB ? wglCreateContextAttribsARB(hDC, nullptr, attributes) : nullptr;
        legacyContext = hRC == nullptr;
        if (legacyContext) {
            // No 3.0 entry point, or a driver that refuses 3.0: the legacy context gives 2.1.
            diagnosticLine(DiagnosticStream::err, "OpenGL 3.0 is not supported, falling back to GL 2.1",
                           DiagnosticFlush::yes);
            hRC = legacy;
        } else {
            wglMakeCurrent(hDC, nullptr);
            wglDeleteContext(legacy);
        }
        wglMakeCurrent(hDC, hRC);
        running = true;
        break;
    }
    case WM_DESTROY:
    case WM_CLOSE:
    case WM_QUIT:
        // A close request does not destroy the window: it only ends the loop. A program that
        // frees its GPU objects after the loop keeps the context until the window object goes.
        if (!keepContextOnClose) releaseContext();
        running = false;
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
