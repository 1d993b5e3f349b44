#pragma once

#include <type_traits>

// The application's base: the window reports size changes through it, also while the window
// is still being created. An application sets `app = this;` as the last step of its
// constructor; `app` remembers the concrete class so that `onResize` reaches the
// application's own `onResize` without any virtual function.
class ClientWindowEventHandler {
public:
    class AppPointer {
    public:
        void* object = nullptr;
        void (*resize)(void* object, int width, int height) = nullptr;

        template <class App> AppPointer& operator=(App* application) {
            static_assert(
                !std::is_same_v<decltype(&App::onResize), void (ClientWindowEventHandler::*)(int, int)>,
                "the application class must declare its own onResize(int, int)");
            object = application;
            resize = [](void* o, int width, int height) { static_cast<App*>(o)->onResize(width, height); };
            return *this;
        }
        AppPointer& operator=(std::nullptr_t) {
            object = nullptr;
            resize = nullptr;
            return *this;
        }
        explicit operator bool() const { return object != nullptr; }
    };

    AppPointer app;

    // Forwards to the application's onResize; does nothing before `app` is set.
    void onResize(int width, int height) {
        if (app.resize) app.resize(app.object, width, height);
    }
};
